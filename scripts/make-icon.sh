#!/usr/bin/env bash
# Draws the program icon (win/morvi.ico): a blue rounded tile with three lines of
# "words", as one icon group of 32-bit images of 256, 48, 32, 24 and 16 pixels.
# Needs the real ImageMagick convert (/usr/bin/convert).
set -euo pipefail
cd "$(dirname "$0")/.."
convert=/usr/bin/convert
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$convert" -size 256x256 xc:none \
  -fill '#1f5fa8' -draw 'roundrectangle 8,8 247,247 40,40' \
  -fill white \
  -draw 'roundrectangle 44,64 132,92 14,14' -draw 'roundrectangle 148,64 212,92 14,14' \
  -draw 'roundrectangle 44,114 100,142 14,14' -draw 'roundrectangle 116,114 212,142 14,14' \
  -draw 'roundrectangle 44,164 164,192 14,14' \
  -fill '#ffc845' -draw 'roundrectangle 180,164 212,192 14,14' \
  "PNG32:$tmp/morvi.png"
"$convert" "$tmp/morvi.png" -define icon:auto-resize=256,48,32,24,16 win/morvi.ico
