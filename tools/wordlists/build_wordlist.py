#!/usr/bin/env python3
"""Builds one language's word-list file: zlib( AMF3 object {WORDS, TUTORIAL_WORDS} ).

Words are filtered to the letters of the language's alphabet, upper-cased with those letters,
deduplicated and sorted; entries written with capitals (names, abbreviations) are dropped, except
German nouns, which start with a capital and go on in lower case.
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile
import unicodedata
import zlib

MIN_LETTERS = 3

# Letters of each language when the game data's ALPHABETS file is not there (the game data's rows
# win). Only the letters matter here.
FALLBACK_LETTERS = {
    "en": "ABCDEFGHIJKLMNOPQRSTUVWXYZ",
    "de": "ABCDEFGHIJKLMNOPQRSTUVWXYZÄÖÜ",
    "fr": "ABCDEFGHIJKLMNOPQRSTUVWXYZ",
    "es": "ABCDEFGHIJKLMNÑOPQRSTUVWXYZ",
    "it": "ABCDEFGHIJKLMNOPQRSTUVWXYZ",
    "pt": "ABCDEFGHIJKLMNOPQRSTUVWXYZÇ",
    "sv": "ABCDEFGHIJKLMNOPQRSTUVWXYZÅÄÖ",
    "nl": "ABCDEFGHIJKLMNOPQRSTUVWXYZ",
    "nb": "ABCDEFGHIJKLMNOPQRSTUVWXYZÆØÅ",
    "ro": "ABCDEFGHIJKLMNOPQRSTUVWXYZĂÂÎȘȚ",
}

# Same letter, other code point: Romanian s and t with cedilla are the comma-below letters.
EQUIVALENTS = {
    "ro": {"Ş": "Ș", "ş": "ș", "Ţ": "Ț", "ţ": "ț"},
}

# Languages whose nouns are written with a capital.
CAPITALISED_NOUNS = {"de"}

# Where each language's words come from, and in which encoding the file is written (None: a
# hunspell dictionary says so itself on the SET line of its .aff file). Every list must give the
# forms a player types (plurals, verb forms, feminine forms); where a Debian word list holds base
# forms only, the language's hunspell dictionary supplies the rest. README.md gives the reasons.
SOURCES = {
    "en": [("list", "/usr/share/dict/american-english", "utf-8"),
           ("list", "/usr/share/dict/british-english", "utf-8")],
    "de": [("list", "/usr/share/dict/ngerman", "utf-8")],
    "fr": [("list", "/usr/share/dict/french", "utf-8")],
    "es": [("list", "/usr/share/dict/spanish", "utf-8"),
           ("hunspell", "/usr/share/hunspell/es_ES", None)],
    "it": [("list", "/usr/share/dict/italian", "utf-8"),
           ("hunspell", "/usr/share/hunspell/it_IT", None)],
    "pt": [("list", "/usr/share/dict/portuguese", "utf-8")],
    "sv": [("list", "/usr/share/dict/swedish", "iso-8859-1")],
    "nl": [("list", "/usr/share/dict/dutch", "utf-8")],
    "nb": [("list", "/usr/share/dict/bokmaal", "iso-8859-1")],
    "ro": [("hunspell", "/usr/share/hunspell/ro_RO", None)],
}

# A character the alphabet cannot spell: it never occurs in a source entry.
REFUSED = "\x00"


def load_letters(lang, alphabets_path):
    """The alphabet's letters in order, from the game data file when there is one."""
    if alphabets_path and os.path.exists(alphabets_path):
        with open(alphabets_path, encoding="utf-8") as f:
            data = json.load(f)
        if isinstance(data, dict) and "ALPHABETS" in data and isinstance(data["ALPHABETS"], dict):
            data = data["ALPHABETS"]
        rows = data.get(lang) if isinstance(data, dict) else None
        if rows:
            letters = [r[0] for r in rows if isinstance(r, list) and r and isinstance(r[0], str) and r[0]]
            if letters:
                return letters
        print(f"build_wordlist: no alphabet for '{lang}' in {alphabets_path}, using the built-in one",
              file=sys.stderr)
    if lang not in FALLBACK_LETTERS:
        raise SystemExit(f"build_wordlist: no alphabet known for '{lang}'")
    return list(FALLBACK_LETTERS[lang])


