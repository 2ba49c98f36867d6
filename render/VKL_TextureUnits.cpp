/*
 * Thin wrappers over the multitexture entry points in glExtensions; each pointer is tested before
 * the call, so a missing one is simply skipped.
 */
#include "render/VKL_TextureUnits.h"
#include "render/VKL_Renderer.h"

#include "platform/VKL_Display.h"
#include "scene3d/VKL_Extensions.h"

void SelectTextureUnit(GLenum unit) {
  if (glExtensions.ActiveTextureARB) glExtensions.ActiveTextureARB(unit);
}

// Without the entry point, coordinates for any unit other than GL_TEXTURE0_ARB are dropped.
void MultiTexCoord(GLenum unit, float u, float v) {
  if (glExtensions.MultiTexCoord2fARB)
    glExtensions.MultiTexCoord2fARB(unit, u, v);
  else if (unit == GL_TEXTURE0_ARB)
    gfx.TexCoord2f(u, v);
}

bool TexgenEmbossListed() { return DisplayHasExtension("GL_NV_texgen_emboss"); }
