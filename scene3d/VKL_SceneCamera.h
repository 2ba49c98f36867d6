#pragma once
#include <cstdint>

#include "scene3d/VKL_SceneRecords.h"

// A camera: eye point, target, field of view and their per-frame tracks.
class SceneCamera {
 public:
  SceneCamera();
  virtual ~SceneCamera();
  SceneCamera(const SceneCamera&) = delete;
  SceneCamera& operator=(const SceneCamera&) = delete;

  // Takes position, target and field of view from the tracks present at
  // the frame given; rotation keys are not applied.
  void CameraUpdate(int32_t frame);

  uint32_t posKeyCount = 0;
  uint32_t targetKeyCount = 0;
  uint32_t rotKeyCount = 0;
  char name[kCameraNameSize] = {};
  float position[3] = {0.0f, 0.0f, 0.0f};
  float target[3] = {0.0f, 0.0f, 0.0f};
  float fov = 90.0f;  // degrees; the show sets it before use when there is no track
  float rollZ = 0.0f;
  float turnY = 0.0f;
  float tiltX = 0.0f;
  FrameKey* posKeys = nullptr;     // posKeyCount + 2 entries
  FrameKey* targetKeys = nullptr;  // targetKeyCount + 1 entries
  float* fovTrack = nullptr;       // frameCount + 2 entries, degrees
  bool posAnimated = false;
  bool targetAnimated = false;
  bool fovAnimated = false;
};
