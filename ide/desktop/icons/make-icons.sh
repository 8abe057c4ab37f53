#!/usr/bin/env bash
# Makes the PNG sizes of the editor's icon from vorn-ide.svg (needs
# librsvg2-bin): icons/<size>.png for the sizes the icon theme looks for, and
# the Windows icon made of them.
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 22 24 32 48 64 128 256; do
  rsvg-convert --width "$size" --height "$size" vorn-ide.svg --output "$size.png"
done
# The Windows editor's icon (ide/win32/VornIDE.ico): sizes 16 to 256 as PNG
# images in one icon file.
python3 - <<'PYTHON'
import struct
sizes = [16, 24, 32, 48, 256]
images = [open(f"{size}.png", "rb").read() for size in sizes]
header = struct.pack("<HHH", 0, 1, len(sizes))
offset = len(header) + 16 * len(sizes)
entries = b""
for size, image in zip(sizes, images):
    entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(image), offset)
    offset += len(image)
with open("../../win32/VornIDE.ico", "wb") as icon:
    icon.write(header + entries + b"".join(images))
PYTHON
