#!/usr/bin/env bash
# Builds vesk, makes the sample show once (in show/, reused by later runs)
# and plays it. Arguments go to vesk (for example: --window --mode 1280x720).
# Without a display it captures the first seconds of the show instead and
# says where the frames and the video are.
#   VESK_SHOW_DIR      folder of the show (default: show)
#   VESK_CAPTURE_DIR   where a capture goes (default: capture)
#   VESK_CAPTURE_SECONDS  how much to capture (default: 12)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja
cmake --build build

show=${VESK_SHOW_DIR:-show}
# Config.ini is the last file make-show writes: without it the show is incomplete.
if [ ! -f "$show/escena/Config.ini" ]; then
  build/vesk-tool make-show "$show"
fi

capture() {
  local out=${VESK_CAPTURE_DIR:-capture} seconds=${VESK_CAPTURE_SECONDS:-12}
  mkdir -p "$out"
  out=$(cd "$out" && pwd)
  echo "run-show: no display here; capturing the first ${seconds} s of the show into $out/ instead"
  build/vesk --data "$show" --capture "$out" --seconds "$seconds"
  echo "run-show: frames: $out/frame000000.png and on; sound: $out/music.wav"
  if [ -f "$out/video.mp4" ]; then
    echo "run-show: video: $out/video.mp4"
  else
    echo "run-show: no video (install ffmpeg for $out/video.mp4)"
  fi
}

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  capture
  exit 0
fi
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
build/vesk --data "$show" "$@" 2> >(tee "$log" >&2) || status=$?
# vesk says in one line, pointing to --capture, when it finds no display.
if [ "$status" -ne 0 ] && grep -q -- '--capture' "$log"; then
  capture
  exit 0
fi
exit "$status"
