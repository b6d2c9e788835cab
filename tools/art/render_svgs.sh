#!/usr/bin/env bash
# Renders every SVG under a source folder into PNGs of the same relative names.
# Usage: render_svgs.sh <svg dir> <png dir>
set -euo pipefail
src="$1"; out="$2"
command -v rsvg-convert >/dev/null || { echo "error: rsvg-convert (librsvg2-bin) is missing" >&2; exit 1; }
rm -rf "$out"; mkdir -p "$out"
cd "$src"
find . -name '*.svg' -print0 | while IFS= read -r -d '' f; do
  rel="${f#./}"; rel="${rel%.svg}"
  mkdir -p "$out/$(dirname "$rel")"
  printf '%s\0' "$rel"
done | xargs -0 -P "$(nproc)" -I{} rsvg-convert -o "$out/{}.png" "{}.svg"
