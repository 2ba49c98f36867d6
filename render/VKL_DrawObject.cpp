#include "render/VKL_DrawObject.h"

#include "platform/VKL_GL.h"

#include "render/VKL_BlendModeTable.h"
#include "render/VKL_CornerArrays.h"
#include "render/VKL_DrawVariants.h"
#include "render/VKL_TextureSlots.h"
#include "render/VKL_TextureUnits.h"
#include "scene3d/VKL_Extensions.h"
#include "scene3d/VKL_Scene3D.h"

namespace {

constexpr int kTransparent = 302;
constexpr int kCameraFacing = 5;

// Objects with a position, rotation or scale track hold pivot-relative
// vertices; those without tracks, or with a morph, are already in place.
void ApplyObjectTransform(const SceneObject& object) {
  bool tracked = object.posAnimated == 1 || object.rotAnimated == 1 || object.scaleAnimated == 1;
  if (tracked && object.morphAnimated == 0 && object.orientType != kCameraFacing)
    glTranslatef(object.position[0], object.position[1], object.position[2]);
  if (object.rotAnimated == 1)
    glRotatef(object.rotation.angle, object.rotation.x, object.rotation.y, object.rotation.z);
  if (object.scaleAnimated == 1) glScalef(object.scale[0], object.scale[1], object.scale[2]);
}

void BeginUnlit() {
  glDisable(GL_CULL_FACE);
  glPushAttrib(GL_LIGHTING_BIT);
  glDisable(GL_LIGHTING);
  glDisable(GL_COLOR_MATERIAL);
}

void EndUnlit() {
  glEnable(GL_COLOR_MATERIAL);
  glEnable(GL_LIGHTING);
  glPopAttrib();
}

void BeginStencilFill() {
  glEnable(GL_STENCIL_TEST);
  glClearStencil(0);
  glClear(GL_STENCIL_BUFFER_BIT);
  glStencilFunc(GL_ALWAYS, 1, 0xFFFFFFFFu);
  glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
  glPolygonMode(GL_FRONT, GL_FILL);
}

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

void SetBlendAndDepth(const SceneObject& object) {
  if (object.transpType == kTransparent || object.fillerType == 40) {
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    BlendModeTable::Apply(object.blendMode);
  } else if (object.fillerType == 50) {
    if (object.blendMode != -1) return;  // the two-layer set-up decided
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  } else {
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
}

// The primitive of the render type, after the state it needs. Type 10 draws
// untextured triangles; unknown types draw nothing until a change of
// sub-material.
GLenum PrimitiveOf(const SceneObject& object) {
  switch (object.renderType) {
    case 1:
      return GL_POINTS;
    case 2:
      glDisable(GL_TEXTURE_2D);
      glLineWidth(object.material->lineWidth);
      return GL_LINE_LOOP;
    case 10:
      glDisable(GL_TEXTURE_2D);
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

ObjectFacesDrawer facesDrawer = nullptr;

void DrawOutlinePass(SceneObject& object) {
  glStencilFunc(GL_NOTEQUAL, 1, 0xFFFFFFFFu);
  glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
  glLineWidth(15.0f);
  glPolygonMode(GL_FRONT, GL_LINE);
  DrawOutline(object);
  glEnable(GL_COLOR_MATERIAL);
  glEnable(GL_LIGHTING);
  glDisable(GL_STENCIL_TEST);
  glPolygonMode(GL_FRONT, GL_FILL);
}

void FinishDrawing(SceneObject& object) {
  if (object.fillerType == 41) {
    if (RegisterCombinersUsable()) glDisable(GL_REGISTER_COMBINERS_NV);
    SelectTextureUnit(GL_TEXTURE0_ARB);
  }
  if (object.renderType == 7) DrawOutlinePass(object);
  if (!object.useMaterial) EndUnlit();
  if (object.transpType == kTransparent || object.renderType == 40 || object.fillerType == 40 ||
      object.fillerType == 50 || object.fillerType == 70) {
    glDisable(GL_BLEND);
    if (object.fillerType == 40) SetSphereMapping(false);
  }
  if (object.renderType == 10) glEnable(GL_TEXTURE_2D);
}

}  // namespace

void DrawObject(SceneObject& object) {
  glPushMatrix();
  ApplyObjectTransform(object);
  if (!object.hidden && object.material) {
    if (object.useMaterial)
      ApplyMaterial(*object.material);
    else
      BeginUnlit();
    if (object.orientType == kCameraFacing) {
      glPopMatrix();
      if (!object.useMaterial) EndUnlit();
      DrawBillboard(object);
      return;
    }
    if (object.renderType == 7) BeginStencilFill();
    BindTextures(object);
    if (object.fillerType == 40 || object.fillerType == 30) SetSphereMapping(true);
    SetBlendAndDepth(object);
    if (object.bumpMode >= 0) SetupBumpCombiners(object);
    const GLenum primitive = PrimitiveOf(object);
    (facesDrawer ? facesDrawer : DrawObjectFaces)(object, primitive);
    FinishDrawing(object);
  }
  glPopMatrix();
  if (object.fillerType == 50 || object.fillerType == 70 || object.fillerType == 40) SetSphereMapping(false);
  if (object.multitextureReady && object.fillerType == 50) {
    SelectTextureUnit(GL_TEXTURE1_ARB);
    glDisable(GL_TEXTURE_2D);
    SelectTextureUnit(GL_TEXTURE0_ARB);
    glEnable(GL_TEXTURE_2D);
  } else if (object.renderType == 2) {
    glEnable(GL_TEXTURE_2D);
  }
}

void DrawObjectFaces(SceneObject& object, GLenum primitive) {
  bool smooth = object.smoothShading;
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
    default:
      break;
  }
}

void SetObjectFacesDrawer(ObjectFacesDrawer drawer) { facesDrawer = drawer; }
