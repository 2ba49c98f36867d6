/*
 * Frees the camera's position, target and field-of-view tracks on destruction.
 */
#include "scene3d/VKL_SceneCamera.h"

SceneCamera::SceneCamera() = default;

SceneCamera::~SceneCamera() {
  delete[] posKeys;
  delete[] targetKeys;
  delete[] fovTrack;
}
