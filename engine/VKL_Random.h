#pragma once
#include <cstdint>

// The program's one pseudo-random generator (light glows, particles,
// strands). The state starts at 1 and is never reseeded, so a show run is
// reproducible draw for draw.
int RandomNext();                // 0 to 32767
int RandomBelow(int n);          // next value modulo n, for n > 0
uint32_t RandomState();
void RandomSetState(uint32_t state);  // restart a sequence (a show built again, tests)
