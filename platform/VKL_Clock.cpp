#include "platform/VKL_Clock.h"

#include <SDL2/SDL.h>

namespace {
bool virtualMode = false;
uint32_t virtualTicks = 0;
}

uint32_t ClockTicks() { return virtualMode ? virtualTicks : SDL_GetTicks(); }

void ClockSleep(uint32_t milliseconds) {
  if (virtualMode)
    virtualTicks += milliseconds;
  else
    SDL_Delay(milliseconds);
}

void ClockUseVirtual(uint32_t startTicks) {
  virtualMode = true;
  virtualTicks = startTicks;
}

void ClockUseReal() { virtualMode = false; }
bool ClockIsVirtual() { return virtualMode; }
void ClockAdvance(uint32_t milliseconds) { virtualTicks += milliseconds; }
void ClockSetVirtual(uint32_t ticks) { virtualTicks = ticks; }

uint64_t ClockMicroseconds() {
  static const uint64_t frequency = SDL_GetPerformanceFrequency();
  const uint64_t counter = SDL_GetPerformanceCounter();
  return counter / frequency * 1000000u + counter % frequency * 1000000u / frequency;
}
