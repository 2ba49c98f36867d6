#include "render/VKL_SceneFog.h"

#include "platform/VKL_GL.h"

void SceneFog::SetFogRange(float fogStart, float fogEnd) {
  start = fogStart;
  end = fogEnd;
  glFogf(GL_FOG_MODE, GL_LINEAR);
  glFogf(GL_FOG_START, start);
  glFogf(GL_FOG_END, end);
}

void SceneFog::SetFogDensity(float fogDensity) {
  density = fogDensity;
  glFogf(GL_FOG_DENSITY, density);
}

void SceneFog::ApplyFog() const {
  glEnable(GL_FOG);
  glFogfv(GL_FOG_COLOR, color);
  glFogf(GL_FOG_START, start);
  glFogf(GL_FOG_END, end);
  glFogf(GL_FOG_DENSITY, density);
}
