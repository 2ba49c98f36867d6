#pragma once
// The sample show's 2D pictures: the loading band, the two full-screen
// overlays, the particle sprites, the lens-flare set and the two light
// glows.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/authoring/ProceduralTextures.h"

struct SlotPicture {
  std::string name;
  uint8_t slot;
  texgen::RgbImage image;
};

std::vector<SlotPicture> LoadingPictures();       // load.v2d: the title band, then a second picture
std::vector<SlotPicture> OverlayPictures(int n);  // gr1.v2d (n = 1), gr2.v2d (n = 2): one picture each
std::vector<SlotPicture> ParticlePictures();      // part2.v2d: three 32 x 32 sprites
std::vector<SlotPicture> FlarePictures();         // Lens.v2d: five 128 x 128 pictures in slots 0-4
texgen::RgbImage GlowPicture(int n);              // raw.dat (n = 1), raw2.dat (n = 2)
