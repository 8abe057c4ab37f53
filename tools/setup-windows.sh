#!/usr/bin/env bash
# Installs what the Windows stage of tools/test.sh needs: the MinGW-w64
# cross compilers (the -posix variants, which have std::thread), Wine for
# 64- and 32-bit programs, JsonCpp's source and, for the editor, Scintilla's
# and Lexilla's (in the scite package) from Debian's source packages, unpacked
# under third_party/ in the given folder (default: build-windows), and what the
# editor's window test uses: an X virtual framebuffer, xdotool and ImageMagick's
# import for the screenshots.
# Kept apart from setup.sh so that the Linux stages stay fast.
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=${1:-build-windows}/third_party

packages=(
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix
  wine wine64 wine32:i386
  dpkg-dev xauth
  xvfb xdotool imagemagick
)

as_root=()
if [[ $(id -u) -ne 0 ]]; then
  as_root=(sudo)
fi
apt_get() {
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 "$@"
}

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done

# Source entries beside the binary ones, in a list of their own: the deb822
# form where the system uses it, else the one-line form.
need_update=0
if [[ ! -f /etc/apt/sources.list.d/vorn-sources.sources && ! -f /etc/apt/sources.list.d/vorn-sources.list ]]; then
  if [[ -f /etc/apt/sources.list.d/debian.sources ]]; then
    sed -E 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
      "${as_root[@]}" tee /etc/apt/sources.list.d/vorn-sources.sources >/dev/null
  else
    sed -nE 's/^deb (.*)$/deb-src \1/p' /etc/apt/sources.list |
      "${as_root[@]}" tee /etc/apt/sources.list.d/vorn-sources.list >/dev/null
  fi
  need_update=1
fi
if [[ ${#missing[@]} -ne 0 ]]; then
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    "${as_root[@]}" dpkg --add-architecture i386
  fi
  need_update=1
fi
if [[ $need_update -eq 1 ]]; then
  apt_get update
fi
if [[ ${#missing[@]} -ne 0 ]]; then
  echo "setup-windows: installing ${missing[*]}"
  apt_get install -y --no-install-recommends "${missing[@]}"
fi

# JsonCpp, built for Windows from Debian's own source package.
if [[ ! -d "$source_dir/jsoncpp" ]]; then
  mkdir -p "$source_dir"
  (cd "$source_dir" && apt_get source --download-only libjsoncpp >/dev/null &&
    dpkg-source --no-check -x libjsoncpp_*.dsc jsoncpp-unpacked >/dev/null &&
    mv jsoncpp-unpacked jsoncpp && rm -f libjsoncpp_* )
fi

# Scintilla and Lexilla, built for Windows from the scite source package.
if [[ ! -d "$source_dir/scite" ]]; then
  mkdir -p "$source_dir"
  (cd "$source_dir" && apt_get source --download-only scite >/dev/null &&
    dpkg-source --no-check -x scite_*.dsc scite-unpacked >/dev/null &&
    mv scite-unpacked scite && rm -f scite_* )
fi
