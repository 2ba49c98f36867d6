#pragma once
// Small files an author would bring (models, pictures, songs), written by
// the tests, and the tool runs that read them.
#include <cstdint>
#include <string>
#include <vector>

#include "support/RunProgram.h"

// Runs vesk-tool with `arguments`; stdout and stderr together in output.
ProgramRun VeskTool(const std::string& arguments);

void WriteTextFile(const std::string& path, const std::string& text);
// A PNG of width x height in four quadrants of one colour each (RGB).
void WriteQuadrantPng(const std::string& path, int width, int height, const uint8_t topLeft[3],
                      const uint8_t topRight[3], const uint8_t bottomLeft[3], const uint8_t bottomRight[3]);
// `seconds` of a stereo 44.1 kHz 16-bit sine tone.
void WriteToneWav(const std::string& path, double seconds);

// An OBJ quad facing +Z (the viewer of a Y-up model) from (-1,-1) to (1,1),
// textured with `texture` through the material file `<name>.mtl`.
void WriteTexturedQuadObj(const std::string& folder, const std::string& name, const std::string& texture);

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;  // top row first
  const uint8_t* At(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};
// Empty when the PNG cannot be read.
Picture ReadPngFile(const std::string& path);
