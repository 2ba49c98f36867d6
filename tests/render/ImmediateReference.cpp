/*
 * Draws an object's faces one GL call per corner attribute, as a reference for the pixels the
 * array path must match. DrawFacesImmediately chooses a Sends record (which colour, normal and
 * texture coordinates go with each corner) from the transparency type, then the filler type. Pass
 * walks every face through SendFace. In a batched pass it shares its `open` flag with a Batch,
 * which closes and reopens triangles wherever the sub-material changes. TwoLayer and Detail can
 * add a second, blended pass bound to the slot at matRange, and they leave the depth state reset
 * afterwards.
 */
#include "render/ImmediateReference.h"

#include "render/VKL_BlendModeTable.h"
#include "render/VKL_CornerArrays.h"
#include "render/VKL_FaceCorners.h"
#include "render/VKL_TextureSlots.h"
#include "render/VKL_TextureUnits.h"
#include "render/VKL_Renderer.h"

namespace {

// With kNoPrimitive nothing is begun and `open` stays false, so only a batched pass's first
// sub-material change opens a primitive.
void Begin(GLenum primitive, bool* open) {
  *open = primitive != kNoPrimitive;
  if (*open) gfx.Begin(primitive);
}

// Ends the primitive at each change of sub-material and begins triangles
// with the face's slot.
class Batch {
 public:
  Batch(const SceneObject& object, bool* open, bool unit0 = false) : object_(object), open_(open), unit0_(unit0) {}
  void Before(const MeshFace& face) {
    // The last sub-material starts at 0, so faces on sub-material 0 go into whatever primitive is
    // already open, without binding a slot.
    if (face.subMaterial == current_) return;
    // Binding a texture between glBegin and glEnd is a GL error, so the open primitive is closed
    // first.
    if (*open_) gfx.End();
    current_ = face.subMaterial;
    if (unit0_) SelectTextureUnit(GL_TEXTURE0_ARB);
    // The id is taken modulo 256: 256 binds slot 0 again and 257 binds slot 1.
    BindTextureSlot(object_, static_cast<int>(current_ & 255u));
    gfx.Begin(GL_TRIANGLES);
    *open_ = true;
  }

