/*
 * Keeps one scene's fog values and sends them through gfx. The setters store and send at once;
 * ApplyFog switches fog on and sends every stored value again.
 */
#include "render/VKL_SceneFog.h"

#include "render/VKL_Renderer.h"

void SceneFog::SetFogRange(float fogStart, float fogEnd) {
  start = fogStart;
  end = fogEnd;
  gfx.Fogf(GL_FOG_MODE, GL_LINEAR);
  gfx.Fogf(GL_FOG_START, start);
  gfx.Fogf(GL_FOG_END, end);
}

void SceneFog::SetFogDensity(float fogDensity) {
  density = fogDensity;
  gfx.Fogf(GL_FOG_DENSITY, density);
}

void SceneFog::ApplyFog() const {
  gfx.Enable(GL_FOG);
  gfx.Fogfv(GL_FOG_COLOR, color);
  gfx.Fogf(GL_FOG_START, start);
  gfx.Fogf(GL_FOG_END, end);
  gfx.Fogf(GL_FOG_DENSITY, density);
}
