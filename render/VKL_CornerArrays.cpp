/*
 * Builds per-corner float arrays for an object's faces, caches them, and hands them to GL as
 * client-side vertex arrays. Each SceneObject gets one CornerArrays, made on first use by
 * CornerArraysOf. It holds one array per CornerData kind, built only when asked for, plus two
 * alpha-coloured copies and one single-colour array. Every accessor first runs ForgetIfStale,
 * which frees them all once the shape version, face or vertex pointer, or face count differs from
 * what it recorded. DrawCornerPass enables the pass's arrays, draws runs of faces, disables the
 * arrays, then makes the last corner's attributes current.
 */
#include "render/VKL_CornerArrays.h"
#include "render/VKL_Renderer.h"

#include <new>

#include "render/VKL_FaceCorners.h"
#include "render/VKL_TextureSlots.h"
#include "render/VKL_TextureUnits.h"
#include "scene3d/VKL_Extensions.h"

namespace {

int Width(CornerData data) {
  // Colour kinds take 4 floats per corner (rgba) and all others 3, so kTexCoords is stored as u,
  // v, w even when a pass reads only two.
  return data == CornerData::kFirstColours || data == CornerData::kOwnColours ? 4 : 3;
}

void Copy(float* to, const float* from, int n) {
  for (int k = 0; k < n; ++k) to[k] = from[k];
}

// Fills corner c of face i of the array of `data`.
void FillCorner(const SceneObject& object, CornerData data, uint32_t i, int c, float* out) {
  const MeshFace& face = object.faces[i];
  const MeshVertex& vertex = VertexOf(object, face, c);
  switch (data) {
    case CornerData::kPositions:
      Copy(out, vertex.position, 3);
      break;
    case CornerData::kVertexNormals:
      Copy(out, vertex.normal, 3);
      break;
    case CornerData::kFaceNormals:
      Copy(out, face.normal, 3);
      break;
    case CornerData::kFirstColours:
      // Every corner of the face gets the rgb of its corner 0, so the face is one flat colour;
      // alpha is forced to 1.
      Copy(out, VertexOf(object, face, 0).color, 3);
      out[3] = 1.0f;
      break;
    case CornerData::kOwnColours:
      Copy(out, vertex.color, 4);
      break;
    case CornerData::kTexCoords: {
      CornerTexCoords t = TexCoordsOf(object, i, c);
      out[0] = t.u;
      out[1] = t.v;
      out[2] = t.w;
      break;
    }
    case CornerData::kCount:
      break;
  }
}

float* Build(const SceneObject& object, CornerData data) {
  const int width = Width(data);
  // The face count is widened to size_t before multiplying, so large meshes do not overflow in 32
  // bits; for example, 10 faces of kOwnColours need 10 * 3 * 4 = 120 floats.
  float* array = new (std::nothrow) float[static_cast<size_t>(object.faceCount) * 3 * width];
  if (!array) return nullptr;
  float* out = array;
  for (uint32_t i = 0; i < object.faceCount; ++i)
    for (int c = 0; c < 3; ++c, out += width) FillCorner(object, data, i, c, out);
  return array;
}

// Whether unit 1 gets the coordinates too: only where its entry points exist.
bool SecondUnitArrays(const CornerPass& pass) {
  // If either entry point is missing, secondUnit is ignored and only unit 0 gets coordinates.
  return pass.secondUnit && glExtensions.ClientActiveTextureARB && glExtensions.multitextureListed;
}

// The texture-coordinate array of unit 0, and of unit 1 when the pass asks.
void SetTexCoordArrays(const CornerPass& pass) {
  if (SecondUnitArrays(pass)) {
    // TexCoordPointer and the client state apply to the client-active unit, so unit 1 is set first
    // and unit 0 is made active again before its own array.
    glExtensions.ClientActiveTextureARB(GL_TEXTURE1_ARB);
    gfx.EnableClientState(GL_TEXTURE_COORD_ARRAY);
    // The stride is 3 floats because the coordinate arrays always hold u, v, w; with texSize 2 the
    // w of each triple is skipped.
    gfx.TexCoordPointer(pass.texSize, GL_FLOAT, 3 * sizeof(float), pass.texCoords);
    glExtensions.ClientActiveTextureARB(GL_TEXTURE0_ARB);
  }
  gfx.EnableClientState(GL_TEXTURE_COORD_ARRAY);
  gfx.TexCoordPointer(pass.texSize, GL_FLOAT, 3 * sizeof(float), pass.texCoords);
}

void ClearTexCoordArrays(const CornerPass& pass) {
  if (SecondUnitArrays(pass)) {
    glExtensions.ClientActiveTextureARB(GL_TEXTURE1_ARB);
    gfx.DisableClientState(GL_TEXTURE_COORD_ARRAY);
    glExtensions.ClientActiveTextureARB(GL_TEXTURE0_ARB);
  }
  gfx.DisableClientState(GL_TEXTURE_COORD_ARRAY);
}

void EnableArrays(const CornerPass& pass, const float* positions) {
  gfx.EnableClientState(GL_VERTEX_ARRAY);
  gfx.VertexPointer(3, GL_FLOAT, 0, positions);
  if (pass.colours) {
    gfx.EnableClientState(GL_COLOR_ARRAY);
    gfx.ColorPointer(4, GL_FLOAT, 0, pass.colours);
  }
  if (pass.normals) {
    gfx.EnableClientState(GL_NORMAL_ARRAY);
    gfx.NormalPointer(GL_FLOAT, 0, pass.normals);
  }
  if (pass.texCoords) SetTexCoordArrays(pass);
}

void DisableArrays(const CornerPass& pass) {
  gfx.DisableClientState(GL_VERTEX_ARRAY);
  if (pass.colours) gfx.DisableClientState(GL_COLOR_ARRAY);
  if (pass.normals) gfx.DisableClientState(GL_NORMAL_ARRAY);
  if (pass.texCoords) ClearTexCoordArrays(pass);
}

// GL leaves the current values of arrayed attributes undefined after a
// draw; later objects (a variant that sends no colour, a lit outline) use
// them, so they are set to the last corner's as immediate mode left them.
void LeaveLastCornerCurrent(const CornerPass& pass, uint32_t last) {
  // The strides match the arrays: 4 floats per colour and 3 per normal or texture coordinate; with
  // 2 faces, last is 5 and its colour starts at float 20.
  if (pass.colours) gfx.Color4fv(pass.colours + 4 * last);
  if (pass.normals) gfx.Normal3fv(pass.normals + 3 * last);
  if (!pass.texCoords) return;
  const float* t = pass.texCoords + 3 * last;
  if (pass.secondUnit) {
    MultiTexCoord(GL_TEXTURE0_ARB, t[0], t[1]);
    MultiTexCoord(GL_TEXTURE1_ARB, t[0], t[1]);
  } else if (pass.texSize == 3) {
    gfx.TexCoord3fv(t);
  } else {
    gfx.TexCoord2f(t[0], t[1]);
  }
}

// With the rasteriser off a draw leaves nothing behind (no transform
// feedback or query is used, and the arrays' last values are set after the
// draw), so the corners are not sent: their vertex work is most of the cost
// of a frame drawn unseen.
bool RasterizerOff() { return gfx.IsEnabled(GL_RASTERIZER_DISCARD) == GL_TRUE; }

void DrawFaces(GLenum primitive, uint32_t first, uint32_t end) {
  // first and end are face indices, each face being 3 corners; faces 2 to 5 give start 6 and count
  // 9.
  if (primitive == kNoPrimitive || end <= first || RasterizerOff()) return;
  gfx.DrawArrays(primitive, static_cast<GLint>(3 * first), static_cast<GLsizei>(3 * (end - first)));
}

}  // namespace

