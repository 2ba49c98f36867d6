/*
 * Real time taken from SDL's ticks, delay and performance counter.
 */
#include "platform/VKL_RealClock.h"

#include <SDL2/SDL.h>

uint32_t RealTicks() { return SDL_GetTicks(); }

void RealSleep(uint32_t milliseconds) { SDL_Delay(milliseconds); }

uint64_t RealMicroseconds() {
  static const uint64_t frequency = SDL_GetPerformanceFrequency();
  const uint64_t counter = SDL_GetPerformanceCounter();
  // Whole seconds and the remainder are scaled apart, so no product grows as large as the full
  // counter times a million.
  return counter / frequency * 1000000u + counter % frequency * 1000000u / frequency;
}
