#include "render/VKL_Renderer.h"

#include "render/VKL_DrawVariants.h"
#include "render/VKL_CornerArrays.h"

// The corners of all faces go out as one GL_LINES stream, so segments pair
// consecutive corners across face boundaries; the stencil set by the filled
// pass keeps them outside the object's silhouette.
void DrawOutline(SceneObject& object) {
  gfx.Disable(GL_TEXTURE_2D);
  gfx.Enable(GL_BLEND);
  gfx.BlendFunc(GL_SRC_ALPHA, GL_ONE);
  gfx.Color4f(1.0f, 1.0f, 1.0f, 0.6f);
  DrawCornerLines(object);
  gfx.Enable(GL_TEXTURE_2D);
}
