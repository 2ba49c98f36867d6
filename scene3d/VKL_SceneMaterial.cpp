#include "scene3d/VKL_SceneMaterial.h"

SceneMaterial::SceneMaterial() {
  for (int i = 0; i < kSlotsPerMaterial; ++i) slots[i].slot = i;
}

SceneMaterial::~SceneMaterial() {
  for (TextureSlot& s : slots) delete[] s.pixels;
}
