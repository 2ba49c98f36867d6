#pragma once
#include "scene3d/VKL_Scene3D.h"

// The show's seven scenes and how each one is tuned after loading.

// One scene of the show: its slot, file and scene-wide settings.
struct ShowScene {
  int slot;
  const char* file;
  // glow base size, spot exponent, spot cutoff, fog start, end, density, r, g, b
  float lightingAndFog[9];
  bool fog;
  float nearPlane;
  // Smooth shading is switched on after the lights instead of before them.
  bool smoothAfterLights;
};

constexpr int kShowSceneCount = 7;
// In loading order.
extern const ShowScene kShowScenes[kShowSceneCount];

// Glow ranges, switches and spots of the scene's lights; lights the scene
// file lacks are passed over.
void SetUpShowLights(Scene3D& scene, int slot);
// The particle systems of the scene (slot 5 only), from "escena/part2.v2d",
// tuned and hidden until the actions show them. Needs a current GL context.
void SetUpShowParticles(Scene3D& scene, int slot);
// The field of view of each camera the show sets; cameras the scene file
// lacks are passed over.
void SetShowCameraFovs(Scene3D& scene, int slot);
// The render properties the show gives the scene's objects, by name, in
// order; names the scene file lacks change nothing.
void SetShowObjectProperties(Scene3D& scene, int slot);
