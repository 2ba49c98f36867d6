#pragma once
#include <cstdint>

// Key codes as the engine knows them: Windows virtual-key codes (0x1B
// Escape, 0x10 Shift, 0x41-0x5A letters, 0x70-0x7B F1-F12, ...).
constexpr int kVirtualKeyCount = 256;
constexpr uint8_t kVkShift = 0x10;
constexpr uint8_t kVkEscape = 0x1B;

// Virtual-key code of an SDL key code; 0 for a key with no virtual-key code.
// Left and right Shift both give Shift, as do the two Control keys.
uint8_t VirtualKeyFromSdlKey(int32_t sdlKey);
