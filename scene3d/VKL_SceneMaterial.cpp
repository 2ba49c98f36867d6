/*
 * Numbers each texture slot by its position and frees every slot's decoded RGB pixels on
 * destruction.
 */
#include "scene3d/VKL_SceneMaterial.h"

#include "textures/VKL_PictureLimits.h"

SceneMaterial::SceneMaterial() {
  for (int i = 0; i < kSlotsPerMaterial; ++i) slots[i].slot = i;
}

SceneMaterial::~SceneMaterial() {
  // The size given is the slot's own width x height x 3 bytes.
  for (TextureSlot& s : slots)
    DeletePicture(s.pixels, static_cast<size_t>(s.width) * static_cast<size_t>(s.height) * 3);
}
