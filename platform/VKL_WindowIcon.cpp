/*
 * Draws a 32x32 ARGB icon in code and hands it to SDL for the window.
 */
#include "platform/VKL_WindowIcon.h"

#include <SDL2/SDL.h>

#include <cmath>
#include <cstdint>

void SetProgramIcon(SDL_Window* window) {
  constexpr int kSize = 32;
  static uint32_t pixels[kSize * kSize];
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const float dx = x - 15.5f;
      const float dy = y - 15.5f;
      // The distance from a ring of radius 10 around the centre (15.5, 15.5). Glow falls linearly
      // from 1 on the ring to 0 at 5 pixels off: a pixel 12.5 away has ring 2.5 and glow 0.5.
      const float ring = std::fabs(std::sqrt(dx * dx + dy * dy) - 10.0f);
      const float glow = ring < 5.0f ? 1.0f - ring / 5.0f : 0.0f;
      const uint32_t alpha = static_cast<uint32_t>(255 * glow);
      const uint32_t red = static_cast<uint32_t>(90 + 165 * glow * glow);
      const uint32_t green = static_cast<uint32_t>(140 + 100 * glow);
      pixels[y * kSize + x] = (alpha << 24) | (red << 16) | (green << 8) | 255u;
    }
  }
  SDL_Surface* icon = SDL_CreateRGBSurfaceFrom(pixels, kSize, kSize, 32, kSize * 4, 0x00FF0000, 0x0000FF00,
                                               0x000000FF, 0xFF000000);
  if (!icon) return;
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}
