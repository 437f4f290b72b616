#!/bin/sh
# Regenerates the icon images from brisvane-typo-generator.svg: PNGs at 16, 24, 32, 48 and 256 px
# and brisvane-typo-generator.ico holding those five at 32 bits per pixel, the 256 px one stored
# as PNG. The results are committed; run this only after changing the SVG.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
"$here/../scripts/deps" librsvg2-bin imagemagick icoutils

name=brisvane-typo-generator
sizes="16 24 32 48 256"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

for s in $sizes; do
  rsvg-convert -w "$s" -h "$s" "$here/$name.svg" -o "$tmp/raw-$s.png"
  # PNG32 keeps 8-bit RGBA even where the image would fit a palette; no dates, so reruns
  # produce identical files.
  /usr/bin/convert "$tmp/raw-$s.png" -strip -define png:exclude-chunks=date,time \
    "PNG32:$here/icons/$name-$s.png"
done

icotool -c -b 32 -o "$here/$name.ico" \
  "$here/icons/$name-16.png" "$here/icons/$name-24.png" "$here/icons/$name-32.png" \
  "$here/icons/$name-48.png" -r "$here/icons/$name-256.png"
icotool -l "$here/$name.ico"
