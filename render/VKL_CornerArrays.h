#pragma once
// An object's triangles as vertex arrays: one entry per face corner (corner
// c of face i at 3i + c), handed to GL with glDrawArrays. The arrays are
// built when first drawn and again after the object's shape changes
// (SceneObject::ShapeChanged); between changes a frame only draws them.
#include "platform/VKL_GL.h"

#include <cstdint>

#include "scene3d/VKL_Scene3D.h"

// What a corner array holds: 3 floats per corner, 4 for the colours.
enum class CornerData {
  kPositions,
  kVertexNormals,
  kFaceNormals,
  kFirstColours,  // the rgb of the face's first vertex, alpha 1
  kOwnColours,    // the corner vertex's own rgba
  kTexCoords,     // u, v, w
  kCount
};

class CornerArrays {
 public:
  CornerArrays() = default;
  ~CornerArrays();
  CornerArrays(const CornerArrays&) = delete;
  CornerArrays& operator=(const CornerArrays&) = delete;

  // The array for the object's current shape; null when memory ran out.
  const float* Get(const SceneObject& object, CornerData data);
  // Each corner vertex's rgb with the given alpha; two are kept (slot 0
  // and 1) for objects whose two passes use different alphas.
  const float* ColoursWithAlpha(const SceneObject& object, int slot, float alpha);
  // One colour at every corner. Sent per corner rather than once, as GL
  // lights a per-vertex colour with other rounding than a constant one.
  const float* SameColour(const SceneObject& object, const float colour[4]);

 private:
  void ForgetIfStale(const SceneObject& object);

  float* arrays_[static_cast<int>(CornerData::kCount)] = {};
  float* alphaColours_[2] = {};
  float alphas_[2] = {};
  float* sameColours_ = nullptr;
  float sameColour_[4] = {};
  uint32_t version_ = 0;
  const MeshFace* faces_ = nullptr;
  const MeshVertex* vertices_ = nullptr;
  uint32_t faceCount_ = 0;
};

// Marks "no primitive": the faces before the first change of sub-material
// are not drawn (a render type that begins no primitive).
constexpr GLenum kNoPrimitive = ~0u;

// Which arrays one pass over the faces feeds to GL.
struct CornerPass {
  const float* colours = nullptr;  // 4 per corner; null sends no colour array
  const float* normals = nullptr;
  const float* texCoords = nullptr;
  int texSize = 2;          // 2 (u, v) or 3 (u, v, w)
  bool secondUnit = false;  // the same coordinates on texture unit 1 as well
};

enum class Batching {
  kNone,
  kSubMaterial,       // bind slot (id AND 255) at each change of sub-material
  kSubMaterialUnit0,  // the same, making unit 0 active before each bind
};

// The object's arrays, made on first use; null when memory ran out.
CornerArrays* CornerArraysOf(SceneObject& object);
// One array of the object (CornerArrays::Get); null when memory ran out.
const float* CornerDataOf(SceneObject& object, CornerData data);
// The colour (r, g, b, a) at every corner (CornerArrays::SameColour).
const float* SameColourOf(SceneObject& object, float r, float g, float b, float a);

// Draws every face with the arrays of `pass`. With batching, the faces up to
// the first change of sub-material are drawn as `primitive` and those after
// as GL_TRIANGLES, binding each new sub-material's slot; without, all faces
// are drawn as `primitive`. Afterwards the last corner's colour, normal and
// texture coordinates are the current ones, as if sent one by one.
void DrawCornerPass(SceneObject& object, const CornerPass& pass, GLenum primitive, Batching batching);

// The positions of every corner as one GL_LINES stream.
void DrawCornerLines(SceneObject& object);
