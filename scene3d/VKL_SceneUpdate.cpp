#include <algorithm>
#include <cmath>

#include "fx2d/VKL_Particle_EmitSlots.h"
#include "render/VKL_Lights.h"
#include "scene3d/VKL_Scene3D.h"

namespace {
// Index of the key for frame in a track of count keys: past the last key the
// last key holds. Loaded tracks always reach the last frame the scene time
// can show; this only keeps hand-built scenes inside their arrays.
int32_t KeyIndex(int32_t frame, int32_t count) { return std::min(frame, count - 1); }

void CopyPoint(const float from[3], float to[3]) { std::copy(from, from + 3, to); }

// One pulse step of a glow size between its minimum and its limit.
void Pulse(float& size, bool& growing, int32_t limit, float minimum, float growSpeed, float shrinkSpeed) {
  size += growing ? growSpeed : -shrinkSpeed;
  if (static_cast<float>(limit) < size) growing = false;
  if (size < minimum) growing = true;
}

// Moves the scene time one step. Forward play wraps past frameCount - 2 to
// loopStartFrame + 1; backward play wraps below 1 to frameCount - 2. A
// negative step plays the other way and wraps as that direction does.
void AdvanceTime(Scene3D& scene) {
  const float step = static_cast<float>(scene.frameStep);
  scene.currentFrame += scene.playForward ? step : -step;
  const bool forward = scene.playForward == (scene.frameStep >= 0);
  if (forward) {
    if (scene.currentFrame > static_cast<float>(scene.frameCount - 2))
      scene.currentFrame = static_cast<float>(scene.loopStartFrame + 1);
  } else if (scene.currentFrame < 1.0f) {
    scene.currentFrame = static_cast<float>(scene.frameCount - 2);
  }
}

// The frame the tracks are read at: the scene time truncated, kept within
// frames 0 to max(frameCount - 2, 1), which every camera and light track of
// a loaded scene covers (a scene shorter than 3 frames wraps below 0).
int32_t TrackFrame(const Scene3D& scene) {
  const int32_t last = std::max(scene.frameCount - 2, 1);
  if (!(scene.currentFrame > 0.0f)) return 0;
  if (scene.currentFrame >= static_cast<float>(last)) return last;
  return static_cast<int32_t>(scene.currentFrame);
}
}  // namespace

void Scene3D::SceneUpdate() {
  AdvanceTime(*this);
  const int32_t frame = TrackFrame(*this);
  for (uint32_t i = 0; i < cameraCount; ++i) cameras[i].CameraUpdate(frame);
  if (cameraCount == 0) return;  // a scene without cameras stands still
  for (uint32_t i = 0; i < lightCount; ++i)
    if (lights[i].posAnimated) lights[i].LightUpdate(frame);
  for (uint32_t i = 0; i < objectCount; ++i) objects[i].ObjectUpdate(frame, frameCount);
  UpdateParticleSystems(*this);
  for (StrandSystem& strand : strands)
    if (strand.active) strand.StrandUpdate();
}

void SceneCamera::CameraUpdate(int32_t frame) {
  if (posAnimated && posKeys && posKeyCount > 0)
    CopyPoint(posKeys[KeyIndex(frame, static_cast<int32_t>(posKeyCount))].position, position);
  if (targetAnimated && targetKeys && targetKeyCount > 0)
    CopyPoint(targetKeys[KeyIndex(frame, static_cast<int32_t>(targetKeyCount))].position, target);
  if (fovAnimated && fovTrack) fov = fovTrack[frame];
}

void SceneLight::LightUpdate(int32_t frame) {
  if (enabled && hasTarget) {
    if (targetAnimated && targetKeys && targetKeyCount > 0)
      CopyPoint(targetKeys[KeyIndex(frame, targetKeyCount)].position, target);
    // The direction from the position before this update; a target on the
    // light keeps the last direction.
    float d[3];
    for (int j = 0; j < 3; ++j) d[j] = target[j] - position[j];
    const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (length > 0.0f)
      for (int j = 0; j < 3; ++j) spotDirection[j] = d[j] / length;
  }
  if (posAnimated && posKeys && posKeyCount > 0) CopyPoint(posKeys[KeyIndex(frame, posKeyCount)].position, position);
  position[3] = 1.0f;
  glowSpinB -= 3.0f;
  glowSpinA += 5.0f;
  if (enabled) EnableGLLight(*this);
  if (glowFrozen) return;
  Pulse(glowSizeA, glowGrowingA, glowLimitA, glowMinA, glowGrowSpeed, glowShrinkSpeed);
  Pulse(glowSizeB, glowGrowingB, glowLimitB, glowMinB, glowGrowSpeed, glowShrinkSpeed);
}
