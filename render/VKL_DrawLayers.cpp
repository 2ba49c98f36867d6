// Two texture layers: the two-layer variant (two texture units, or a second
// blended sphere-mapped pass without them) and the detail variant.
#include <GL/gl.h>

#include "render/VKL_BlendModeTable.h"
#include "render/VKL_DrawVariants.h"
#include "render/VKL_FaceCorners.h"
#include "render/VKL_TextureUnits.h"

namespace {

constexpr GLenum kEmbossConstant = 0x855E;  // GL_EMBOSS_CONSTANT_NV

// Whether a pass sends each corner's colour, and with which alpha.
struct PassColour {
  bool send;
  float alpha;
};

void SendCorners(const SceneObject& object, uint32_t i, const MeshFace& face, PassColour colour) {
  for (int c = 0; c < 3; ++c) {
    const MeshVertex& vertex = VertexOf(object, face, c);
    CornerTexCoords t = TexCoordsOf(object, i, c);
    if (colour.send) glColor4f(vertex.color[0], vertex.color[1], vertex.color[2], colour.alpha);
    glNormal3fv(vertex.normal);
    glTexCoord2d(t.u, t.v);
    glVertex3fv(vertex.position);
  }
}

void DrawBatchedPass(const SceneObject& object, PassColour colour) {
  SubMaterialBatch batch(object);
  for (uint32_t i = 0; i < object.faceCount; ++i) {
    batch.Before(object.faces[i]);
    SendCorners(object, i, object.faces[i], colour);
  }
}

void DrawPlainPass(const SceneObject& object, PassColour colour) {
  for (uint32_t i = 0; i < object.faceCount; ++i) SendCorners(object, i, object.faces[i], colour);
}

// Texture and blending of the sphere-mapped second layer (slot matRange).
void SetSecondLayerPass(const SceneObject& object) {
  BindTextureSlot(object, object.matRange);
  SetSphereMapping(true);
  glEnable(GL_BLEND);
}

void SetDetailBlend(uint8_t detailBlend) {
  if (detailBlend == 51) glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  if (detailBlend == 52) glBlendFunc(GL_SRC_COLOR, GL_DST_COLOR);
  if (detailBlend == 53) glBlendFunc(GL_ONE_MINUS_SRC_ALPHA, GL_DST_ALPHA);
}

void DrawTwoUnits(const SceneObject& object) {
  SubMaterialBatch batch(object, true);
  for (uint32_t i = 0; i < object.faceCount; ++i) {
    const MeshFace& face = object.faces[i];
    batch.Before(face);
    for (int c = 0; c < 3; ++c) {
      const MeshVertex& vertex = VertexOf(object, face, c);
      CornerTexCoords t = TexCoordsOf(object, i, c);
      glColor4f(vertex.color[0], vertex.color[1], vertex.color[2], object.layerAlpha0);
      glNormal3fv(vertex.normal);
      MultiTexCoord(GL_TEXTURE0_ARB, t.u, t.v);
      MultiTexCoord(GL_TEXTURE1_ARB, t.u, t.v);
      glVertex3fv(vertex.position);
    }
  }
}

}  // namespace

void SetupFirstLayer(const SceneObject& object) {
  glEnable(GL_TEXTURE_2D);
  SelectTextureUnit(GL_TEXTURE0_ARB);
  BindTextureSlot(object, 0);
  if (object.blendMode < 0) {
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    return;
  }
  glDepthMask(GL_FALSE);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  BlendModeTable::Apply(object.blendMode);
}

// Unit 1 multiplies unit 0's result by slot matRange; the blend function is
// not per unit, so a second blend mode replaces the first layer's.
void SetupSecondLayer(const SceneObject& object) {
  SelectTextureUnit(GL_TEXTURE1_ARB);
  BindTextureSlot(object, object.matRange);
  glEnable(GL_TEXTURE_2D);
  if (object.secondBlendMode > -1) {
    glEnable(GL_BLEND);
    BlendModeTable::Apply(object.secondBlendMode);
  }
  switch (object.effect0) {
    case 0:
      SetSphereMapping(true);
      break;
    case 1:
      SetSphereMapping(true);
      if (TexgenEmbossListed()) {
        glTexGenf(GL_S, kEmbossConstant, 45.0f);
        glTexGenf(GL_T, kEmbossConstant, 10.0f);
      }
      break;
    case 2:
      SetSphereMapping(false);
      break;
    default:
      break;
  }
}

void DrawTwoLayer(const SceneObject& object) {
  if (object.multitextureReady) {
    DrawTwoUnits(object);
    return;
  }
  DrawBatchedPass(object, {false, 0.0f});
  if (object.material->multi) {
    glEnd();
    glDepthFunc(GL_LEQUAL);
    SetSecondLayerPass(object);
    SetDetailBlend(object.detailBlend);
    glBegin(GL_TRIANGLES);
    DrawPlainPass(object, {true, object.detailAlpha});
  }
  glDepthFunc(GL_LESS);
}

void DrawDetail(const SceneObject& object) {
  DrawBatchedPass(object, {true, object.layerAlpha0});
  if (object.material->multi) {
    glEnd();
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_ALPHA_TEST);
    SetSecondLayerPass(object);
    BlendModeTable::Apply(object.secondBlendMode);
    glBegin(GL_TRIANGLES);
    DrawPlainPass(object, {true, object.layerAlpha1});
  }
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
}
