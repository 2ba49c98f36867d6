// The one GLU call the engine makes, for the browser, whose GL has no GLU:
// object coordinates through the model-view and projection matrices
// (column-major) and the viewport to window coordinates.
#include "platform/VKL_GL.h"

namespace {
void Transform(const GLdouble m[16], const GLdouble in[4], GLdouble out[4]) {
  for (int row = 0; row < 4; ++row)
    out[row] = m[row] * in[0] + m[4 + row] * in[1] + m[8 + row] * in[2] + m[12 + row] * in[3];
}
}  // namespace

extern "C" GLint gluProject(GLdouble objX, GLdouble objY, GLdouble objZ, const GLdouble* model, const GLdouble* proj,
                            const GLint* view, GLdouble* winX, GLdouble* winY, GLdouble* winZ) {
  const GLdouble object[4] = {objX, objY, objZ, 1.0};
  GLdouble eye[4], clip[4];
  Transform(model, object, eye);
  Transform(proj, eye, clip);
  if (clip[3] == 0.0) return GL_FALSE;
  const GLdouble x = clip[0] / clip[3], y = clip[1] / clip[3], z = clip[2] / clip[3];
  *winX = view[0] + (x + 1.0) * view[2] / 2.0;
  *winY = view[1] + (y + 1.0) * view[3] / 2.0;
  *winZ = (z + 1.0) / 2.0;
  return GL_TRUE;
}
