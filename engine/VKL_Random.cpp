/*
 * Linear congruential generator over one shared 32-bit state; each draw returns bits 16 to 30.
 */
#include "engine/VKL_Random.h"

namespace {
uint32_t state = 1;
}

int RandomNext() {
  state = state * 214013u + 2531011u;
  return static_cast<int>((state >> 16) & 0x7FFF);
}

int RandomBelow(int n) { return RandomNext() % n; }

uint32_t RandomState() { return state; }
void RandomSetState(uint32_t value) { state = value; }