CornerArrays::~CornerArrays() {
  // Everything the object points to here was allocated by this class, so it frees all of it.
  for (float* array : arrays_) delete[] array;
  for (float* array : alphaColours_) delete[] array;
  delete[] sameColours_;
}

void CornerArrays::ForgetIfStale(const SceneObject& object) {
  // When the version, both pointers and the face count all match, every cached array still
  // describes the shape.
  if (version_ == object.shapeVersion && faces_ == object.faces && vertices_ == object.vertices &&
      faceCount_ == object.faceCount)
    return;
  for (float*& array : arrays_) {
    delete[] array;
    array = nullptr;
  }
  for (float*& array : alphaColours_) {
    delete[] array;
    array = nullptr;
  }
  delete[] sameColours_;
  sameColours_ = nullptr;
  version_ = object.shapeVersion;
  faces_ = object.faces;
  vertices_ = object.vertices;
  faceCount_ = object.faceCount;
}

const float* CornerArrays::Get(const SceneObject& object, CornerData data) {
  ForgetIfStale(object);
  // A reference into the cache, so a built array is kept; a failed build stays null and is tried
  // again on the next call.
  float*& array = arrays_[static_cast<int>(data)];
  if (!array) array = Build(object, data);
  return array;
}

const float* CornerArrays::ColoursWithAlpha(const SceneObject& object, int slot, float alpha) {
  const float* own = Get(object, CornerData::kOwnColours);
  float*& array = alphaColours_[slot];
  // A cached array is reused only for exactly the same alpha; otherwise it is refilled in place,
  // which works because a change of face count has already freed it.
  if (array && alphas_[slot] == alpha) return array;
  if (!own) return nullptr;
  const size_t corners = static_cast<size_t>(object.faceCount) * 3;
  if (!array) array = new (std::nothrow) float[corners * 4];
  if (!array) return nullptr;
  for (size_t k = 0; k < corners; ++k) {
    Copy(array + 4 * k, own + 4 * k, 3);
    array[4 * k + 3] = alpha;
  }
  alphas_[slot] = alpha;
  return array;
}

