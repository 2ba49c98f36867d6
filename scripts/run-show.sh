#!/usr/bin/env bash
# Builds vesk and plays the show found in the data folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja
cmake --build build
exec build/vesk "$@"
