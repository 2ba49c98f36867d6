#pragma once
#include <cstdint>

// The platform's own time behind the one clock (VKL_Clock.h) in real mode.
// Milliseconds since the program started.
uint32_t RealTicks();
// Waits that long, where the platform can block.
void RealSleep(uint32_t milliseconds);
// Monotonic microseconds.
uint64_t RealMicroseconds();
