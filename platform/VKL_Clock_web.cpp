#include "platform/VKL_Clock.h"

#include <emscripten/emscripten.h>

namespace {
bool virtualMode = false;
uint32_t virtualTicks = 0;

// Milliseconds since the page started.
uint32_t PageTicks() { return static_cast<uint32_t>(emscripten_get_now()); }
}  // namespace

uint32_t ClockTicks() { return virtualMode ? virtualTicks : PageTicks(); }

// A page cannot block: real mode does not wait here. Its waits are turns of
// the page's frame loop.
void ClockSleep(uint32_t milliseconds) {
  if (virtualMode) virtualTicks += milliseconds;
}

void ClockUseVirtual(uint32_t startTicks) {
  virtualMode = true;
  virtualTicks = startTicks;
}

void ClockUseReal() { virtualMode = false; }
bool ClockIsVirtual() { return virtualMode; }
void ClockAdvance(uint32_t milliseconds) { virtualTicks += milliseconds; }
void ClockSetVirtual(uint32_t ticks) { virtualTicks = ticks; }

uint64_t ClockMicroseconds() { return static_cast<uint64_t>(emscripten_get_now() * 1000.0); }
