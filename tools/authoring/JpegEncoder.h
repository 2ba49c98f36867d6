#pragma once
// Encodes a pixel buffer as a baseline JPEG stream with libjpeg. The pixels
// are tightly packed rows, top row first: 1 byte per pixel (grey), 3 (R, G,
// B) or 4 (C, M, Y, K, for fixtures of unsupported layouts). Colour is
// stored without chroma subsampling, so small pictures keep their colours.
#include <cstdint>
#include <vector>

// Empty when the arguments make no picture (size or components invalid).
std::vector<uint8_t> EncodeJpeg(const uint8_t* pixels, int width, int height, int components, int quality);
