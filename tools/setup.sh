#!/usr/bin/env bash
# Installs the Debian packages that building and testing Vorn needs.
# Packages already installed are skipped, so a second run costs only the
# dpkg-query checks. Runs apt-get directly as root, otherwise through sudo.
set -euo pipefail

packages=(
  build-essential cmake g++ g++-multilib
  libgtest-dev libbenchmark-dev libjsoncpp-dev
  python3 lua5.4
  clang libclang-rt-14-dev valgrind
)

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  if [[ "$status" != "install ok installed" ]]; then
    missing+=("$package")
  fi
done

if [[ ${#missing[@]} -eq 0 ]]; then
  exit 0
fi

if [[ $(id -u) -eq 0 ]]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "setup: missing packages (${missing[*]}) and neither root nor sudo available" >&2
  exit 1
fi

echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
  apt-get install -y -o DPkg::Lock::Timeout=600 "${missing[@]}"
