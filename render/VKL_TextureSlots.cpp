#include "render/VKL_TextureSlots.h"

#include "platform/VKL_GL.h"

void BindTextureSlot(const SceneObject& object, int slot) {
  GLuint name = 0;
  const SceneMaterial* material = object.material;
  if (material && object.textureNames && slot >= 0 && slot < kSlotsPerMaterial) {
    uint32_t texture = material->slots[slot].texture;
    if (texture < kTextureNameCount) name = object.textureNames[texture];
  }
  glBindTexture(GL_TEXTURE_2D, name);
}

void SetSphereMapping(bool on) {
  if (on) {
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
  } else {
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
  }
}
