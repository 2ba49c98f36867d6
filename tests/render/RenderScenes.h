#pragma once
// Small scenes built in memory for the render tests: one camera at (0, 0, 10)
// looking at the origin with a 90-degree field of view, so on a 64 x 64
// viewport one unit at depth 0 spans 3.2 pixels and the origin is pixel 32.
#include "platform/VKL_GL.h"

#include <array>
#include <vector>

#include "scene3d/VKL_Scene3D.h"

// A square of side 2 x half centred on (cx, cy) at depth z, facing the
// camera, drawn as two faces with the given sub-material id.
struct Square {
  float cx, cy, z, half;
  uint32_t subMaterial = 0;
};

// Sets up `count` cameras (all at (0, 0, 10) looking at the origin), the
// up vector and an aspect ratio of 1.
void AddCameras(Scene3D& scene, uint32_t count);
// Adds one object per entry, each with its own material (no sub-materials,
// white diffuse) and made of the given squares; vertex colours white, unlit
// (useMaterial false) so colours reach the pixels unchanged. Draw order is
// the index order.
void AddObjects(Scene3D& scene, const std::vector<std::vector<Square>>& objects);
// Adds `count` lights at (0, 0, 10), white, in use but switched off.
void AddLights(Scene3D& scene, uint32_t count);
// Sets every vertex colour of the object.
void SetVertexColours(SceneObject& object, float r, float g, float b, float a);
// Creates a 1 x 1 texture of the given colour as entry `entry` of the
// scene's texture table and points slot `slot` of the material at it.
void AddSolidTexture(Scene3D& scene, SceneMaterial& material, int slot, uint32_t entry, std::array<uint8_t, 3> rgb);
