#!/usr/bin/env bash
# Takes a picture of the editor's main window in each theme under a virtual X
# server: docs/screenshots/classic.png and dark.png. Needs xvfb and imagemagick
# and a built editor: take.sh [build folder, default build].
set -euo pipefail
cd "$(dirname "$0")"
build=$(realpath "${1:-../../build}")
work=$(mktemp -d)
trap 'kill "${server:-}" 2>/dev/null || true; rm -rf "$work"' EXIT

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1100x680x24 -nolisten tcp &
server=$!
sleep 1

for theme in classic dark; do
  style=0
  [[ $theme == dark ]] && style=1
  mkdir -p "$work/$theme/Documents/Vorn"
  printf '[Theme]\r\nfontsize=12\r\nstyle=%s\r\n' "$style" >"$work/$theme/Documents/Vorn/setting.ini"
  HOME="$work/$theme" XDG_CONFIG_HOME="$work/$theme/config" DISPLAY=$display \
    "$build/VornIDE" "$(realpath ../../examples/accounts.vn)" &
  editor=$!
  sleep 3
  DISPLAY=$display import -window root -crop 1040x600+0+0 "$theme.png"
  kill "$editor"
  wait "$editor" 2>/dev/null || true
done
echo "wrote $(pwd)/classic.png and dark.png"
