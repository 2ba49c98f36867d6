#pragma once
#include <cstdint>
#include <vector>

// Encodes an RGBA or RGB picture as PNG into `out` (replacing its content;
// its capacity is kept for the next picture). Rows are given bottom row
// first (as glReadPixels returns them) when bottomUp is set. The
// compression level trades speed for size (0 stores, 1 is fast, 12 is
// smallest). False when the picture has no pixels or is neither RGB nor
// RGBA, or when memory runs out.
bool EncodePng(const uint8_t* pixels, int width, int height, int channels, bool bottomUp, int compressionLevel,
               std::vector<uint8_t>& out);

// EncodePng into the file `path`. Returns false with a message on stderr
// when the file cannot be written.
bool WritePng(const char* path, const uint8_t* pixels, int width, int height, int channels, bool bottomUp,
              int compressionLevel = 1);
