#!/usr/bin/env bash
# Builds vesk and runs every test. With --sanitize: a separate build under
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build=build
args=()
if [ "${1:-}" = "--sanitize" ]; then
  build=build-asan
  args=(-DVESK_SANITIZE=ON -DVESK_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug)
  # Leaks fail the run, in the test program and in every program it starts;
  # the graphics and system libraries' own allocations are suppressed.
  # intercept_tls_get_addr=0: when a loaded library's thread-local block starts
  # 16 bytes into a page, the sanitizer runtime (GCC 12, clang 14) takes the
  # heap's block header before it for the block's extent and the leak scan
  # crashes on that bogus range ("Tracer caught signal 11"), as it does when
  # the GL driver's block lands there. Those blocks are heap blocks reached
  # through the C library's thread records, so the scan still sees what they
  # point to. tests/platform/LeakCheckTest.cpp places one there.
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0:intercept_tls_get_addr=0"
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
fi
cmake -S . -B "$build" -G Ninja "${args[@]}"
cmake --build "$build"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
ctest --test-dir "$build" --output-on-failure -j2
