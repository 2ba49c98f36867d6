/*
 * Frees an object's arrays, matches names for lookups and binds a material. Binding recolours the
 * vertices and marks the shape changed.
 */
#include "scene3d/VKL_SceneObject.h"

#include <cstring>

#include "fx2d/VKL_FastTrigo.h"
#include "render/VKL_CornerArrays.h"
#include "scene3d/VKL_SceneMaterial.h"

SceneObject::SceneObject() = default;

SceneObject::~SceneObject() {
  delete[] morphSteps;
  delete[] morphMoving;
  delete[] vertices;
  delete[] baseVertices;
  delete[] sourceVertices;
  delete[] faces;
  delete[] texU;
  delete[] texV;
  delete[] texW;
  delete[] faceTex0;
  delete[] faceTex1;
  delete[] faceTex2;
  delete[] keys;
  delete[] morphBlocks;
  delete deformWave;
  delete[] harmField;
  delete cornerArrays;
}

bool SceneObject::HasName(const char* text) const { return std::strcmp(name, text) == 0; }

// Compares only the first 8 characters. For example, the name "CUBE_A_1" matches the text
// "CUBE_A_12".
bool SceneObject::MatchesName(const char* text) const { return std::strncmp(name, text, 8) == 0; }

void SceneObject::BindMaterial(SceneMaterial* bound) {
  material = bound;
  if (!bound) return;
  // Vertex alpha is always 1 here; the material's opacity is not applied.
  for (uint32_t i = 0; i < vertexCount; ++i) {
    float* c = vertices[i].color;
    c[0] = bound->diffuse[0];
    c[1] = bound->diffuse[1];
    c[2] = bound->diffuse[2];
    c[3] = 1.0f;
  }
  // Without sub-materials every face uses slot 0, the material's only texture entry.
  if (!bound->multi)
    for (uint32_t i = 0; i < faceCount; ++i) faces[i].subMaterial = 0;
  ShapeChanged();
}
