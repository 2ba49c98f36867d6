#pragma once
#include <cstdint>

#include "engine/VKL_Keys.h"

// The code (engine/VKL_Keys.h) of an SDL key code; 0 for a key the table does
// not have. Left and right Shift both give Shift, as do the two Control keys
// and the two Enter keys.
uint8_t VirtualKeyFromSdlKey(int32_t sdlKey);
