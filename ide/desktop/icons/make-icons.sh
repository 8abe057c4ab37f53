#!/usr/bin/env bash
# Makes the PNG sizes of the editor's icon from vorn-ide.svg (needs
# librsvg2-bin): icons/<size>.png for the sizes the icon theme looks for.
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 22 24 32 48 64 128 256; do
  rsvg-convert --width "$size" --height "$size" vorn-ide.svg --output "$size.png"
done