const float* CornerArrays::SameColour(const SceneObject& object, const float colour[4]) {
  ForgetIfStale(object);
  // It is a hit only when the array exists and all four components equal the stored colour.
  bool same = sameColours_ != nullptr;
  for (int k = 0; k < 4 && same; ++k) same = sameColour_[k] == colour[k];
  if (same) return sameColours_;
  const size_t corners = static_cast<size_t>(object.faceCount) * 3;
  if (!sameColours_) sameColours_ = new (std::nothrow) float[corners * 4];
  if (!sameColours_) return nullptr;
  for (size_t k = 0; k < corners; ++k) Copy(sameColours_ + 4 * k, colour, 4);
  // The colour is recorded only after the fill, so a failed allocation never leaves a matching
  // entry.
  Copy(sameColour_, colour, 4);
  return sameColours_;
}

CornerArrays* CornerArraysOf(SceneObject& object) {
  // The object owns the result through cornerArrays; later calls return the same one.
  if (!object.cornerArrays) object.cornerArrays = new (std::nothrow) CornerArrays;
  return object.cornerArrays;
}

const float* CornerDataOf(SceneObject& object, CornerData data) {
  CornerArrays* arrays = CornerArraysOf(object);
  return arrays ? arrays->Get(object, data) : nullptr;
}

const float* SameColourOf(SceneObject& object, float r, float g, float b, float a) {
  CornerArrays* arrays = CornerArraysOf(object);
  const float colour[4] = {r, g, b, a};
  return arrays ? arrays->SameColour(object, colour) : nullptr;
}

void DrawCornerPass(SceneObject& object, const CornerPass& pass, GLenum primitive, Batching batching) {
  if (object.faceCount == 0) return;
  const float* positions = CornerDataOf(object, CornerData::kPositions);
  if (!positions) return;
  EnableArrays(pass, positions);
  uint32_t current = 0;
  uint32_t first = 0;
  // With kNone the loop is skipped and all faces go in one draw. For example, sub-materials
  // 0,0,3,3,1 draw faces 0–1 as `primitive`, then bind slot 3 for faces 2–3 and slot 1 for face 4,
  // both as GL_TRIANGLES.
  for (uint32_t i = 0; i < object.faceCount && batching != Batching::kNone; ++i) {
    if (object.faces[i].subMaterial == current) continue;
    DrawFaces(primitive, first, i);
    first = i;
    primitive = GL_TRIANGLES;
    current = object.faces[i].subMaterial;
    if (batching == Batching::kSubMaterialUnit0) SelectTextureUnit(GL_TEXTURE0_ARB);
    // Only the low 8 bits select the slot, so id 259 binds slot 3.
    BindTextureSlot(object, static_cast<int>(current & 255u));
  }
  DrawFaces(primitive, first, object.faceCount);
  DisableArrays(pass);
  // This runs after the arrays are disabled, since drawing leaves their current values undefined;
  // the early return on zero faces keeps 3 * faceCount - 1 from wrapping.
  LeaveLastCornerCurrent(pass, 3 * object.faceCount - 1);
}

void DrawCornerLines(SceneObject& object) {
  if (object.faceCount == 0) return;
  const float* positions = CornerDataOf(object, CornerData::kPositions);
  if (!positions) return;
  gfx.EnableClientState(GL_VERTEX_ARRAY);
  gfx.VertexPointer(3, GL_FLOAT, 0, positions);
  // The 3-per-face corner stream is read as GL_LINES, joining corners in consecutive pairs.
  if (!RasterizerOff()) gfx.DrawArrays(GL_LINES, 0, static_cast<GLsizei>(3 * object.faceCount));
  gfx.DisableClientState(GL_VERTEX_ARRAY);
}
