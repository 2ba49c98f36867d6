/*
 * Looks up the GL texture name of a material slot through the object's texture table and binds it,
 * and switches sphere-map texture generation; both go through the gfx table.
 */
#include "render/VKL_TextureSlots.h"

#include "render/VKL_Renderer.h"

void BindTextureSlot(const SceneObject& object, int slot) {
  GLuint name = 0;
  const SceneMaterial* material = object.material;
  if (material && object.textureNames && slot >= 0 && slot < kSlotsPerMaterial) {
    uint32_t texture = material->slots[slot].texture;
    // The texture number is unsigned, so only the upper bound needs a check.
    if (texture < kTextureNameCount) name = object.textureNames[texture];
  }
  gfx.BindTexture(GL_TEXTURE_2D, name);
}

void SetSphereMapping(bool on) {
  if (on) {
    gfx.TexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    gfx.TexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    gfx.Enable(GL_TEXTURE_GEN_S);
    gfx.Enable(GL_TEXTURE_GEN_T);
  } else {
    gfx.Disable(GL_TEXTURE_GEN_S);
    gfx.Disable(GL_TEXTURE_GEN_T);
  }
}
