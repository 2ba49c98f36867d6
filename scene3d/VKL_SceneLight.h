#pragma once
#include <cstdint>

#include "fx2d/VKL_LensFlare.h"
#include "scene3d/VKL_SceneRecords.h"

// A scene light with the state of its two glow sprites.
class SceneLight {
 public:
  SceneLight();
  virtual ~SceneLight();
  SceneLight(const SceneLight&) = delete;
  SceneLight& operator=(const SceneLight&) = delete;

  // One update at the frame given: target, spot direction and position from
  // the tracks, the glow spins and pulse, and the GL light re-enabled when
  // the light is on (needs a current GL context).
  void LightUpdate(int32_t frame);

  // Lens flare: loads the flare pictures of a V2D file and switches the
  // flare on; a missing file is reported and leaves the light without one.
  void LoadFlare(const char* path);
  // Inside the scene pass, with the camera's matrices current and the depth
  // buffer filled: tests whether the light is covered, fades the flare and
  // the glows accordingly and draws the flare for the camera at eye looking
  // at cameraTarget.
  void DrawFlare(const float eye[3], const float cameraTarget[3]);

  float specularBoost = 0.0f;
  uint32_t targetAnimated = 0;
  int32_t targetKeyCount = 0;
  int32_t posKeyCount = 0;
  bool inUse = true;
  float target[3] = {0.0f, 0.0f, 0.0f};
  bool hasTarget = false;
  float spotCutoff = 90.0f;
  float spotExponent = 1.15f;
  bool glowVisible = false;
  int32_t index = 0;
  int32_t glNumber = 0;  // GL_LIGHT0 + index
  bool enabled = false;
  bool glowEnabled = true;
  bool flareVisible = false;
  LensFlare flare;
  float ambient[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float diffuse[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float specular[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float position[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float glowEyePosition[3] = {0.0f, 0.0f, 0.0f};
  float spotDirection[4] = {58.0f, 58.0f, 58.0f, 1.0f};
  float glowSpinA = 0.0f;
  int32_t glowLimitA = 0;
  float glowSizeA = 0.0f;
  bool glowGrowingA = true;
  float glowSpinB = 0.0f;
  int32_t glowLimitB = 0;
  float glowSizeB = 0.0f;
  bool glowGrowingB = false;
  FrameKey* posKeys = nullptr;     // frameCount + 1 entries
  FrameKey* targetKeys = nullptr;  // frameCount + 1 entries
  uint32_t posAnimated = 0;
  bool hasFlare = false;
  float glowShrinkSpeed = 0.0f;
  float glowGrowSpeed = 0.0f;
  float glowMinA = 0.0f;
  float glowMinB = 0.0f;
  // Glow size taken off per frame while the light is hidden, and its lower limits.
  float occlusionShrink = 0.0f;
  float occludedMinA = 0.0f;
  float occludedMinB = 0.0f;
  bool glowFrozen = false;
};
