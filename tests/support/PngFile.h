#pragma once
// Reads PNG pictures back in tests (rendered frames, captures), and writes
// forged ones.
#include <cstddef>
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

// Writes a PNG of a few dozen bytes whose header declares width x height
// pixels (its data holds one row of a 1 x 1 picture). False when it cannot.
bool WriteForgedPng(const std::string& path, uint32_t width, uint32_t height);

// How many .png files the folder holds (0 when it cannot be read).
size_t CountPngs(const std::string& folder);
