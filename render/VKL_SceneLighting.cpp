/*
 * Copies the nine light and fog settings into the scene and gives every light the same spot
 * exponent and cutoff. It then hands the fog its colour, density and linear range.
 */
#include "render/VKL_SceneLighting.h"

#include "render/VKL_Lights.h"

void SetSceneLightingAndFog(Scene3D& scene, float glowBaseSize, float spotExponent, float spotCutoff, float fogStart,
                            float fogEnd, float fogDensity, float fogRed, float fogGreen, float fogBlue) {
  scene.glowBaseSize = glowBaseSize;
  scene.spotExponent = spotExponent;
  scene.spotCutoff = spotCutoff;
  scene.fogStart = fogStart;
  scene.fogEnd = fogEnd;
  scene.fogDensity = fogDensity;
  scene.fogRed = fogRed;
  scene.fogGreen = fogGreen;
  scene.fogBlue = fogBlue;
  for (uint32_t i = 0; i < scene.lightCount; ++i) SetSpot(scene.lights[i], spotExponent, spotCutoff);
  scene.fog.color[0] = fogRed;
  scene.fog.color[1] = fogGreen;
  scene.fog.color[2] = fogBlue;
  // The colour is only stored here; it is sent when ApplyFog runs. The range is set last, so the
  // linear fog mode is in place on return.
  scene.fog.SetFogDensity(fogDensity);
  scene.fog.SetFogRange(fogStart, fogEnd);
}
