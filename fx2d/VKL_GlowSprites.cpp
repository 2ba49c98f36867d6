#include "fx2d/VKL_GlowSprites.h"

#include "platform/VKL_GL.h"

#include "scene3d/VKL_SceneLight.h"

namespace {
// A square of half edge s centred on the eye position, turned by spin
// degrees about the view axis.
void DrawSprite(const SceneLight& light, float spin, float s) {
  glTranslatef(light.glowEyePosition[0], light.glowEyePosition[1], light.glowEyePosition[2]);
  glRotatef(spin, 0.0f, 0.0f, 1.0f);
  glBegin(GL_QUADS);
  glColor4f(light.diffuse[0], light.diffuse[1], light.diffuse[2], 1.0f);
  glTexCoord2f(0.0f, 1.0f);
  glVertex2f(-s, s);
  glTexCoord2f(1.0f, 1.0f);
  glVertex2f(s, s);
  glTexCoord2f(1.0f, 0.0f);
  glVertex2f(s, -s);
  glTexCoord2f(0.0f, 0.0f);
  glVertex2f(-s, -s);
  glEnd();
}
}  // namespace

void DrawGlowA(SceneLight& light) {
  glPushMatrix();
  float m[16];  // column-major
  glGetFloatv(GL_MODELVIEW_MATRIX, m);
  glLoadIdentity();
  const float* p = light.position;
  for (int row = 0; row < 3; ++row)
    light.glowEyePosition[row] = m[row] * p[0] + m[4 + row] * p[1] + m[8 + row] * p[2] + m[12 + row];
  if (light.glowVisible) DrawSprite(light, light.glowSpinA, light.glowSizeA);
  glPopMatrix();
}

void DrawGlowB(const SceneLight& light) {
  if (!light.glowVisible) return;
  glPushMatrix();
  glLoadIdentity();
  DrawSprite(light, light.glowSpinB, light.glowSizeB);
  glPopMatrix();
}
