#!/usr/bin/env bash
# Tests the browser player: builds it with the sample show (scripts/build-web.sh),
# captures the first seconds of the same show with the desktop build's gles2
# back end as the reference, and runs tests/web in headless Chromium against
# web/ on a local server: loading, start and music clock, the frames at five
# show times against the capture's, and the messages for a missing or damaged
# data file and a bad page option. Ends with a summary line.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build-web.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build --target vesk

scratch=$(mktemp -d "${TMPDIR:-/tmp}/vesk-web-test.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
mode=320x240
fps=5
frames=40,100,180,260,330
seconds=$(((${frames##*,} + 1 + fps - 1) / fps))
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy build/vesk --renderer gles2 --data show \
  --capture "$scratch/reference" --fps "$fps" --mode "$mode" --seconds "$seconds" 2>"$scratch/capture.log" ||
  { cat "$scratch/capture.log" >&2; exit 1; }

status=0
VESK_WEB_DIR=$PWD/web VESK_REFERENCE_DIR=$scratch/reference VESK_TEST_MODE=$mode VESK_TEST_FPS=$fps \
  VESK_TEST_FRAMES=$frames TMPDIR=$scratch \
  node --test --test-reporter=tap tests/web/web.test.mjs >"$scratch/tap.log" 2>&1 || status=$?
grep -E '^(web:|not ok|# )|^ *(error|expected|actual|message):' "$scratch/tap.log" || true
[ "$status" -ne 0 ] && grep -v '^#' "$scratch/tap.log" | tail -40 >&2
run=$(awk '/^# tests/ { print $3 }' "$scratch/tap.log")
passed=$(awk '/^# pass/ { print $3 }' "$scratch/tap.log")
echo "test-web: ${run:-0} tests run, ${passed:-0} passed"
exit "$status"
