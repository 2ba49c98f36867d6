/*
 * Draws one scene object with fixed-function GL state. DrawObject pushes the matrix and applies
 * the object's transform. It then sets material or unlit lighting, textures, sphere mapping,
 * blending, depth and bump combiners, and picks a primitive from the render type. It hands the
 * faces to DrawObjectFaces, or to the drawer stored by SetObjectFacesDrawer in the file-scope
 * facesDrawer, and then undoes that state in FinishDrawing and after the matrix pop.
 * ObjectMayTouch projects the vertices' bounding box through the same transform to decide whether
 * the object can reach a window box.
 */
#include "render/VKL_DrawObject.h"

#include <algorithm>
#include <cmath>

#include "render/VKL_Renderer.h"

#include "render/VKL_BlendModeTable.h"
#include "render/VKL_CornerArrays.h"
#include "render/VKL_DrawVariants.h"
#include "render/VKL_TextureSlots.h"
#include "render/VKL_TextureUnits.h"
#include "scene3d/VKL_Extensions.h"
#include "scene3d/VKL_Scene3D.h"

namespace {

// The transpType value that takes the blended path with depth writes off and the transparent draw
// variants, ahead of any filler type.
constexpr int kTransparent = 302;
// The orientType value for objects drawn by DrawBillboard; they skip the translation here.
constexpr int kCameraFacing = 5;

// Objects with a position, rotation or scale track hold pivot-relative
// vertices; those without tracks, or with a morph, are already in place.
void ApplyObjectTransform(const SceneObject& object) {
  bool tracked = object.posAnimated == 1 || object.rotAnimated == 1 || object.scaleAnimated == 1;
  // Morphing and camera-facing objects keep their translation out of the matrix, but rotation and
  // scale still apply to them.
  if (tracked && object.morphAnimated == 0 && object.orientType != kCameraFacing)
    gfx.Translatef(object.position[0], object.position[1], object.position[2]);
  if (object.rotAnimated == 1)
    gfx.Rotatef(object.rotation.angle, object.rotation.x, object.rotation.y, object.rotation.z);
  if (object.scaleAnimated == 1) gfx.Scalef(object.scale[0], object.scale[1], object.scale[2]);
}

// Must be paired with EndUnlit, whose PopAttrib restores the lighting bit pushed here; culling
// stays off after EndUnlit.
void BeginUnlit() {
  gfx.Disable(GL_CULL_FACE);
  gfx.PushAttrib(GL_LIGHTING_BIT);
  gfx.Disable(GL_LIGHTING);
  gfx.Disable(GL_COLOR_MATERIAL);
}

void EndUnlit() {
  gfx.Enable(GL_COLOR_MATERIAL);
  gfx.Enable(GL_LIGHTING);
  gfx.PopAttrib();
}

// Clears the stencil to 0, and then each fragment of the filled pass that passes the depth test
// writes 1, marking the object's silhouette for DrawOutlinePass.
void BeginStencilFill() {
  gfx.Enable(GL_STENCIL_TEST);
  gfx.ClearStencil(0);
  gfx.Clear(GL_STENCIL_BUFFER_BIT);
  gfx.StencilFunc(GL_ALWAYS, 1, 0xFFFFFFFFu);
  gfx.StencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
  gfx.PolygonMode(GL_FRONT, GL_FILL);
}

// Without multitexture, slot 0 binds on whatever unit is current. Filler 50 sets up both layers
// and then returns to unit 0, so later binds and texture enables go there.
void BindTextures(SceneObject& object) {
  if (!object.multitextureReady) {
    BindTextureSlot(object, 0);
  } else if (object.fillerType == 50) {
    SetupFirstLayer(object);
    SetupSecondLayer(object);
    SelectTextureUnit(GL_TEXTURE0_ARB);
  } else {
    SelectTextureUnit(GL_TEXTURE0_ARB);
    BindTextureSlot(object, 0);
  }
}

// The transparent branch leaves the depth test as it was and only stops depth writes, so blended
// faces are still hidden behind opaque ones but do not hide others.
void SetBlendAndDepth(const SceneObject& object) {
  if (object.transpType == kTransparent || object.fillerType == 40) {
    gfx.DepthMask(GL_FALSE);
    gfx.Enable(GL_BLEND);
    BlendModeTable::Apply(object.blendMode);
  } else if (object.fillerType == 50) {
    // A blendMode of -1 means the two-layer set-up chose no blending, so the opaque depth state is
    // set; any other value keeps what SetupFirstLayer and SetupSecondLayer left.
    if (object.blendMode != -1) return;  // the two-layer set-up decided
    gfx.Enable(GL_DEPTH_TEST);
    gfx.DepthMask(GL_TRUE);
    gfx.Disable(GL_BLEND);
  } else {
    gfx.Enable(GL_DEPTH_TEST);
    gfx.DepthMask(GL_TRUE);
    gfx.Disable(GL_BLEND);
  }
}

// The primitive of the render type, after the state it needs. Type 10 draws
// untextured triangles; unknown types draw nothing until a change of
// sub-material.
GLenum PrimitiveOf(const SceneObject& object) {
  // Types 2 and 10 disable texturing as a side effect; type 10 is re-enabled in FinishDrawing and
  // type 2 in DrawObject after the matrix pop.
  switch (object.renderType) {
    case 1:
      return GL_POINTS;
    case 2:
      gfx.Disable(GL_TEXTURE_2D);
      gfx.LineWidth(object.material->lineWidth);
      return GL_LINE_LOOP;
    case 10:
      gfx.Disable(GL_TEXTURE_2D);
      return GL_TRIANGLES;
    case 3:
    case 7:
    case 30:
    case 40:
      return GL_TRIANGLES;
    default:
      return kNoPrimitive;
  }
}

// Null means DrawObjectFaces is used; this is shared by every DrawObject call until
// SetObjectFacesDrawer changes it.
ObjectFacesDrawer facesDrawer = nullptr;

// Draws only where the stencil is not 1, that is outside the filled silhouette, so only the outer
// part of the 15-pixel lines shows as a rim.
void DrawOutlinePass(SceneObject& object) {
  gfx.StencilFunc(GL_NOTEQUAL, 1, 0xFFFFFFFFu);
  gfx.StencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
  gfx.LineWidth(15.0f);
  gfx.PolygonMode(GL_FRONT, GL_LINE);
  DrawOutline(object);
  // Lighting and colour material are switched back on here whatever useMaterial was, before the
  // stencil test and fill mode are restored.
  gfx.Enable(GL_COLOR_MATERIAL);
  gfx.Enable(GL_LIGHTING);
  gfx.Disable(GL_STENCIL_TEST);
  gfx.PolygonMode(GL_FRONT, GL_FILL);
}

void FinishDrawing(SceneObject& object) {
  if (object.fillerType == 41) {
    if (RegisterCombinersUsable()) gfx.Disable(GL_REGISTER_COMBINERS_NV);
    SelectTextureUnit(GL_TEXTURE0_ARB);
  }
  // The outline must come after the faces, because it reads the stencil that the filled pass
  // wrote.
  if (object.renderType == 7) DrawOutlinePass(object);
  if (!object.useMaterial) EndUnlit();
  // Each blended kind turns blending off again. Filler 40 also ends the sphere mapping that
  // DrawObject started.
  if (object.transpType == kTransparent || object.renderType == 40 || object.fillerType == 40 ||
      object.fillerType == 50 || object.fillerType == 70) {
    gfx.Disable(GL_BLEND);
    if (object.fillerType == 40) SetSphereMapping(false);
  }
  if (object.renderType == 10) gfx.Enable(GL_TEXTURE_2D);
}

}  // namespace

