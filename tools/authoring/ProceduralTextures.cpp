/*
 * Paints procedural RGB pictures by evaluating a colour function at every pixel centre through
 * Paint, which clamps each channel to a byte and packs the result row by row. Tiling value noise
 * summed over octaves in Fractal drives the organic patterns, and cosine palettes turn a scalar
 * into a colour. A small 5 x 7 bitmap font lets Banner draw text. Seeds feed only the
 * deterministic hash, so the same arguments give the same picture.
 */
#include "tools/authoring/ProceduralTextures.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace texgen {

namespace {

constexpr float kPi = 3.14159265358979f;

// Mixes the lattice coordinates and the seed into 32 bits; the same (x, y, seed) always gives the
// same value, which keeps every picture repeatable.
uint32_t Hash(int x, int y, int seed) {
  uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}

// Keeps the low 16 bits and scales them to [0, 1].
float Lattice(int x, int y, int seed) { return (Hash(x, y, seed) & 0xFFFF) / 65535.0f; }

// Smoothstep has zero slope at t = 0 and t = 1, so the interpolated noise shows no creases along
// lattice lines.
float Smooth(float t) { return t * t * (3 - 2 * t); }

// Value noise that tiles with the given period, so textures repeat seamlessly.
float ValueNoise(float x, float y, int period, int seed) {
  // Blends the four surrounding lattice values bilinearly, weighted by the smoothed fractional
  // parts.
  const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
  const float fx = Smooth(x - x0), fy = Smooth(y - y0);
  auto at = [&](int xi, int yi) {
    // Wraps lattice indices into [0, period) even when they are negative, so the noise repeats
    // every period units: -1 with period 4 becomes 3.
    return Lattice(((xi % period) + period) % period, ((yi % period) + period) % period, seed);
  };
  const float top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * fx;
  const float bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * fx;
  return top + (bottom - top) * fy;
}

// Sums five octaves at periods 4, 8, 16, 32 and 64 with amplitudes halving from 0.5, so the result
// lies in [0, 0.96875]. Each period equals the scale applied to u and v, so every octave wraps
// exactly once across [0, 1]. Each octave gets its own seed.
float Fractal(float u, float v, int seed) {
  float sum = 0, amplitude = 0.5f;
  int period = 4;
  for (int octave = 0; octave < 5; ++octave) {
    sum += amplitude * ValueNoise(u * period, v * period, period, seed + octave);
    amplitude *= 0.5f;
    period *= 2;
  }
  return sum;
}

// Clamps before scaling, so palette values outside [0, 1] saturate instead of wrapping.
uint8_t Byte(float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Samples f at pixel centres, (x + 0.5) / width, so u and v never reach exactly 0 or 1. Writes the
// top row first, three bytes per pixel.
RgbImage Paint(int width, int height, const std::function<Colour(float u, float v)>& f) {
  RgbImage image{width, height, std::vector<uint8_t>(size_t(width) * height * 3)};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Colour c = f((x + 0.5f) / width, (y + 0.5f) / height);
      uint8_t* p = &image.pixels[(size_t(y) * width + x) * 3];
      p[0] = Byte(c.r);
      p[1] = Byte(c.g);
      p[2] = Byte(c.b);
    }
  }
  return image;
}

Colour Scaled(Colour c, float k) { return {c.r * k, c.g * k, c.b * k}; }
Colour Plus(Colour a, Colour b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }

// 5 x 7 capitals: each row is five bits, the high bit on the left.
struct Glyph {
  char letter;
  uint8_t rows[7];
};
constexpr Glyph kFont[] = {
    {'A', {14, 17, 17, 31, 17, 17, 17}}, {'B', {30, 17, 17, 30, 17, 17, 30}},
    {'C', {14, 17, 16, 16, 16, 17, 14}}, {'D', {30, 17, 17, 17, 17, 17, 30}},
    {'E', {31, 16, 16, 30, 16, 16, 31}}, {'G', {14, 17, 16, 23, 17, 17, 15}},
    {'H', {17, 17, 17, 31, 17, 17, 17}}, {'I', {14, 4, 4, 4, 4, 4, 14}},
    {'K', {17, 18, 20, 24, 20, 18, 17}}, {'L', {16, 16, 16, 16, 16, 16, 31}},
    {'M', {17, 27, 21, 21, 17, 17, 17}}, {'N', {17, 25, 21, 19, 17, 17, 17}},
    {'O', {14, 17, 17, 17, 17, 17, 14}}, {'P', {30, 17, 17, 30, 16, 16, 16}},
    {'R', {30, 17, 17, 30, 20, 18, 17}}, {'S', {15, 16, 16, 14, 1, 1, 30}},
    {'T', {31, 4, 4, 4, 4, 4, 4}},       {'V', {17, 17, 17, 17, 17, 10, 4}},
    {'W', {17, 17, 17, 21, 21, 21, 10}}, {'.', {0, 0, 0, 0, 0, 12, 12}},
};

}  // namespace

