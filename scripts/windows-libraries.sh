#!/usr/bin/env bash
# Builds the libraries the Windows player links (SDL2, mpg123, libjpeg-turbo,
# libpng, libdeflate, and Dear ImGui's sources) from Debian's source packages
# with mingw-w64, into a prefix outside the clone that later runs reuse: one
# prefix per compiler version, and in it each library is built again only
# when its source version or its recipe below changes. Prints the prefix.
# Run by scripts/build-windows.sh once the packages are installed.
set -euo pipefail

HOST=x86_64-w64-mingw32
CACHE_ROOT=${VESK_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/vesk}

source_version() { apt-cache showsrc --only-source "$1" | awk '/^Version:/ { print $2; exit }'; }

# Unpacks Debian's source of package $1 into the current folder; prints its folder.
unpack_source() {
  local package=$1
  # A missing .asc signature is harmless; dpkg-source checks the checksums.
  apt-get source -q --download-only "$package" >/dev/null 2>&1 || true
  local dsc
  dsc=$(ls "${package}"_*.dsc | head -1)
  dpkg-source --no-check -x "$dsc" >/dev/null
  find . -maxdepth 1 -mindepth 1 -type d -name "${package%1.6}*" | head -1
}

cmake_build() {
  local source=$1; shift
  cmake -S "$source" -B "$source/build-mingw" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DCMAKE_INSTALL_PREFIX="$PREFIX" -Wno-dev "$@" >/dev/null
  cmake --build "$source/build-mingw" >/dev/null
  cmake --install "$source/build-mingw" >/dev/null
}

build_sdl2() {
  cmake_build "$(unpack_source libsdl2)" -DSDL_TEST=OFF -DSDL_STATIC=OFF -DSDL_SHARED=ON
}

build_mpg123() {
  local source
  source=$(unpack_source mpg123)
  (cd "$source" && ./configure -q --host=$HOST CC=$HOST-gcc-posix --prefix="$PREFIX" \
    --disable-modules --with-audio=dummy \
    --enable-shared --disable-static >/dev/null && make -s -j"$(nproc)" >/dev/null 2>&1 && make -s install >/dev/null)
}

build_jpeg() {
  cmake_build "$(unpack_source libjpeg-turbo)" -DWITH_TURBOJPEG=OFF -DENABLE_STATIC=OFF
}

build_png() {
  cmake_build "$(unpack_source libpng1.6)" -DPNG_TESTS=OFF -DPNG_STATIC=OFF -DPNG_EXECUTABLES=OFF \
    -DZLIB_INCLUDE_DIR=/usr/$HOST/include -DZLIB_LIBRARY=/usr/$HOST/lib/libz.a
}

# LAME encodes the sample show's music in the tests; the player does not
# link it. Static, with a pkg-config file like Debian's.
build_lame() {
  local source
  source=$(unpack_source lame)
  (cd "$source" && ./configure -q --host=$HOST CC=$HOST-gcc-posix --prefix="$PREFIX" \
    --disable-frontend --disable-shared --enable-static >/dev/null &&
    make -s -j"$(nproc)" >/dev/null 2>&1 && make -s install >/dev/null)
  printf 'prefix=%s\nName: lame\nDescription: MP3 encoder\nVersion: %s\nLibs: -L${prefix}/lib -lmp3lame\nCflags: -I${prefix}/include/lame\n' \
    "$PREFIX" "$(source_version lame | cut -d- -f1)" >"$PREFIX/lib/pkgconfig/lame.pc"
}

# libdeflate 1.14 builds with its Makefile; linked statically (MIT).
build_deflate() {
  local source
  source=$(unpack_source libdeflate)
  make -s -C "$source" CC=$HOST-gcc-posix AR=$HOST-ar libdeflatestatic.lib >/dev/null
  install -D -m 644 "$source/libdeflatestatic.lib" "$PREFIX/lib/libdeflate.a"
  install -D -m 644 "$source/libdeflate.h" "$PREFIX/include/libdeflate.h"
  mkdir -p "$PREFIX/lib/pkgconfig"
  printf 'prefix=%s\nName: libdeflate\nDescription: libdeflate\nVersion: %s\nLibs: -L${prefix}/lib -ldeflate\nCflags: -I${prefix}/include\n' \
    "$PREFIX" "$(source_version libdeflate | cut -d- -f1)" >"$PREFIX/lib/pkgconfig/libdeflate.pc"
}

# Dear ImGui is compiled into the player from its sources (as Debian's
# library is on Linux); the prefix keeps them.
build_imgui() {
  local source
  source=$(unpack_source imgui)
  mkdir -p "$PREFIX/src"
  rm -rf "$PREFIX/src/imgui"
  cp -r "$source" "$PREFIX/src/imgui"
  echo "$(source_version imgui | cut -d+ -f1)" >"$PREFIX/src/imgui/VERSION"
}

# Builds library $1 with build_$1 unless the prefix holds it from the same
# source version and the same recipe.
build_library() {
  local name=$1 package=$2
  local stamp="$PREFIX/stamps/$name"
  local key
  key="$(source_version "$package") $(declare -f "build_$name" | sha256sum | cut -c1-16)"
  if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$key" ]; then return; fi
  local start=$SECONDS
  (cd "$WORK" && "build_$name")
  mkdir -p "$PREFIX/stamps"
  echo "$key" >"$stamp"
  echo "windows-libraries: $name built in $((SECONDS - start)) s" >&2
}

main() {
  TOOLCHAIN="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/cmake/mingw-w64-x86_64.cmake"
  PREFIX="$CACHE_ROOT/windows-x86_64-$("$HOST-gcc-posix" -dumpversion)"
  mkdir -p "$PREFIX"
  WORK=$(mktemp -d)
  trap 'rm -rf "$WORK"' EXIT
  export PKG_CONFIG_LIBDIR="$PREFIX/lib/pkgconfig:/usr/$HOST/lib/pkgconfig"
  build_library imgui imgui
  build_library deflate libdeflate
  build_library jpeg libjpeg-turbo
  build_library png libpng1.6
  build_library lame lame
  build_library mpg123 mpg123
  build_library sdl2 libsdl2
  echo "$PREFIX"
}

main "$@"
