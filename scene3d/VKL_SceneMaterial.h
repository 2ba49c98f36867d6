#pragma once
#include <cstdint>

#include "scene3d/VKL_SceneRecords.h"

// A material of a scene: colours and up to ten textures (one per
// sub-material, or slot 0 alone). It owns the slots' pixel buffers.
class SceneMaterial {
 public:
  SceneMaterial();
  virtual ~SceneMaterial();
  SceneMaterial(const SceneMaterial&) = delete;
  SceneMaterial& operator=(const SceneMaterial&) = delete;

  // Number of texture table entries the material takes.
  uint32_t TextureCount() const { return multi ? subMaterialCount : 1; }

  float lineWidth = 1.0f;
  uint32_t subMaterialCount = 0;
  bool multi = false;
  float ambient[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float diffuse[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float specular[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float shininess = 0.0f;
  float opacity = 1.0f;
  int32_t width = 0;  // size of the texture decoded last
  int32_t height = 0;
  TextureSlot slots[kSlotsPerMaterial];
};