// Column 0 reads bit 4 of the row, the leftmost pixel; a letter missing from the table gives
// false. Callers keep row in 0-6 and column in 0-4.
bool GlyphPixel(char letter, int column, int row) {
  for (const Glyph& g : kFont)
    if (g.letter == letter) return (g.rows[row] >> (4 - column)) & 1;
  return false;
}

const Palette kCoolPalette{{0.35f, 0.45f, 0.6f}, {0.35f, 0.35f, 0.4f}, {0.6f, 0.5f, 0.4f}};
const Palette kWarmPalette{{0.6f, 0.35f, 0.35f}, {0.4f, 0.3f, 0.35f}, {0.0f, 0.15f, 0.3f}};
const Palette kAcidPalette{{0.45f, 0.55f, 0.25f}, {0.4f, 0.4f, 0.25f}, {0.1f, 0.0f, 0.5f}};

// Each channel is a cosine with its own phase, repeating every 1 in t. Results can leave [0, 1]
// (base plus swing); Byte clamps them later.
Colour Palette::At(float t) const {
  return {base.r + swing.r * std::cos(2 * kPi * (t + phase.r)),
          base.g + swing.g * std::cos(2 * kPi * (t + phase.g)),
          base.b + swing.b * std::cos(2 * kPi * (t + phase.b))};
}

RgbImage Dimmed(RgbImage image, float factor) {
  // The factor is clamped to [0, 1] and each byte is rounded: a factor of 0.5 turns 255 into 128.
  for (uint8_t& v : image.pixels) v = uint8_t(std::lround(v * std::clamp(factor, 0.0f, 1.0f)));
  return image;
}

RgbImage Plasma(int width, int height, const Palette& palette, int seed) {
  return Paint(width, height, [&](float u, float v) {
    const float a = 2 * kPi;
    // t mixes three sines (range -3 to 3) with doubled fractal noise. The palette repeats every 1
    // in t, so the 0.25 scale only sets how many colour cycles appear.
    const float t = std::sin(a * u * 2) + std::sin(a * (v * 3 + u)) +
                    std::sin(a * (u + v) * 2 + seed) + Fractal(u, v, seed) * 2;
    return palette.At(t * 0.25f);
  });
}

RgbImage Marble(int width, int height, const Palette& palette, int seed) {
  return Paint(width, height, [&](float u, float v) {
    // Fractal noise warps the phase of a two-cycle sine across u to form veins. Brightness is 1.0
    // where the sine peaks and 0.75 where it crosses zero.
    const float veins = std::sin(2 * kPi * (u * 2 + Fractal(u, v, seed) * 3));
    return Scaled(palette.At(0.3f + 0.2f * veins), 0.75f + 0.25f * std::fabs(veins));
  });
}

RgbImage Checker(int width, int height, int cells, Colour a, Colour b) {
  return Paint(width, height, [=](float u, float v) {
    // Cell parity picks the colour. edge is the smaller distance from the cell's centre lines, so
    // brightness runs from 0.7 on those lines to 1.0 only at cell corners.
    const bool odd = (int(u * cells) + int(v * cells)) % 2;
    const float edge = std::min({std::fabs(std::fmod(u * cells, 1.0f) - 0.5f),
                                 std::fabs(std::fmod(v * cells, 1.0f) - 0.5f)});
    return Scaled(odd ? a : b, 0.7f + 0.6f * edge);
  });
}

RgbImage Circuit(int width, int height, const Palette& palette, int seed) {
  return Paint(width, height, [&](float u, float v) {
    const int cells = 8;
    const int cx = int(u * cells), cy = int(v * cells);
    const float fx = u * cells - cx, fy = v * cells - cy;
    // The low bit of the hash picks a horizontal or a vertical trace through the middle of each of
    // the 8 x 8 cells.
    const bool horizontal = Hash(cx, cy, seed) & 1;
    const float line = horizontal ? std::fabs(fy - 0.5f) : std::fabs(fx - 0.5f);
    // exp(-18 d) is 1 on the trace and about e^-9 at the cell edge, where d = 0.5. A round pad
    // within 0.12 of the cell centre is lit fully.
    const float glow = std::exp(-line * 18.0f);
    const float pad = std::hypot(fx - 0.5f, fy - 0.5f) < 0.12f ? 1.0f : 0.0f;
    // Using seed + 1 gives each cell a colour independent of its trace direction. The small
    // constant added afterwards keeps unlit areas off pure black.
    const Colour c = palette.At(Lattice(cx, cy, seed + 1));
    return Plus(Scaled(c, 0.15f + 0.85f * std::max(glow, pad)), Colour{0.02f, 0.03f, 0.06f});
  });
}

