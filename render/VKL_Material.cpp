#include "render/VKL_DrawObject.h"

#include "platform/VKL_GL.h"

// Vertex colours drive the diffuse colour (the last colour-material mode
// selected); the material's own colours and shininess go to the front face.
void ApplyMaterial(const SceneMaterial& material) {
  glEnable(GL_COLOR_MATERIAL);
  glColorMaterial(GL_FRONT, GL_SPECULAR);
  glColorMaterial(GL_FRONT, GL_AMBIENT);
  glColorMaterial(GL_FRONT, GL_DIFFUSE);
  glMaterialfv(GL_FRONT, GL_SPECULAR, material.specular);
  glMaterialfv(GL_FRONT, GL_DIFFUSE, material.diffuse);
  glMaterialfv(GL_FRONT, GL_AMBIENT, material.ambient);
  glMateriali(GL_FRONT, GL_SHININESS, static_cast<GLint>(material.shininess));
}
