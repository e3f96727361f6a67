#!/usr/bin/env bash
# Copies the generated assets for the page, its pictures made smaller: each PNG to a palette
# of at most 256 colours with alpha (pngquant, kept only when it stays close to the
# original), else recompressed losslessly (optipng). The page's weight is mostly pictures.
#   tools/web/pack-assets.sh FROM TO
set -euo pipefail
from=$1
to=$2
# Nothing to do when no asset changed since the last packing.
if [ -f "$to/.packed" ] && [ -z "$(find "$from" -newer "$to/.packed" -print -quit)" ]; then
  exit 0
fi
rm -rf "$to.tmp"
mkdir -p "$to.tmp"
cp -r "$from"/. "$to.tmp"/
export to
find "$to.tmp" -name '*.png' -print0 | xargs -0 -n 8 -P "$(nproc)" sh -c '
  for f in "$@"; do
    if pngquant --quality=80-100 --speed 3 --strip --force --output "$f.q" "$f" 2>/dev/null; then
      mv "$f.q" "$f"
    else
      rm -f "$f.q"
      optipng -quiet -o2 "$f"
    fi
  done' sh
touch "$to.tmp/.packed"
rm -rf "$to"
mv "$to.tmp" "$to"
