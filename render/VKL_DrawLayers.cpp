// Two texture layers: the two-layer variant (two texture units, or a second
// blended sphere-mapped pass without them) and the detail variant.
#include "render/VKL_Renderer.h"

#include "render/VKL_BlendModeTable.h"
#include "render/VKL_CornerArrays.h"
#include "render/VKL_DrawVariants.h"
#include "render/VKL_TextureSlots.h"
#include "render/VKL_TextureUnits.h"

namespace {

constexpr GLenum kEmbossConstant = 0x855E;  // GL_EMBOSS_CONSTANT_NV

// A pass with each corner vertex's normal and texture coordinates; colours
// are the vertex rgb with `alpha` when `colourSlot` is 0 or 1, none when -1.
CornerPass LayerPass(SceneObject& object, int colourSlot, float alpha) {
  CornerPass pass;
  if (colourSlot >= 0) {
    CornerArrays* arrays = CornerArraysOf(object);
    pass.colours = arrays ? arrays->ColoursWithAlpha(object, colourSlot, alpha) : nullptr;
  }
  pass.normals = CornerDataOf(object, CornerData::kVertexNormals);
  pass.texCoords = CornerDataOf(object, CornerData::kTexCoords);
  return pass;
}

// Texture and blending of the sphere-mapped second layer (slot matRange).
void SetSecondLayerPass(const SceneObject& object) {
  BindTextureSlot(object, object.matRange);
  SetSphereMapping(true);
  gfx.Enable(GL_BLEND);
}

void SetDetailBlend(uint8_t detailBlend) {
  if (detailBlend == 51) gfx.BlendFunc(GL_SRC_ALPHA, GL_ONE);
  if (detailBlend == 52) gfx.BlendFunc(GL_SRC_COLOR, GL_DST_COLOR);
  if (detailBlend == 53) gfx.BlendFunc(GL_ONE_MINUS_SRC_ALPHA, GL_DST_ALPHA);
}

void DrawTwoUnits(SceneObject& object, GLenum primitive) {
  CornerPass pass = LayerPass(object, 0, object.layerAlpha0);
  pass.secondUnit = true;
  DrawCornerPass(object, pass, primitive, Batching::kSubMaterialUnit0);
}

}  // namespace

void SetupFirstLayer(const SceneObject& object) {
  gfx.Enable(GL_TEXTURE_2D);
  SelectTextureUnit(GL_TEXTURE0_ARB);
  BindTextureSlot(object, 0);
  if (object.blendMode < 0) {
    gfx.DepthMask(GL_TRUE);
    gfx.Disable(GL_BLEND);
    return;
  }
  gfx.DepthMask(GL_FALSE);
  gfx.Disable(GL_DEPTH_TEST);
  gfx.Enable(GL_BLEND);
  BlendModeTable::Apply(object.blendMode);
}

// Unit 1 multiplies unit 0's result by slot matRange; the blend function is
// not per unit, so a second blend mode replaces the first layer's.
void SetupSecondLayer(const SceneObject& object) {
  SelectTextureUnit(GL_TEXTURE1_ARB);
  BindTextureSlot(object, object.matRange);
  gfx.Enable(GL_TEXTURE_2D);
  if (object.secondBlendMode > -1) {
    gfx.Enable(GL_BLEND);
    BlendModeTable::Apply(object.secondBlendMode);
  }
  switch (object.effect0) {
    case 0:
      SetSphereMapping(true);
      break;
    case 1:
      SetSphereMapping(true);
      if (TexgenEmbossListed()) {
        gfx.TexGenf(GL_S, kEmbossConstant, 45.0f);
        gfx.TexGenf(GL_T, kEmbossConstant, 10.0f);
      }
      break;
    case 2:
      SetSphereMapping(false);
      break;
    default:
      break;
  }
}

// The depth function goes back to GL_LESS after the last pass, whether or
// not the second one ran.
void DrawTwoLayer(SceneObject& object, GLenum primitive) {
  if (object.multitextureReady) {
    DrawTwoUnits(object, primitive);
    return;
  }
  DrawCornerPass(object, LayerPass(object, -1, 0.0f), primitive, Batching::kSubMaterial);
  if (object.material->multi) {
    gfx.DepthFunc(GL_LEQUAL);
    SetSecondLayerPass(object);
    SetDetailBlend(object.detailBlend);
    DrawCornerPass(object, LayerPass(object, 1, object.detailAlpha), GL_TRIANGLES, Batching::kNone);
  }
  gfx.DepthFunc(GL_LESS);
}

// The depth test, depth writes and GL_LESS are back on after the last pass.
void DrawDetail(SceneObject& object, GLenum primitive) {
  DrawCornerPass(object, LayerPass(object, 0, object.layerAlpha0), primitive, Batching::kSubMaterial);
  if (object.material->multi) {
    gfx.Disable(GL_DEPTH_TEST);
    gfx.DepthMask(GL_FALSE);
    gfx.Disable(GL_ALPHA_TEST);
    SetSecondLayerPass(object);
    BlendModeTable::Apply(object.secondBlendMode);
    DrawCornerPass(object, LayerPass(object, 1, object.layerAlpha1), GL_TRIANGLES, Batching::kNone);
  }
  gfx.Enable(GL_DEPTH_TEST);
  gfx.DepthMask(GL_TRUE);
  gfx.DepthFunc(GL_LESS);
}
