#!/usr/bin/env bash
# Tests the Windows player under Wine on a virtual X display: its unit tests
# (ctest runs them through Wine), then the Linux suite's comparison of the
# Windows player's captures with the Linux build's. Needs both builds:
# scripts/test.sh (build/) and scripts/build-windows.sh (build-windows/).
set -euo pipefail
cd "$(dirname "$0")/.."

if [ -z "${VESK_UNDER_XVFB:-}" ]; then
  exec env VESK_UNDER_XVFB=1 xvfb-run -a -s '-screen 0 1024x768x24' bash "$0" "$@"
fi

export WINEPREFIX=${WINEPREFIX:-$HOME/.wine-vesk} WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d" SDL_AUDIODRIVER=dummy
# Wine starts its services first, outside ctest: services started inside it
# would inherit ctest's output pipe and keep it waiting.
start=$SECONDS
wineserver -p 300 || true  # kept running between the tests; already running is fine
wineboot -i </dev/null >/dev/null 2>&1
wine cmd /c exit </dev/null >/dev/null 2>&1
echo "test-windows: Wine ready in $((SECONDS - start)) s"
trap 'wineserver -k 2>/dev/null || true' EXIT

# The test program finds its DLLs beside it: the player's, and libpng (the
# tests read PNG files back) from the libraries' prefix.
prefix=$(sed -n 's/^VESK_WINDOWS_PREFIX:PATH=//p' build-windows/CMakeCache.txt)
cp build-windows/player/*.dll "$prefix"/bin/libpng16.dll build-windows/
# Two tests ask what Wine on a virtual display cannot give: its X11 driver
# fails on a full-screen desktop window (BadWindow), and the front buffer of
# a window that is never shown reads black.
ctest --test-dir build-windows --output-on-failure -j2 \
  -E '^(DisplayWindow\.TheDesktopWindowFillsTheScreenWithoutAskingAnything|LoadingScreen\.BlacksOutAndShowsTheBandAcrossTheScreen)$'
VESK_WINDOWS_PLAYER="$PWD/build-windows/player" build/vesk_tests --gtest_filter='WindowsPlayer.*'
