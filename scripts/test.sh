#!/usr/bin/env bash
# Builds vesk and runs every test. With --sanitize: a separate build under
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build=build
args=()
repeat=()
if [ "${1:-}" = "--sanitize" ]; then
  build=build-asan
  args=(-DVESK_SANITIZE=ON -DVESK_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug)
  # Leaks fail the run; the graphics drivers' own allocations are suppressed.
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0:leak_check_at_exit=0"
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  # LeakSanitizer's scan at exit can crash ("Tracer caught signal 11") while
  # the GL driver's threads are torn down, so the test program checks for
  # leaks itself at the end of main (tests/support/TestMain.cpp) and the
  # programs it runs are not checked at exit. A scan that still crashes is
  # not a leak: a failed test runs once more, and a real leak fails both times.
  repeat=(--repeat until-pass:2)
fi
cmake -S . -B "$build" -G Ninja "${args[@]}"
cmake --build "$build"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
ctest --test-dir "$build" --output-on-failure -j2 "${repeat[@]}"