 private:
  const SceneObject& object_;
  bool* open_;
  bool unit0_;
  uint32_t current_ = 0;
};

// kFirst repeats the face's first corner's RGB at alpha 1 on all three corners. kNone sends
// nothing, so the corners inherit GL's current colour.
enum class Colour { kNone, kFirst, kOwn, kOwnWithAlpha, kConstant };
enum class Normal { kVertex, kFace };
enum class Tex { kNone, kUV, kUVW, kTwoUnits };

struct Sends {
  Colour colour;
  Normal normal;
  Tex tex;
  float alpha = 1.0f;              // kOwnWithAlpha
  float constant[4] = {1, 1, 1, 1};  // kConstant
};

void SendFace(const SceneObject& object, uint32_t i, const Sends& s) {
  const MeshFace& face = object.faces[i];
  const float* first = VertexOf(object, face, 0).color;
  // A face normal is sent once, ahead of all three corners.
  if (s.normal == Normal::kFace) gfx.Normal3fv(face.normal);
  for (int c = 0; c < 3; ++c) {
    const MeshVertex& vertex = VertexOf(object, face, c);
    CornerTexCoords t = TexCoordsOf(object, i, c);
    if (s.colour == Colour::kFirst) gfx.Color4f(first[0], first[1], first[2], 1.0f);
    if (s.colour == Colour::kOwn) gfx.Color4fv(vertex.color);
    if (s.colour == Colour::kOwnWithAlpha) gfx.Color4f(vertex.color[0], vertex.color[1], vertex.color[2], s.alpha);
    if (s.colour == Colour::kConstant) gfx.Color4fv(s.constant);
    if (s.normal == Normal::kVertex) gfx.Normal3fv(vertex.normal);
    if (s.tex == Tex::kUV) gfx.TexCoord2f(t.u, t.v);
    if (s.tex == Tex::kUVW) {
      const float uvw[3] = {t.u, t.v, t.w};
      gfx.TexCoord3fv(uvw);
    }
    if (s.tex == Tex::kTwoUnits) {
      MultiTexCoord(GL_TEXTURE0_ARB, t.u, t.v);
      MultiTexCoord(GL_TEXTURE1_ARB, t.u, t.v);
    }
    // The vertex goes last because glVertex emits the corner with whatever attributes are current
    // at that moment.
    gfx.Vertex3fv(vertex.position);
  }
}

// One pass in its own primitive; batched passes restart at sub-materials.
void Pass(const SceneObject& object, GLenum primitive, const Sends& s, bool batched, bool unit0 = false) {
  bool open = false;
  Begin(primitive, &open);
  Batch batch(object, &open, unit0);
  for (uint32_t i = 0; i < object.faceCount; ++i) {
    if (batched) batch.Before(object.faces[i]);
    SendFace(object, i, s);
  }
  if (open) gfx.End();
}

// The caller chooses the blend function after this, so the bound slot, the sphere mapping and
// blending are all in place before the second pass.
void SecondLayer(const SceneObject& object) {
  BindTextureSlot(object, object.matRange);
  SetSphereMapping(true);
  gfx.Enable(GL_BLEND);
}

// With multitexture ready there is a single batched pass, with bindings directed to unit 0. It
// returns before the depth function is reset.
void TwoLayer(SceneObject& o, GLenum primitive) {
  if (o.multitextureReady) {
    Pass(o, primitive, {Colour::kOwnWithAlpha, Normal::kVertex, Tex::kTwoUnits, o.layerAlpha0}, true, true);
    return;
  }
  Pass(o, primitive, {Colour::kNone, Normal::kVertex, Tex::kUV}, true);
  if (o.material->multi) {
    // LEQUAL lets the second pass cover the first, because its fragments land at equal depth.
    gfx.DepthFunc(GL_LEQUAL);
    SecondLayer(o);
    // A detailBlend value other than 51, 52 or 53 leaves the blend function as it was.
    if (o.detailBlend == 51) gfx.BlendFunc(GL_SRC_ALPHA, GL_ONE);
    if (o.detailBlend == 52) gfx.BlendFunc(GL_SRC_COLOR, GL_DST_COLOR);
    if (o.detailBlend == 53) gfx.BlendFunc(GL_ONE_MINUS_SRC_ALPHA, GL_DST_ALPHA);
    Pass(o, GL_TRIANGLES, {Colour::kOwnWithAlpha, Normal::kVertex, Tex::kUV, o.detailAlpha}, false);
  }
  gfx.DepthFunc(GL_LESS);
}

// The depth test, depth writes and LESS are restored on every call, whether or not a second pass
// was drawn.
void Detail(SceneObject& o, GLenum primitive) {
  Pass(o, primitive, {Colour::kOwnWithAlpha, Normal::kVertex, Tex::kUV, o.layerAlpha0}, true);
  if (o.material->multi) {
    gfx.Disable(GL_DEPTH_TEST);
    gfx.DepthMask(GL_FALSE);
    gfx.Disable(GL_ALPHA_TEST);
    SecondLayer(o);
    BlendModeTable::Apply(o.secondBlendMode);
    Pass(o, GL_TRIANGLES, {Colour::kOwnWithAlpha, Normal::kVertex, Tex::kUV, o.layerAlpha1}, false);
  }
  gfx.Enable(GL_DEPTH_TEST);
  gfx.DepthMask(GL_TRUE);
  gfx.DepthFunc(GL_LESS);
}

Sends Constant(Normal normal, Tex tex, float r, float g, float b, float a) {
  Sends s{Colour::kConstant, normal, tex};
  s.constant[0] = r;
  s.constant[1] = g;
  s.constant[2] = b;
  s.constant[3] = a;
  return s;
}

}  // namespace

void DrawFacesImmediately(SceneObject& o, GLenum primitive) {
  const SceneMaterial& m = *o.material;
  const bool smooth = o.smoothShading;
  // Type 302 overrides the filler type. Smooth sends the ambient RGB with opacity as alpha; flat
  // sends each corner's own RGBA.
  if (o.transpType == 302) {
    if (smooth)
      Pass(o, primitive, Constant(Normal::kFace, Tex::kUV, m.ambient[0], m.ambient[1], m.ambient[2], m.opacity), false);
    else
      Pass(o, primitive, {Colour::kOwn, Normal::kFace, Tex::kUV}, false);
    return;
  }
  const float* light = o.bumpLightVector;
  switch (o.fillerType) {
    // Smooth sends vertex normals with 2D coordinates; flat sends face normals with 3D
    // coordinates.
    case 20:
      Pass(o, primitive, {Colour::kFirst, smooth ? Normal::kVertex : Normal::kFace, smooth ? Tex::kUV : Tex::kUVW},
           true);
      break;
    case 30:
      Pass(o, primitive, {smooth ? Colour::kNone : Colour::kFirst, Normal::kVertex, Tex::kNone}, false);
      break;
    // The ambient values are truncated to whole numbers, so 0.8 gives 0 and 1.0 stays 1. A flat
    // object sends no faces.
    case 40:
      if (smooth)
        Pass(o, primitive,
             Constant(Normal::kVertex, Tex::kNone, static_cast<float>(static_cast<int>(m.ambient[0])),
                      static_cast<float>(static_cast<int>(m.ambient[1])),
                      static_cast<float>(static_cast<int>(m.ambient[2])), m.opacity),
             false);
      break;
    case 41:
      // The stored bump light vector becomes the colour of every corner.
      Pass(o, primitive, Constant(Normal::kVertex, Tex::kTwoUnits, light[0], light[1], light[2], 1.0f), true);
      break;
    case 50:
      TwoLayer(o, primitive);
      break;
    case 70:
      Detail(o, primitive);
      break;
    default:
      break;
  }
}
