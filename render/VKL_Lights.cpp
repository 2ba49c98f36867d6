#include "render/VKL_Lights.h"

#include "render/VKL_Renderer.h"

#include <cmath>
#include <cstdlib>

// Only lights 0-7 have a GL light; the others take no GL calls, since their
// number may name some other GL capability.
static bool IsGLLight(int32_t number) { return number >= GL_LIGHT0 && number <= GL_LIGHT7; }

void EnableGLLight(const SceneLight& light) {
  if (IsGLLight(light.glNumber)) gfx.Enable(light.glNumber);
}

void DisableGLLight(const SceneLight& light) {
  if (IsGLLight(light.glNumber)) gfx.Disable(light.glNumber);
}

// A spot light hands GL the direction computed at its previous switch-on,
// then computes the current one for next time.
void SwitchLight(SceneLight& light, bool on) {
  gfx.Enable(GL_NORMALIZE);
  gfx.Enable(GL_AUTO_NORMAL);
  light.enabled = on;
  if (!on) {
    DisableGLLight(light);
    return;
  }
  gfx.ShadeModel(GL_SMOOTH);
  if (!light.hasTarget) return;
  if (IsGLLight(light.glNumber)) gfx.Lightfv(light.glNumber, GL_SPOT_DIRECTION, light.spotDirection);
  float d[3];
  for (int i = 0; i < 3; ++i) d[i] = light.target[i] - light.position[i];
  float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  if (length <= 0.0f) return;  // target on the light: keep the last direction
  for (int i = 0; i < 3; ++i) light.spotDirection[i] = d[i] / length;
}

void SetSpot(SceneLight& light, float exponent, float cutoff) {
  light.spotExponent = exponent;
  light.spotCutoff = cutoff;
  if (!light.enabled || !IsGLLight(light.glNumber)) return;
  EnableGLLight(light);
  gfx.Lightf(light.glNumber, GL_SPOT_EXPONENT, exponent);
  gfx.Lightf(light.glNumber, GL_SPOT_CUTOFF, cutoff);
}

// Integer arithmetic truncating toward zero throughout, so small ranges stop
// the glow pulse (a speed of 0).
void SetGlowRange(SceneLight& light, float maxA, float minA, float maxB, float minB) {
  light.glowLimitA = static_cast<int32_t>(maxA);
  light.glowSizeA = static_cast<float>(light.glowLimitA + light.glowLimitA / 4);
  light.glowLimitB = static_cast<int32_t>(maxB);
  light.glowSizeB = static_cast<float>(light.glowLimitB + light.glowLimitB / 4);
  int32_t n = std::abs(static_cast<int32_t>(maxA - minA));
  light.glowShrinkSpeed = static_cast<float>((5 * n) / 100);
  light.glowGrowSpeed = static_cast<float>((7 * n) / 100);
  light.glowMinA = minA;
  light.glowMinB = minB;
  light.occlusionShrink = 0.8f * maxA;
  light.occludedMinA = minA;
  light.occludedMinB = minB;
}

void ApplyLight(const SceneLight& light) {
  if (!(light.enabled && light.inUse) || !IsGLLight(light.glNumber)) {
    DisableGLLight(light);
    return;
  }
  gfx.Enable(GL_LIGHTING);
  EnableGLLight(light);
  gfx.Lightf(light.glNumber, GL_SPOT_EXPONENT, light.spotExponent);
  gfx.Lightf(light.glNumber, GL_SPOT_CUTOFF, light.spotCutoff);
  gfx.Lightfv(light.glNumber, GL_AMBIENT, light.ambient);
  gfx.Lightfv(light.glNumber, GL_DIFFUSE, light.diffuse);
  gfx.Lightfv(light.glNumber, GL_SPECULAR, light.specular);
  gfx.Lightfv(light.glNumber, GL_POSITION, light.position);
}
