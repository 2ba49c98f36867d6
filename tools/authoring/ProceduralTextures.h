#pragma once
// Procedural pictures for the sample show: tightly packed 24-bit RGB, top
// row first. Every picture is a pure function of its arguments.
#include <cstdint>
#include <string>
#include <vector>

namespace texgen {

struct RgbImage {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;  // width * height * 3
};

struct Colour {
  float r, g, b;
};

// A smooth cosine palette: colour(t) = base + swing * cos(2 pi (t + phase)).
struct Palette {
  Colour base, swing, phase;
  Colour At(float t) const;
};

extern const Palette kCoolPalette;   // blues, cyans, violets
extern const Palette kWarmPalette;   // oranges, magentas
extern const Palette kAcidPalette;   // greens, yellows

RgbImage Plasma(int width, int height, const Palette& palette, int seed);
RgbImage Marble(int width, int height, const Palette& palette, int seed);
RgbImage Checker(int width, int height, int cells, Colour a, Colour b);
RgbImage Circuit(int width, int height, const Palette& palette, int seed);
RgbImage Rings(int width, int height, const Palette& palette, int rings);
// A sphere-map style picture: a bright highlight over a sky gradient.
RgbImage EnvironmentMap(int width, int height, const Palette& palette);
// Light sprites: soft round glow, hard-centred star with rays, thin halo ring.
RgbImage Glow(int size, Colour colour, float sharpness);
RgbImage Starburst(int size, Colour colour, int rays);
RgbImage Halo(int size, Colour colour, float radius);
// The picture with every channel scaled by factor (0 to 1).
RgbImage Dimmed(RgbImage image, float factor);

// Whether pixel (column 0-4, row 0-6, top row 0) of a capital of the
// built-in 5 x 7 font is lit; unknown letters are blank.
bool GlyphPixel(char letter, int column, int row);
// Text in the built-in 5 x 7 capital font over a dark gradient, centred.
RgbImage Banner(int width, int height, const std::string& text, const Palette& palette);

}  // namespace texgen