void DrawObject(SceneObject& object) {
  // Pushed before the hidden check so that the pop below always pairs with it, even for hidden or
  // material-less objects.
  gfx.PushMatrix();
  ApplyObjectTransform(object);
  if (!object.hidden && object.material) {
    if (object.useMaterial)
      ApplyMaterial(*object.material);
    else
      BeginUnlit();
    if (object.orientType == kCameraFacing) {
      // Camera-facing objects pop here and return early, so the cleanup after the final pop does
      // not run for them; EndUnlit undoes BeginUnlit before the billboard draws its own quads.
      gfx.PopMatrix();
      if (!object.useMaterial) EndUnlit();
      DrawBillboard(object);
      return;
    }
    // The stencil fill must be set before the faces are drawn, so that DrawOutlinePass can read
    // the silhouette afterwards.
    if (object.renderType == 7) BeginStencilFill();
    BindTextures(object);
    if (object.fillerType == 40 || object.fillerType == 30) SetSphereMapping(true);
    SetBlendAndDepth(object);
    if (object.bumpMode >= 0) SetupBumpCombiners(object);
    const GLenum primitive = PrimitiveOf(object);
    (facesDrawer ? facesDrawer : DrawObjectFaces)(object, primitive);
    FinishDrawing(object);
  }
  gfx.PopMatrix();
  // Runs even for hidden objects, so sphere mapping is off after filler types 50, 70 and 40.
  if (object.fillerType == 50 || object.fillerType == 70 || object.fillerType == 40) SetSphereMapping(false);
  // Turns off unit 1 texturing left on by the two-layer set-up, then leaves unit 0 current and
  // enabled.
  if (object.multitextureReady && object.fillerType == 50) {
    SelectTextureUnit(GL_TEXTURE1_ARB);
    gfx.Disable(GL_TEXTURE_2D);
    SelectTextureUnit(GL_TEXTURE0_ARB);
    gfx.Enable(GL_TEXTURE_2D);
  } else if (object.renderType == 2) {
    gfx.Enable(GL_TEXTURE_2D);
  }
}

// Wider than the outline's lines reach past a face, and far more than the
// matrices' rounding in GL can move a corner.
constexpr double kTouchMargin = 16.0;

