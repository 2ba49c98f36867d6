#!/usr/bin/env bash
# Builds the browser player into web/: installs the packages (Debian's
# emscripten and chromium; the tests' node packages as tests/web's lock file
# pins them), builds libjpeg-turbo from Debian's source package once (reused
# from a prefix outside the clone; see scripts/web-libraries.sh), the player
# into build-web/player (vesk.js, vesk.wasm, index.html, vesk-page.js), and
# with the desktop build's `vesk-tool web` writes web/: the player and the
# show packed into show.data with its list show.json. Any static server
# serves it:  (cd web && python3 -m http.server 8000), then open
# http://localhost:8000/
# Usage: bash scripts/build-web.sh [SHOW]   SHOW: the folder holding escena/
# (default: the sample show in show/, made once with vesk-tool make-show).
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(cmake ninja-build dpkg-dev emscripten chromium python3)
# Node and npm from Debian unless a node with its own npm is installed
# (NodeSource's package conflicts with Debian's npm).
command -v npm >/dev/null || packages+=(nodejs npm)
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
  if apt-cache showsrc --only-source libjpeg-turbo 2>/dev/null | grep -q '^Version:'; then return; fi
  $sudo_cmd tee "$sources_list" >/dev/null <<'SOURCES'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
  $sudo_cmd apt-get update -q
}

install_packages
enable_sources
# Debian's node does not look where Debian's emscripten keeps its modules.
export NODE_PATH=/usr/share/nodejs
if [ ! -d tests/web/node_modules ]; then
  (cd tests/web && npm ci --no-audit --no-fund >/dev/null)
fi

# vesk-tool (and the sample show) from the desktop build.
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build --target vesk-tool
show=${1:-show}
# Config.ini is the last file make-show writes: without it the show is incomplete.
if [ -z "${1:-}" ] && [ ! -f show/escena/Config.ini ]; then build/vesk-tool make-show show >/dev/null; fi

start=$SECONDS
prefix=$(bash scripts/web-libraries.sh | tail -1)
echo "build-web: libraries ready in $prefix ($((SECONDS - start)) s)"

start=$SECONDS
emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release -DVESK_WEB_PREFIX="$prefix" >/dev/null
cmake --build build-web
echo "build-web: the player built in $((SECONDS - start)) s"

rm -rf web
build/vesk-tool web "$show" -o web --player build-web/player
echo "build-web: web/ holds the player and the show of $show:"
ls -l web | awk 'NR > 1 { printf "  %-14s %10d bytes\n", $9, $5 }'
