#include <GL/gl.h>

#include "render/VKL_DrawVariants.h"
#include "render/VKL_FaceCorners.h"

// The corners of all faces go out as one GL_LINES stream, so segments pair
// consecutive corners across face boundaries; the stencil set by the filled
// pass keeps them outside the object's silhouette.
void DrawOutline(const SceneObject& object) {
  glDisable(GL_TEXTURE_2D);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  glColor4f(1.0f, 1.0f, 1.0f, 0.6f);
  glBegin(GL_LINES);
  for (uint32_t i = 0; i < object.faceCount; ++i) {
    const MeshFace& face = object.faces[i];
    for (int c = 0; c < 3; ++c) glVertex3fv(VertexOf(object, face, c).position);
  }
  glEnd();
  glEnable(GL_TEXTURE_2D);
}
