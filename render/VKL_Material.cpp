#include "render/VKL_DrawObject.h"

#include "render/VKL_Renderer.h"

// Vertex colours drive the diffuse colour (the last colour-material mode
// selected); the material's own colours and shininess go to the front face.
void ApplyMaterial(const SceneMaterial& material) {
  gfx.Enable(GL_COLOR_MATERIAL);
  gfx.ColorMaterial(GL_FRONT, GL_SPECULAR);
  gfx.ColorMaterial(GL_FRONT, GL_AMBIENT);
  gfx.ColorMaterial(GL_FRONT, GL_DIFFUSE);
  gfx.Materialfv(GL_FRONT, GL_SPECULAR, material.specular);
  gfx.Materialfv(GL_FRONT, GL_DIFFUSE, material.diffuse);
  gfx.Materialfv(GL_FRONT, GL_AMBIENT, material.ambient);
  gfx.Materiali(GL_FRONT, GL_SHININESS, static_cast<GLint>(material.shininess));
}
