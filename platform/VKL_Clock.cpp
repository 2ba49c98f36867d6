/*
 * Keeps the mode and a virtual millisecond count as file-wide state. ClockTicks and ClockSleep go
 * to the platform clock or to that count, while ClockAdvance and ClockSetVirtual change the count
 * in either mode and ClockMicroseconds always reads real time.
 */
#include "platform/VKL_Clock.h"

#include "platform/VKL_RealClock.h"

namespace {
bool virtualMode = false;
// A uint32_t millisecond count wraps after 2^32 ms, about 49.7 days.
uint32_t virtualTicks = 0;
}  // namespace

uint32_t ClockTicks() { return virtualMode ? virtualTicks : RealTicks(); }

void ClockSleep(uint32_t milliseconds) {
  if (virtualMode)
    virtualTicks += milliseconds;
  else
    RealSleep(milliseconds);
}

void ClockUseVirtual(uint32_t startTicks) {
  virtualMode = true;
  virtualTicks = startTicks;
}

void ClockUseReal() { virtualMode = false; }
bool ClockIsVirtual() { return virtualMode; }
void ClockAdvance(uint32_t milliseconds) { virtualTicks += milliseconds; }
void ClockSetVirtual(uint32_t ticks) { virtualTicks = ticks; }

uint64_t ClockMicroseconds() { return RealMicroseconds(); }
