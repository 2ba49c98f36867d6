// Bump mapping: the light vector encoded as the vertex colour, dotted with
// a normal map in the register combiners and multiplied by the base texture.
#include "render/VKL_Renderer.h"

#include <cmath>

#include "render/VKL_CornerArrays.h"
#include "render/VKL_DrawVariants.h"
#include "render/VKL_TextureSlots.h"
#include "render/VKL_TextureUnits.h"
#include "scene3d/VKL_Extensions.h"

namespace {

// Encodes the light vector (the bump light's position) as a colour.
void EncodeLightVector(float v[3]) {
  const double k = 0.00017453333333333334;
  double g = std::sqrt(static_cast<double>(v[0]) * v[0] + static_cast<double>(v[1]) * v[1] +
                       static_cast<double>(v[2]) * v[2]);
  if (g == 0.0) return;  // no direction to encode
  v[0] = static_cast<float>((1.0 - std::cos(k) * v[0] / g) * 0.5);
  v[1] = static_cast<float>((1.0 - std::sin(k) * v[1] / g) * 0.5);
  v[2] = static_cast<float>((v[2] / g + 1.0) * 0.5);
}

void SetCombiners() {
  auto parameteri = glExtensions.CombinerParameteriNV;
  auto input = glExtensions.CombinerInputNV;
  auto output = glExtensions.CombinerOutputNV;
  auto finalInput = glExtensions.FinalCombinerInputNV;
  gfx.Enable(GL_REGISTER_COMBINERS_NV);
  parameteri(GL_NUM_GENERAL_COMBINERS_NV, 1);
  input(GL_COMBINER0_NV, GL_RGB, GL_VARIABLE_A_NV, GL_TEXTURE0_ARB, GL_EXPAND_NORMAL_NV, GL_RGB);
  input(GL_COMBINER0_NV, GL_RGB, GL_VARIABLE_B_NV, GL_PRIMARY_COLOR_NV, GL_EXPAND_NORMAL_NV, GL_RGB);
  output(GL_COMBINER0_NV, GL_RGB, GL_SPARE0_NV, GL_DISCARD_NV, GL_DISCARD_NV, GL_NONE, GL_NONE, GL_TRUE, GL_FALSE,
         GL_FALSE);
  const GLenum firstFinal[6] = {GL_SPARE0_NV, GL_TEXTURE1_ARB, GL_ZERO, GL_ZERO, GL_ZERO, GL_ZERO};
  for (int v = 0; v < 6; ++v)
    finalInput(GL_VARIABLE_A_NV + v, firstFinal[v], GL_UNSIGNED_IDENTITY_NV, GL_RGB);
  output(GL_COMBINER1_NV, GL_RGB, GL_SPARE1_NV, GL_DISCARD_NV, GL_DISCARD_NV, GL_NONE,
         GL_BIAS_BY_NEGATIVE_ONE_HALF_NV, GL_TRUE, GL_FALSE, GL_FALSE);
  const GLenum secondFinal[6] = {GL_SPARE0_NV, GL_TEXTURE1_ARB, GL_ZERO, GL_E_TIMES_F_NV, GL_SPARE1_NV, GL_SPARE1_NV};
  for (int v = 0; v < 6; ++v)
    finalInput(GL_VARIABLE_A_NV + v, secondFinal[v], GL_UNSIGNED_IDENTITY_NV, GL_RGB);
}

}  // namespace

// Without register combiners (or the multitexture entry points) only the
// light vector is encoded; the object keeps its base texture on unit 0.
void SetupBumpCombiners(SceneObject& object) {
  EncodeLightVector(object.bumpLightVector);
  if (!object.multitextureReady || !RegisterCombinersUsable()) return;
  gfx.Disable(GL_BLEND);
  SelectTextureUnit(GL_TEXTURE1_ARB);
  gfx.Enable(GL_TEXTURE_2D);
  BindTextureSlot(object, 0);
  SelectTextureUnit(GL_TEXTURE0_ARB);
  gfx.Enable(GL_TEXTURE_2D);
  BindTextureSlot(object, object.matRange);
  SetCombiners();
}

void DrawBump(SceneObject& object, GLenum primitive) {
  const float* light = object.bumpLightVector;
  CornerPass pass;
  pass.colours = SameColourOf(object, light[0], light[1], light[2], 1.0f);
  pass.normals = CornerDataOf(object, CornerData::kVertexNormals);
  pass.texCoords = CornerDataOf(object, CornerData::kTexCoords);
  pass.secondUnit = true;
  DrawCornerPass(object, pass, primitive, Batching::kSubMaterial);
}