class Normaliser:
    """Turns a source entry into the word as the tiles spell it, or None."""

    class _Spelling(dict):
        """Character -> its spelling with the alphabet's letters, filled on first sight, so that
        str.translate does the whole entry at C speed."""

        def __init__(self, norm):
            super().__init__()
            self.norm = norm

        def __missing__(self, code):
            res = self.norm._letter(chr(code))
            res = REFUSED if res is None else res
            self[code] = res
            return res

    def __init__(self, lang, letters, fold_accents=True):
        self.lang = lang
        self.letters = set(letters)
        self.multi = sorted((l for l in letters if len(l) > 1), key=len, reverse=True)
        self.equiv = EQUIVALENTS.get(lang, {})
        self.fold = fold_accents
        self.nouns = lang in CAPITALISED_NOUNS
        self.table = Normaliser._Spelling(self)

    def _letter(self, ch):
        """The alphabet's spelling of one character (may be several letters), or None."""
        c = self.equiv.get(ch, ch)
        up = c.upper()
        if up in self.letters:
            return up
        if len(up) > 1 and all(u in self.letters for u in up):
            return up  # the language's own upper case, e.g. a sharp s becomes SS
        if self.fold:
            base = "".join(b for b in unicodedata.normalize("NFD", up) if not unicodedata.combining(b))
            if base == "Œ":
                base = "OE"
            elif base == "Æ":
                base = "AE"
            if base and all(b in self.letters for b in base):
                return base
        return None

    def spells(self, ch):
        """Whether a character is written with the alphabet's letters."""
        return self.table[ord(ch)] != REFUSED

    def accepts_case(self, entry):
        if entry == entry.lower():
            return True
        # A noun: one capital, then lower case. Abbreviations (two or more capitals) never pass.
        return self.nouns and entry[0].isupper() and entry[1:] == entry[1:].lower()

    def word(self, entry):
        entry = entry.strip()
        if not entry.isascii():
            entry = unicodedata.normalize("NFC", entry)
        if not entry or not self.accepts_case(entry):
            return None
        w = entry.translate(self.table)
        if REFUSED in w:
            return None
        if self.multi:
            # Letters written with more than one character count once.
            n, i = 0, 0
            while i < len(w):
                step = next((len(m) for m in self.multi if w.startswith(m, i)), 1)
                i += step
                n += 1
        else:
            n = len(w)
        return w if n >= MIN_LETTERS else None


def read_list(path, encoding):
    with open(path, encoding=encoding, errors="strict") as f:
        text = f.read()
    if text.startswith("\ufeff"):
        text = text[1:]
    return text.splitlines()


# hunspell's names of the encodings it knows, as Python spells them
HUNSPELL_ENCODINGS = {"microsoft-cp1251": "cp1251", "iscii-devanagari": "iscii", "tis620-2533": "tis-620"}


def hunspell_encoding(aff_path):
    """The encoding a hunspell dictionary declares on its SET line (ISO8859-1 when there is none,
    as hunspell itself assumes)."""
    with open(aff_path, "rb") as f:
        for raw in f:
            line = raw.lstrip(b"\xef\xbb\xbf").strip()
            if line.startswith(b"SET"):
                parts = line.split()
                if len(parts) >= 2:
                    name = parts[1].decode("ascii", "replace").lower()
                    return HUNSPELL_ENCODINGS.get(name, name)
    return "iso8859-1"


def spellable_affixes(aff_text, spells):
    """The .aff text without the affix rules whose added text holds a character no tile spells
    (the Italian elisions L', DELL', UN'...): every form such a rule makes keeps that character
    and would be dropped, and unmunch would write each of them for every word it fits (36 million
    lines for Italian, against 3 million without them)."""
    lines = aff_text.split("\n")
    out = []
    i = 0
    while i < len(lines):
        fields = lines[i].split()
        header = (len(fields) == 4 and fields[0] in ("PFX", "SFX") and fields[2] in ("Y", "N")
                  and fields[3].isdigit())
        if not header:
            out.append(lines[i])
            i += 1
            continue
        rules = lines[i + 1:i + 1 + int(fields[3])]
        kept = []
        for rule in rules:
            parts = rule.split()
            added = parts[3].split("/", 1)[0] if len(parts) >= 4 else ""
            if added == "0" or all(spells(ch) for ch in added):
                kept.append(rule)
        out.append(" ".join(fields[:3] + [str(len(kept))]))
        out.extend(kept)
        i += 1 + len(rules)
    return "\n".join(out)


