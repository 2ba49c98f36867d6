#pragma once
// Scenes and objects built in memory for the animation and property tests.
#include <cstring>
#include <initializer_list>

#include "scene3d/VKL_Scene3D.h"

// Gives the object vertexCount vertices (working and base) and faceCount
// faces; face f uses vertices 3f, 3f + 1 and 3f + 2 (modulo vertexCount).
inline void MakeMesh(SceneObject& o, uint32_t vertexCount, uint32_t faceCount) {
  o.vertexCount = vertexCount;
  o.faceCount = faceCount;
  o.vertices = new MeshVertex[vertexCount];
  o.baseVertices = new MeshVertex[vertexCount];
  o.faces = new MeshFace[faceCount];
  for (uint32_t f = 0; f < faceCount; ++f)
    for (uint32_t c = 0; c < 3; ++c) o.faces[f].vertex[c] = (3 * f + c) % vertexCount;
}

inline void SetPosition(MeshVertex& v, float x, float y, float z) {
  v.position[0] = x;
  v.position[1] = y;
  v.position[2] = z;
}

// Named objects with meshes of vertexCount vertices and one face, drawn in
// index order.
inline void AddObjects(Scene3D& scene, std::initializer_list<const char*> names, uint32_t vertexCount = 3) {
  scene.objectCount = static_cast<uint32_t>(names.size());
  scene.objects = new SceneObject[names.size()];
  scene.drawOrder = new uint32_t[names.size()];
  uint32_t i = 0;
  for (const char* n : names) {
    SceneObject& o = scene.objects[i];
    std::strncpy(o.name, n, sizeof o.name - 1);
    MakeMesh(o, vertexCount, 1);
    scene.drawOrder[i] = i;
    ++i;
  }
}

// A key array of the size a loaded object gets for a scene of frameCount frames.
inline void MakeKeys(SceneObject& o, int32_t frameCount) { o.keys = new FrameKey[frameCount + 3]; }
