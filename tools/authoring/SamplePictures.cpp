#include "tools/authoring/SamplePictures.h"

using namespace texgen;

std::vector<SlotPicture> LoadingPictures() {
  // The loading screen stretches picture 0 over the full width and a third
  // of the height: a 3:1 band.
  return {{"title", 0, Banner(384, 128, "VESK", kCoolPalette)},
          {"loading", 1, Banner(256, 64, "LOADING", kWarmPalette)}};
}

std::vector<SlotPicture> OverlayPictures(int n) {
  // Overlays are added to the frame: dark grounds with bright light.
  if (n == 1) return {{"burst", 0, Starburst(256, {0.9f, 0.7f, 1.0f}, 12)}};
  return {{"rings", 0, Rings(256, 256, kWarmPalette, 7)}};
}

std::vector<SlotPicture> ParticlePictures() {
  return {{"spark", 0, Glow(32, {1.0f, 0.8f, 0.5f}, 2.0f)},
          {"star", 1, Starburst(32, {0.8f, 0.9f, 1.0f}, 4)},
          {"soft", 2, Glow(32, {0.7f, 0.8f, 1.0f}, 1.5f)}};
}

std::vector<SlotPicture> FlarePictures() {
  return {{"glow", 0, Glow(128, {1.0f, 0.9f, 0.7f}, 2.5f)},
          {"ring", 1, Halo(128, {0.6f, 0.8f, 1.0f}, 0.7f)},
          {"star", 2, Starburst(128, {1.0f, 1.0f, 0.9f}, 8)},
          {"disc", 3, Glow(128, {0.5f, 1.0f, 0.6f}, 0.6f)},
          {"halo", 4, Halo(128, {1.0f, 0.6f, 0.8f}, 0.45f)}};
}

// The glows are drawn additively at a size the composition fixes per scene,
// several per light: a bright core in a dim, fast-falling halo keeps them
// reading as lights rather than as a white screen.
RgbImage GlowPicture(int n) {
  if (n == 1) return Dimmed(Glow(64, {1.0f, 0.85f, 0.6f}, 4.0f), 0.7f);
  return Dimmed(Starburst(64, {0.7f, 0.85f, 1.0f}, 6), 0.75f);
}
