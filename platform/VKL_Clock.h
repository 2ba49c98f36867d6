#pragma once
#include <cstdint>

// The one clock of the program: a millisecond tick count and a sleep.
// Real mode reads the platform's time (VKL_RealClock.h); virtual mode
// (tests, frame-exact capture) returns a count that only moves when told
// to, and a sleep there advances it instead of waiting.
uint32_t ClockTicks();
void ClockSleep(uint32_t milliseconds);
void ClockUseVirtual(uint32_t startTicks);
void ClockUseReal();
bool ClockIsVirtual();
void ClockAdvance(uint32_t milliseconds);
void ClockSetVirtual(uint32_t ticks);
// Real monotonic time in microseconds, whatever the mode: it times the
// audio device, which only runs in real time.
uint64_t ClockMicroseconds();
