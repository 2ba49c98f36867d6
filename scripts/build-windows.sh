#!/usr/bin/env bash
# Builds the Windows player with mingw-w64 on Debian: installs the packages,
# builds the libraries from Debian's source packages once (reused from a
# prefix outside the clone; see scripts/windows-libraries.sh), then vesk.exe
# and its tests into build-windows/. The folder build-windows/player holds
# vesk.exe and the DLLs it needs, and runs as it is on Windows or under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  cmake ninja-build pkg-config dpkg-dev nasm
  gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev libz-mingw-w64-dev
  wine wine64 xvfb xauth googletest
)
sources_list=/etc/apt/sources.list.d/vesk-debian-sources.sources

sudo_cmd=""
[ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"

install_packages() {
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return
  $sudo_cmd apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -q "${missing[@]}"
}

# apt-get source needs Debian's source index: a deb-src entry beside the
# machine's own entry, with the same archive and key.
enable_sources() {
  if apt-cache showsrc --only-source libsdl2 2>/dev/null | grep -q '^Version:'; then return; fi
  $sudo_cmd tee "$sources_list" >/dev/null <<'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  $sudo_cmd apt-get update -q
}

install_packages
enable_sources
start=$SECONDS
prefix=$(bash scripts/windows-libraries.sh | tail -1)
echo "build-windows: libraries ready in $prefix ($((SECONDS - start)) s)"

start=$SECONDS
export VESK_WINDOWS_PREFIX=$prefix
export PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig:/usr/x86_64-w64-mingw32/lib/pkgconfig"
cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=Release -DVESK_WINDOWS_PREFIX="$prefix" -DCMAKE_CROSSCOMPILING_EMULATOR=wine \
  -DZLIB_LIBRARY=/usr/x86_64-w64-mingw32/lib/libz.a >/dev/null
cmake --build build-windows
echo "build-windows: vesk.exe built in $((SECONDS - start)) s; the player is in build-windows/player"
