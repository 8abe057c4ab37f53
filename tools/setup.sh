#!/usr/bin/env bash
# Installs the Debian packages that building and testing Vorn needs.
# Packages already installed are skipped, so a second run costs only the
# dpkg-query checks. Runs apt-get directly as root, otherwise through sudo.
set -euo pipefail

# libboost1.81-dev: its regular-expression library is header-only, so the
# 32-bit build needs no library of its own.
packages=(
  build-essential cmake g++ g++-multilib
  libgtest-dev libbenchmark-dev libjsoncpp-dev nlohmann-json3-dev libboost1.81-dev
  python3 lua5.4 curl wrk nginx time
  clang libclang-rt-14-dev valgrind
  qt6-base-dev libqscintilla2-qt6-dev desktop-file-utils pkg-config
)

# missing_packages <package...>: prints those not installed yet, one a line.
missing_packages() {
  local package status
  for package in "$@"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    if [[ "$status" != "install ok installed" ]]; then
      echo "$package"
    fi
  done
}

# install_packages <package...>: installs the missing ones with apt-get.
install_packages() {
  local missing
  mapfile -t missing < <(missing_packages "$@")
  if [[ ${#missing[@]} -eq 0 ]]; then
    return 0
  fi
  local as_root=()
  if [[ $(id -u) -ne 0 ]]; then
    if ! command -v sudo >/dev/null 2>&1; then
      echo "setup: missing packages (${missing[*]}) and neither root nor sudo available" >&2
      return 1
    fi
    as_root=(sudo)
  fi
  echo "setup: installing ${missing[*]}"
  "${as_root[@]}" apt-get update -o DPkg::Lock::Timeout=600
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -o DPkg::Lock::Timeout=600 "${missing[@]}"
}

install_packages "${packages[@]}"

# Some kernels cannot run 32-bit x86 programs; Vorn32 then runs under the
# user-mode emulator.
if [[ $(bash "$(dirname "$0")/launcher32.sh" --probe) != native ]]; then
  install_packages qemu-user
fi
