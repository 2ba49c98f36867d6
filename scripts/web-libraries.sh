#!/usr/bin/env bash
# Builds the library the browser player links (libjpeg-turbo) from Debian's
# source package with emscripten, into a prefix outside the clone that later
# runs reuse: one prefix per emscripten version, rebuilt only when the source
# version or the recipe below changes. Prints the prefix. Run by
# scripts/build-web.sh once the packages are installed.
set -euo pipefail

CACHE_ROOT=${VESK_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/vesk}
export NODE_PATH=/usr/share/nodejs

source_version() { apt-cache showsrc --only-source "$1" | awk '/^Version:/ { print $2; exit }'; }

# Unpacks Debian's source of package $1 into the current folder; prints its folder.
unpack_source() {
  local package=$1
  # A missing .asc signature is harmless; dpkg-source checks the checksums.
  apt-get source -q --download-only "$package" >/dev/null 2>&1 || true
  local dsc
  dsc=$(ls "${package}"_*.dsc | head -1)
  dpkg-source --no-check -x "$dsc" >/dev/null
  find . -maxdepth 1 -mindepth 1 -type d -name "${package}*" | head -1
}

# No SIMD in WebAssembly's build of it; the type-size checks misreport under
# emscripten, so the sizes are given.
build_jpeg() {
  local source
  source=$(unpack_source libjpeg-turbo)
  emcmake cmake -S "$source" -B "$source/build-web" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF -DENABLE_SHARED=OFF \
    -DSIZE_T=4 -DUNSIGNED_LONG=4 -Wno-dev >/dev/null
  cmake --build "$source/build-web" >/dev/null
  cmake --install "$source/build-web" >/dev/null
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
  echo "web-libraries: $name built in $((SECONDS - start)) s" >&2
}

main() {
  PREFIX="$CACHE_ROOT/web-emscripten-$(emcc -dumpversion)"
  mkdir -p "$PREFIX"
  WORK=$(mktemp -d)
  trap 'rm -rf "$WORK"' EXIT
  build_library jpeg libjpeg-turbo
  echo "$PREFIX"
}

main "$@"
