#pragma once
#include "scene3d/VKL_Scene3D.h"

// Per-corner access to an object's faces.

struct CornerTexCoords {
  float u, v, w;
};

// Texture coordinates of corner `corner` (0-2) of face `face`; (0, 0, 0)
// when the object has no texture vertex for it.
inline CornerTexCoords TexCoordsOf(const SceneObject& object, uint32_t face, int corner) {
  const uint32_t* table = corner == 0 ? object.faceTex0 : corner == 1 ? object.faceTex1 : object.faceTex2;
  if (!table) return {0.0f, 0.0f, 0.0f};
  uint32_t t = table[face];
  if (t >= object.texVertexCount) return {0.0f, 0.0f, 0.0f};
  return {object.texU[t], object.texV[t], object.texW ? object.texW[t] : 0.0f};
}

inline const MeshVertex& VertexOf(const SceneObject& object, const MeshFace& face, int corner) {
  return object.vertices[face.vertex[corner]];
}
