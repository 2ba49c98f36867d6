/*
 * Draws a light's two glow sprites as squares facing the camera. DrawGlowA turns the light's
 * position into eye space, stores it on the light and draws the first sprite there. DrawGlowB
 * draws the second sprite at the position DrawGlowA last stored, so it needs that call first.
 */
#include "fx2d/VKL_GlowSprites.h"

#include "render/VKL_Renderer.h"

#include "scene3d/VKL_SceneLight.h"

namespace {
// A square of half edge s centred on the eye position, turned by spin
// degrees about the view axis.
void DrawSprite(const SceneLight& light, float spin, float s) {
  gfx.Translatef(light.glowEyePosition[0], light.glowEyePosition[1], light.glowEyePosition[2]);
  gfx.Rotatef(spin, 0.0f, 0.0f, 1.0f);
  gfx.Begin(GL_QUADS);
  gfx.Color4f(light.diffuse[0], light.diffuse[1], light.diffuse[2], 1.0f);
  gfx.TexCoord2f(0.0f, 1.0f);
  gfx.Vertex2f(-s, s);
  gfx.TexCoord2f(1.0f, 1.0f);
  gfx.Vertex2f(s, s);
  gfx.TexCoord2f(1.0f, 0.0f);
  gfx.Vertex2f(s, -s);
  gfx.TexCoord2f(0.0f, 0.0f);
  gfx.Vertex2f(-s, -s);
  gfx.End();
}
}  // namespace

void DrawGlowA(SceneLight& light) {
  gfx.PushMatrix();
  float m[16];  // column-major
  gfx.GetFloatv(GL_MODELVIEW_MATRIX, m);
  // With the position already in eye space, an identity model-view keeps the square in the view
  // plane, so it faces the camera.
  gfx.LoadIdentity();
  const float* p = light.position;
  // Column-major product with w = 1: if m holds only a translation (0, 0, -10), a light at the
  // origin lands at (0, 0, -10).
  for (int row = 0; row < 3; ++row)
    light.glowEyePosition[row] = m[row] * p[0] + m[4 + row] * p[1] + m[8 + row] * p[2] + m[12 + row];
  if (light.glowVisible) DrawSprite(light, light.glowSpinA, light.glowSizeA);
  gfx.PopMatrix();
}

void DrawGlowB(const SceneLight& light) {
  if (!light.glowVisible) return;
  gfx.PushMatrix();
  gfx.LoadIdentity();
  DrawSprite(light, light.glowSpinB, light.glowSizeB);
  gfx.PopMatrix();
}
