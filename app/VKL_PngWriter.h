#pragma once
#include <cstdint>

// Writes an RGBA or RGB picture as PNG. Rows are given bottom row first (as
// glReadPixels returns them) when bottomUp is set. Returns false with a
// message on stderr when the file cannot be written. The compression level
// trades speed for size (1 is fast, 9 small).
bool WritePng(const char* path, const uint8_t* pixels, int width, int height, int channels, bool bottomUp,
              int compressionLevel = 1);