RgbImage Rings(int width, int height, const Palette& palette, int rings) {
  return Paint(width, height, [&](float u, float v) {
    // r is 0 at the centre and 1 at the middle of each edge (about 1.41 at the corners). band
    // gives `rings` light bands per unit of r.
    const float r = std::hypot(u - 0.5f, v - 0.5f) * 2;
    const float band = 0.5f + 0.5f * std::cos(2 * kPi * r * rings);
    return Scaled(palette.At(r * 0.7f), 0.3f + 0.7f * band);
  });
}

RgbImage EnvironmentMap(int width, int height, const Palette& palette) {
  return Paint(width, height, [&](float u, float v) {
    // The sky is brightest on the top row (factor 1.0 at v = 0, 0.4 at v = 1). A Gaussian
    // highlight sits at (0.35, 0.3), and a faint Gaussian rim circles the centre at radius 0.45.
    const Colour sky = Scaled(palette.At(v * 0.5f), 0.4f + 0.6f * (1 - v));
    const float spot = std::exp(-std::pow(std::hypot(u - 0.35f, v - 0.3f) * 4.5f, 2.0f));
    const float rim = std::exp(-std::pow((std::hypot(u - 0.5f, v - 0.5f) - 0.45f) * 14.0f, 2.0f));
    return Plus(sky, Scaled(Colour{1, 1, 1}, spot + 0.35f * rim));
  });
}

RgbImage Glow(int size, Colour colour, float sharpness) {
  return Paint(size, size, [=](float u, float v) {
    const float r = std::hypot(u - 0.5f, v - 0.5f) * 2;
    // k = (1 - r)^sharpness falls to 0 at r = 1, so the corners stay black, and a larger sharpness
    // tightens the glow. The added white k^3 term whitens only the core.
    const float k = std::pow(std::max(0.0f, 1 - r), sharpness);
    return Plus(Scaled(colour, k), Scaled(Colour{1, 1, 1}, k * k * k * 0.6f));
  });
}

RgbImage Starburst(int size, Colour colour, int rays) {
  return Paint(size, size, [=](float u, float v) {
    const float dx = u - 0.5f, dy = v - 0.5f, r = std::hypot(dx, dy) * 2;
    const float angle = std::atan2(dy, dx);
    // |cos(angle * rays / 2)| peaks where angle is a multiple of 2 pi / rays, so rays = 4 gives
    // beams at 0, 90, 180 and 270 degrees. The power of 24 narrows each beam, and 1 - r fades it
    // outward.
    const float ray = std::pow(std::fabs(std::cos(angle * rays / 2)), 24.0f) * std::max(0.0f, 1 - r);
    const float core = std::exp(-r * r * 30);
    return Scaled(colour, std::min(1.0f, ray * 0.9f + core + 0.15f * std::max(0.0f, 1 - r)));
  });
}

RgbImage Halo(int size, Colour colour, float radius) {
  return Paint(size, size, [=](float u, float v) {
    const float r = std::hypot(u - 0.5f, v - 0.5f) * 2;
    // A Gaussian ring peaks at r = radius with a width of about 1 / 12, over a faint fill that
    // falls to zero at r = 1.
    const float ring = std::exp(-std::pow((r - radius) * 12.0f, 2.0f));
    return Scaled(colour, ring + 0.1f * std::max(0.0f, 1 - r));
  });
}

RgbImage Banner(int width, int height, const std::string& text, const Palette& palette) {
  // Each letter takes six cell columns, five for pixels and one gap, with no gap after the last
  // letter: four letters span 23 columns.
  const int columns = int(text.size()) * 6 - 1;
  // The cell size fits the text into 80% of the width or 60% of the height, whichever is tighter;
  // left and top then centre the block.
  const float cell = std::min(width * 0.8f / columns, height * 0.6f / 7);
  const float left = (width - cell * columns) / 2, top = (height - cell * 7) / 2;
  return Paint(width, height, [&](float u, float v) {
    const float x = (u * width - left) / cell, y = (v * height - top) / cell;
    Colour back = Scaled(palette.At(0.6f + v * 0.3f), 0.12f + 0.1f * (1 - v));
    if (x < 0 || y < 0 || x >= columns || y >= 7) return back;
    const int letter = int(x) / 6, column = int(x) % 6;
    // Column 5 of each letter's cell is the gap between letters.
    if (column == 5 || !GlyphPixel(text[letter], column, int(y))) return back;
    // Lit pixels shift colour across the picture and down the seven rows.
    return palette.At(u * 0.5f + y / 28);
  });
}

}  // namespace texgen
