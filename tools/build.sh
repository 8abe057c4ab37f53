#!/usr/bin/env bash
# Installs what is missing, then configures and builds the release interpreter:
# the program lands at build/Vorn.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build --target vorn_program -j2
echo "built $(pwd)/build/Vorn"