// The window x and y of the corner of the vertices' bounding box selected
// by the bits of `corner`; false when it does not lie in front of the eye
// or projects to no finite point.
static bool ProjectBoxCorner(const double m[16], const GLint view[4], const float low[3], const float high[3],
                             int corner, double* x, double* y) {
  // Bit i of corner picks high or low on axis i; for example, corner 5 (binary 101) gives (high x,
  // low y, high z).
  double p[3];
  for (int i = 0; i < 3; ++i) p[i] = (corner >> i & 1) ? high[i] : low[i];
  double clip[4];
  // The matrix is column-major as GL returns it, so clip = m times (p, 1).
  for (int r = 0; r < 4; ++r) clip[r] = m[r] * p[0] + m[4 + r] * p[1] + m[8 + r] * p[2] + m[12 + r];
  // A w at or behind the eye plane has no window point. The negated test also rejects NaN.
  if (!(clip[3] > 1e-6)) return false;
  *x = view[0] + (clip[0] / clip[3] + 1.0) * 0.5 * view[2];
  *y = view[1] + (clip[1] / clip[3] + 1.0) * 0.5 * view[3];
  return std::isfinite(*x) && std::isfinite(*y);
}

bool ObjectMayTouch(const SceneObject& object, const int box[4]) {
  // Billboards turn to the camera, points and lines take any size.
  if (object.orientType == kCameraFacing || object.renderType == 1 || object.renderType == 2) return true;
  // With no vertices there is no box to test, so the object is treated as reachable.
  if (object.vertexCount == 0 || !object.vertices) return true;
  float low[3], high[3];
  // vertexCount is nonzero here, so vertex 0 can seed the box; the loop that follows revisits
  // vertex 0 without harm.
  for (int i = 0; i < 3; ++i) low[i] = high[i] = object.vertices[0].position[i];
  for (uint32_t v = 0; v < object.vertexCount; ++v)
    for (int i = 0; i < 3; ++i) {
      const float p = object.vertices[v].position[i];
      if (!std::isfinite(p)) return true;  // no box holds it
      low[i] = std::min(low[i], p);
      high[i] = std::max(high[i], p);
    }
  double modelView[16], projection[16], m[16];
  GLint view[4];
  // Applies the same transform as DrawObject, reads the matrix and pops it, so the caller's
  // modelview is left unchanged.
  gfx.PushMatrix();
  ApplyObjectTransform(object);
  gfx.GetDoublev(GL_MODELVIEW_MATRIX, modelView);
  gfx.PopMatrix();
  gfx.GetDoublev(GL_PROJECTION_MATRIX, projection);
  gfx.GetIntegerv(GL_VIEWPORT, view);
  // Builds m = projection × modelView in column-major order, with m[4c + r] as row r, column c.
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) {
      m[4 * c + r] = 0.0;
      for (int k = 0; k < 4; ++k) m[4 * c + r] += projection[4 * k + r] * modelView[4 * c + k];
    }
  double left = 0.0, right = 0.0, bottom = 0.0, top = 0.0;
  for (int corner = 0; corner < 8; ++corner) {
    double x = 0.0, y = 0.0;
    // One corner that cannot be projected makes the whole box unknown, so the object counts as
    // reachable.
    if (!ProjectBoxCorner(m, view, low, high, corner, &x, &y)) return true;
    // Corner 0 seeds the extremes, and the later corners widen them.
    left = corner == 0 ? x : std::min(left, x);
    right = corner == 0 ? x : std::max(right, x);
    bottom = corner == 0 ? y : std::min(bottom, y);
    top = corner == 0 ? y : std::max(top, y);
  }
  // The box is inclusive, hence the +1 on the right and top edges. For example, with box[0] = 100
  // and right = 80, 96 < 100 means the object cannot touch; with right = 90 it may.
  return !(right + kTouchMargin < box[0] || left - kTouchMargin > box[2] + 1 || top + kTouchMargin < box[1] ||
           bottom - kTouchMargin > box[3] + 1);
}

void DrawObjectFaces(SceneObject& object, GLenum primitive) {
  bool smooth = object.smoothShading;
  // Transparency picks the variant before the filler type does, so transparent objects never reach
  // the switch.
  if (object.transpType == kTransparent) {
    smooth ? DrawTransparentSmooth(object, primitive) : DrawTransparentFlat(object, primitive);
    return;
  }
  switch (object.fillerType) {
    case 20:
      smooth ? DrawTexturedSmooth(object, primitive) : DrawTexturedFlat(object, primitive);
      break;
    case 30:
      smooth ? DrawEnvSmooth(object, primitive) : DrawEnvColoured(object, primitive);
      break;
    case 40:
      // Flat-shaded filler 40 objects draw no faces.
      if (smooth) DrawMaterialColoured(object, primitive);
      break;
    case 41:
      DrawBump(object, primitive);
      break;
    case 50:
      DrawTwoLayer(object, primitive);
      break;
    case 70:
      DrawDetail(object, primitive);
      break;
    // Other filler types draw nothing.
    default:
      break;
  }
}

// Passing null makes DrawObject fall back to DrawObjectFaces.
void SetObjectFacesDrawer(ObjectFacesDrawer drawer) { facesDrawer = drawer; }
