/*
 * Tells whether the depth buffer at a pixel is nearer than a given depth without reading depth
 * back. It saves the pixel's colour, draws a black point there unconditionally, then a white point
 * at the given depth under GL_LEQUAL with depth writes off, reads which colour landed, and redraws
 * the saved colour. The blend, depth and stencil state it changes is restored at the end.
 */
#include "render/gles2/VKL_GLES2DepthProbe.h"

#include <cstdint>

namespace {

// The viewport is read only to place the point; it is never changed.
struct SavedState {
  GLboolean blend, depthTest, stencilTest, depthMask;
  GLint depthFunc;
  GLint viewport[4];
};

SavedState Save() {
  SavedState s;
  s.blend = glIsEnabled(GL_BLEND);
  s.depthTest = glIsEnabled(GL_DEPTH_TEST);
  s.stencilTest = glIsEnabled(GL_STENCIL_TEST);
  glGetBooleanv(GL_DEPTH_WRITEMASK, &s.depthMask);
  glGetIntegerv(GL_DEPTH_FUNC, &s.depthFunc);
  glGetIntegerv(GL_VIEWPORT, s.viewport);
  return s;
}

// Maps a saved GLboolean back to glEnable or glDisable.
void Set(GLenum cap, GLboolean on) { on ? glEnable(cap) : glDisable(cap); }

void Restore(const SavedState& s) {
  Set(GL_BLEND, s.blend);
  Set(GL_DEPTH_TEST, s.depthTest);
  Set(GL_STENCIL_TEST, s.stencilTest);
  glDepthMask(s.depthMask);
  glDepthFunc(static_cast<GLenum>(s.depthFunc));
}

void DrawPoint(const GLES2Context& c, GLenum depthFunc, const float color[4]) {
  glDepthFunc(depthFunc);
  c.gl.uniform4fv(c.flatColor, 1, color);
  glDrawArrays(GL_POINTS, 0, 1);
}

}  // namespace

bool ProbeDepthNearer(GLES2Context& c, GLint x, GLint y, double depth) {
  // A context that is not ready, or a flat program that fails to build, reports false.
  if (!c.ready) return false;
  if (!c.flatProgram) c.flatProgram = BuildFlatProgram(c.gl, &c.flatColor);
  if (!c.flatProgram) return false;
  const SavedState saved = Save();
  uint8_t pixel[4] = {0, 0, 0, 0};
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
  // The pixel centre in normalised coordinates: with viewport {0, 0, 640, 480}, x = 319 gives
  // 319.5 / 640 x 2 - 1 = -0.0015625. z = 2 x depth - 1 lands back at depth under the default
  // depth range.
  const float point[4] = {(static_cast<float>(x) + 0.5f - saved.viewport[0]) / saved.viewport[2] * 2.0f - 1.0f,
                          (static_cast<float>(y) + 0.5f - saved.viewport[1]) / saved.viewport[3] * 2.0f - 1.0f,
                          static_cast<float>(2.0 * depth - 1.0), 1.0f};
  c.gl.useProgram(c.flatProgram);
  c.gl.bindBuffer(GL_ARRAY_BUFFER, c.vertexBuffer);
  c.gl.bufferData(GL_ARRAY_BUFFER, sizeof point, point, GL_STREAM_DRAW);
  // Only attribute 0 reads from the buffer, which holds just four floats.
  for (GLuint i = 1; i < 5; ++i) c.gl.disableVertexAttribArray(i);
  c.gl.enableVertexAttribArray(0);
  c.gl.vertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 0, nullptr);
  glDisable(GL_BLEND);
  glDisable(GL_STENCIL_TEST);
  glEnable(GL_DEPTH_TEST);
  // Depth writes are off, so the probe points never change the depth buffer.
  glDepthMask(GL_FALSE);
  const float black[4] = {0, 0, 0, 0}, white[4] = {1, 1, 1, 1};
  DrawPoint(c, GL_ALWAYS, black);
  // White lands when depth is at or below the stored depth, so the pixel stays black only when the
  // stored value is strictly nearer.
  DrawPoint(c, GL_LEQUAL, white);
  uint8_t landed[4] = {0, 0, 0, 0};
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, landed);
  const float back[4] = {pixel[0] / 255.0f, pixel[1] / 255.0f, pixel[2] / 255.0f, pixel[3] / 255.0f};
  // GL_ALWAYS puts the saved colour back whatever the depth.
  DrawPoint(c, GL_ALWAYS, back);
  Restore(saved);
  // Testing the red byte alone is enough, since the point is either black or white.
  return landed[0] != 255;
}
