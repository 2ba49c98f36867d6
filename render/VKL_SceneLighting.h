#pragma once
#include "scene3d/VKL_Scene3D.h"

// Scene-wide light and fog settings: stores the nine values, sets every
// light's spot parameters and the fog's colour, density and linear range.
void SetSceneLightingAndFog(Scene3D& scene, float glowBaseSize, float spotExponent, float spotCutoff, float fogStart,
                            float fogEnd, float fogDensity, float fogRed, float fogGreen, float fogBlue);
