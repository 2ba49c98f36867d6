#pragma once
#include "scene3d/VKL_Scene3D.h"

// GL side of a scene light. A light shines only while it is in use and
// switched on; only lights 0-7 have a GL light.

// Switches the light; switching a spot light on sends the direction computed
// at its previous switch-on and computes the current one for next time.
void SwitchLight(SceneLight& light, bool on);
// Stores the spot parameters and sends them when the light is on.
void SetSpot(SceneLight& light, float exponent, float cutoff);
// Sets the glow limits, sizes, pulse speeds and minimums from a range.
void SetGlowRange(SceneLight& light, float maxA, float minA, float maxB, float minB);
void EnableGLLight(const SceneLight& light);
void DisableGLLight(const SceneLight& light);
// Per-frame application under the camera transform: colours, spot
// parameters and the world-space position; a light that does not shine is
// disabled.
void ApplyLight(const SceneLight& light);
