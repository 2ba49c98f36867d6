#include "platform/VKL_RealClock.h"

#include <emscripten/emscripten.h>

uint32_t RealTicks() { return static_cast<uint32_t>(emscripten_get_now()); }

// A page cannot block: it does not wait here. Its waits are turns of the
// page's frame loop.
void RealSleep(uint32_t) {}

uint64_t RealMicroseconds() { return static_cast<uint64_t>(emscripten_get_now() * 1000.0); }