def read_hunspell(base, encoding, unmunch, spells=None):
    """Every form of a hunspell dictionary, its affix rules applied by unmunch. With `spells`
    (character -> whether the tiles spell it), rules that can only make unspellable forms are
    left out first."""
    if not encoding or encoding == "auto":
        encoding = hunspell_encoding(base + ".aff")
    with tempfile.TemporaryDirectory(prefix="build_wordlist_") as tmp:
        aff = base + ".aff"
        if spells:
            with open(aff, encoding=encoding, errors="surrogateescape", newline="") as f:
                text = f.read()
            aff = os.path.join(tmp, "filtered.aff")
            with open(aff, "w", encoding=encoding, errors="surrogateescape", newline="") as f:
                f.write(spellable_affixes(text, spells))
        proc = subprocess.run([unmunch, base + ".dic", aff], stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, check=True)
    out = []
    for line in proc.stdout.decode(encoding, errors="replace").splitlines():
        # unmunch may print a morphological tail after a tab or a slash
        out.append(line.split("\t", 1)[0].split("/", 1)[0])
    return out


def u29(n):
    if n < 0x80:
        return bytes([n])
    if n < 0x4000:
        return bytes([(n >> 7) | 0x80, n & 0x7F])
    if n < 0x200000:
        return bytes([(n >> 14) | 0x80, ((n >> 7) & 0x7F) | 0x80, n & 0x7F])
    if n < 0x20000000:
        return bytes([(n >> 22) | 0x80, ((n >> 15) & 0x7F) | 0x80, ((n >> 8) & 0x7F) | 0x80, n & 0xFF])
    raise ValueError("too long for AMF3")


def amf3_utf8(s):
    b = s.encode("utf-8")
    return u29((len(b) << 1) | 1) + b


def encode_dictionary(words, tutorial_words):
    """One anonymous dynamic AMF3 object with two string members."""
    out = bytearray(b"\x0a\x0b\x01")  # object, inline dynamic traits with no sealed members, no class
    for key, items in (("WORDS", words), ("TUTORIAL_WORDS", tutorial_words)):
        out += amf3_utf8(key)
        out += b"\x06" + amf3_utf8("\n".join(items))
    out += b"\x01"  # end of dynamic members
    return bytes(out)


def build(lang, sources, letters, tutorial, unmunch="unmunch", fold_accents=True):
    norm = Normaliser(lang, letters, fold_accents)
    words = set()
    for kind, path, encoding in sources:
        if kind == "hunspell":
            entries = read_hunspell(path, encoding, unmunch, norm.spells)
        else:
            entries = read_list(path, encoding)
        for entry in entries:
            w = norm.word(entry)
            if w:
                words.add(w)
    tut = []
    for entry in tutorial:
        w = norm.word(entry) or norm.word(entry.lower())
        if not w:
            raise SystemExit(f"build_wordlist: tutorial word '{entry}' is not spelled with the '{lang}' letters")
        if w not in tut:
            tut.append(w)
    return sorted(words), tut


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--lang", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--alphabets", help="the game data's ALPHABETS JSON file")
    ap.add_argument("--tutorial", help="JSON file: language -> list of tutorial words")
    ap.add_argument("--source", action="append", default=[],
                    help="KIND:ENCODING:PATH (KIND list or hunspell) instead of the Debian files")
    ap.add_argument("--unmunch", default="unmunch")
    ap.add_argument("--no-fold", action="store_true", help="drop words with accents the alphabet lacks")
    a = ap.parse_args()

    if a.source:
        sources = []
        for s in a.source:
            kind, enc, path = s.split(":", 2)
            sources.append((kind, path, enc))
    else:
        sources = SOURCES.get(a.lang)
        if not sources:
            raise SystemExit(f"build_wordlist: no word source for '{a.lang}'")
    tutorial = []
    if a.tutorial:
        with open(a.tutorial, encoding="utf-8") as f:
            tutorial = json.load(f).get(a.lang, [])
    letters = load_letters(a.lang, a.alphabets)
    words, tut = build(a.lang, sources, letters, tutorial, a.unmunch, not a.no_fold)
    if not words:
        raise SystemExit(f"build_wordlist: no words for '{a.lang}'")
    data = zlib.compress(encode_dictionary(words, tut), 6)
    tmp = a.out + ".tmp"
    os.makedirs(os.path.dirname(os.path.abspath(a.out)), exist_ok=True)
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, a.out)
    print(f"{a.lang}: {len(words)} words, {len(tut)} tutorial words -> {a.out}")


if __name__ == "__main__":
    main()
