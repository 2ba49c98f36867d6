/*
 * These are the setters the composition calls on a loaded scene. Each one stores a flag or value
 * on the scene, or applies it to the objects named exactly. An index or range check comes before
 * any camera, light or ratio is changed.
 */
#include "scene3d/VKL_Scene3D.h"

void Scene3D::SetSmoothShading(uint8_t flag) {
  for (uint32_t i = 0; i < objectCount; ++i) objects[i].SetSmoothShading(flag != 0);
}

// Negative indices and indices past the last camera are ignored.
void Scene3D::SetCameraFov(float fovDegrees, int8_t cameraIndex) {
  if (cameraIndex >= 0 && static_cast<uint32_t>(cameraIndex) < cameraCount) cameras[cameraIndex].fov = fovDegrees;
}

void Scene3D::SetFrameStep(int32_t step) { frameStep = step; }

void Scene3D::SetPlayForward(uint8_t flag) { playForward = flag != 0; }

// Past frameCount - 2 the time jumps back to loopStartFrame + 1. For example, with frameCount 100
// and loopStartFrame 10, a time of 97 plus 2 gives 99, which becomes 11.
void Scene3D::AdvanceFrames(float amount) {
  currentFrame += amount;
  if (currentFrame > static_cast<float>(frameCount - 2)) currentFrame = static_cast<float>(loopStartFrame + 1);
}

// Below loopStartFrame + 2 the time stops at loopStartFrame + 1 instead of wrapping. For example,
// with a loop start of 10, 12 minus 1.5 gives 10.5, which becomes 11.
void Scene3D::RewindFrames(float amount) {
  currentFrame -= amount;
  if (currentFrame < static_cast<float>(loopStartFrame + 2)) currentFrame = static_cast<float>(loopStartFrame + 1);
}

// Every exactly named object gets the clock. The frames are truncated toward zero, and the clock
// restarts at startFrame.
void Scene3D::SetObjectClock(const char* objectName, float startFrame, float endFrame, uint8_t loop) {
  for (uint32_t i = 0; i < objectCount; ++i) {
    SceneObject& o = objects[i];
    if (!o.HasName(objectName)) continue;
    o.ownClockEnabled = true;
    o.ownClockStart = static_cast<int32_t>(startFrame);
    o.ownClockFrame = o.ownClockStart;
    o.ownClockEnd = static_cast<int32_t>(endFrame);
    o.ownClockLoops = loop != 0;
  }
}

// Each object named objectName is prepared toward every object named targetName in turn, so the
// last such target stays its morph target.
void Scene3D::SetupMorph(const char* objectName, const char* targetName, int32_t referenceVertex, int32_t steps,
                         int32_t /*unused*/) {
  for (uint32_t i = 0; i < objectCount; ++i) {
    if (!objects[i].HasName(objectName)) continue;
    for (uint32_t j = 0; j < objectCount; ++j)
      if (objects[j].HasName(targetName)) objects[i].SetupMorph(referenceVertex, steps, &objects[j]);
  }
}

void Scene3D::SetMorphState(const char* objectName, uint8_t active, uint8_t towardTarget) {
  for (uint32_t i = 0; i < objectCount; ++i) {
    if (!objects[i].HasName(objectName)) continue;
    objects[i].morphActive = active != 0;
    objects[i].morphTowardTarget = towardTarget != 0;
  }
}

void Scene3D::SetNearPlane(float distance) { nearPlane = distance; }

void Scene3D::SetDetailMaps(uint8_t flag) { detailMaps = flag != 0; }

// Ratios at or outside the range 0.1 to 24 are ignored and keep the previous ratio.
void Scene3D::SetAspectRatio(float ratio) {
  if (ratio > 0.1f && ratio < 24.0f) aspectRatio = ratio;
}

void Scene3D::SetFogEnabled(uint8_t flag) { fogEnabled = flag != 0; }

void Scene3D::SetNoDepthTest(uint8_t flag) { noDepthTest = flag != 0; }

void Scene3D::SetLightFlareVisible(int32_t lightIndex, uint8_t flag) {
  // Only lights that loaded a flare take the flag.
  if (lightIndex < 0 || static_cast<uint32_t>(lightIndex) >= lightCount) return;
  if (lights[lightIndex].hasFlare) lights[lightIndex].flareVisible = flag != 0;
}
