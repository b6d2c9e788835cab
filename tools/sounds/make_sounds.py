#!/usr/bin/env python3
"""Makes the game's sounds from recipes with sox, so no recorded audio is kept in the tree.

make_sounds.py <recipe dir> <SOUNDS.json> <out dir>
  <out dir>/Sounds/index.json + <id>.ogg   the effect package (docs/formats/sounds.md)
  <out dir>/music/menuMusic.ogg, gameMusic.ogg
Every id of the SOUNDS catalogue needs a recipe line, and every recipe an id.
"""
import json
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

RATE = "44100"
NOTE = re.compile(r"^([A-G])([#b]?)(-?\d)$")
SEMI = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}


def fail(msg):
    print(f"error: {msg}", file=sys.stderr)
    sys.exit(1)


def sox(args):
    r = subprocess.run(["sox"] + args, capture_output=True, text=True)
    if r.returncode != 0:
        fail("sox " + " ".join(args) + ": " + r.stderr.strip())


def freq(token, where):
    m = NOTE.match(token)
    if not m:
        fail(f"{where}: \"{token}\" is not a note")
    n = SEMI[m.group(1)] + {"#": 1, "b": -1, "": 0}[m.group(2)] + (int(m.group(3)) - 4) * 12
    return 440.0 * 2 ** (n / 12)


def read_effects(path):
    recipes = {}
    with open(path, encoding="utf-8") as f:
        for no, line in enumerate(f, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            parts = shlex.split(line)
            if len(parts) < 3 or parts[1] != "synth":
                fail(f"{os.path.basename(path)}:{no}: a line is <id> synth <sox arguments>")
            if parts[0] in recipes:
                fail(f"{os.path.basename(path)}:{no}: \"{parts[0]}\" has two recipes")
            recipes[parts[0]] = parts[1:]
    return recipes


def make_music(path, out, tmp):
    name = os.path.basename(path)
    tempo, voices = None, []
    with open(path, encoding="utf-8") as f:
        for no, line in enumerate(f, 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            if line.startswith("tempo "):
                tempo = float(line.split()[1])
            elif line.startswith("voice "):
                head, _, notes = line.partition(":")
                _, kind, gain = head.split()
                voices.append((kind, float(gain), [t for t in notes.split() if t != "|"], f"{name}:{no}"))
            else:
                fail(f"{name}:{no}: expected \"tempo\" or \"voice\"")
    if not tempo or not voices:
        fail(f"{name}: needs a tempo and at least one voice")
    beat = 60.0 / tempo
    tracks = []
    for vi, (kind, gain, tokens, where) in enumerate(voices):
        pieces = []
        i = 0
        while i < len(tokens):
            t = tokens[i]
            length = 1
            while i + length < len(tokens) and tokens[i + length] == "~":
                length += 1
            piece = os.path.join(tmp, f"{name}-{vi}-{i}.wav")
            d = f"{beat * length:.4f}"
            if t == "-" or t == "~":
                sox(["-n", "-r", RATE, "-c", "1", piece, "trim", "0", d])
            else:
                sox(["-n", "-r", RATE, "-c", "1", piece, "synth", d, kind, f"{freq(t, where):.3f}",
                     "fade", "q", "0.01", d, f"{min(beat * length * 0.6, 0.3):.3f}", "gain", str(gain)])
            pieces.append(piece)
            i += length
        track = os.path.join(tmp, f"{name}-{vi}.wav")
        sox(pieces + [track])
        tracks.append(track)
    mixed = tracks[0] if len(tracks) == 1 else None
    if mixed is None:
        mixed = os.path.join(tmp, f"{name}-mix.wav")
        sox(["-m"] + tracks + [mixed])
    sox([mixed, "-C", "3", out, "reverb", "30", "norm", "-3"])


def main():
    if len(sys.argv) != 4:
        fail("usage: make_sounds.py <recipe dir> <SOUNDS.json> <out dir>")
    recipes_dir, catalogue_path, out = sys.argv[1:]
    if shutil.which("sox") is None:
        fail("sox is missing")
    with open(catalogue_path, encoding="utf-8") as f:
        catalogue = json.load(f)
    recipes = read_effects(os.path.join(recipes_dir, "effects.recipe"))
    missing = sorted(set(catalogue) - set(recipes))
    unused = sorted(set(recipes) - set(catalogue))
    if missing:
        fail("SOUNDS names sounds without a recipe: " + ", ".join(missing))
    if unused:
        fail("recipes that SOUNDS does not name: " + ", ".join(unused))
    package = os.path.join(out, "Sounds")
    music = os.path.join(out, "music")
    shutil.rmtree(package, ignore_errors=True)
    os.makedirs(package)
    os.makedirs(music, exist_ok=True)
    index = {}
    for sid, args in sorted(recipes.items()):
        fname = sid + ".ogg"
        sox(["-n", "-r", RATE, "-c", "1", "-C", "4", os.path.join(package, fname)] + args)
        index[sid] = fname
    with open(os.path.join(package, "index.json"), "w", encoding="utf-8") as f:
        json.dump({"version": 1, "sounds": index}, f, indent=1)
        f.write("\n")
    with tempfile.TemporaryDirectory() as tmp:
        for track in ("menuMusic", "gameMusic"):
            make_music(os.path.join(recipes_dir, track + ".recipe"), os.path.join(music, track + ".ogg"), tmp)


if __name__ == "__main__":
    main()
