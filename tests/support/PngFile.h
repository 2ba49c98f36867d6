#pragma once
// Reads PNG pictures back in tests (rendered frames, captures).
#include <cstdint>
#include <string>
#include <vector>

struct PngPicture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // top row first; empty when the file cannot be read

  const uint8_t* Pixel(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

PngPicture ReadPng(const std::string& path);
