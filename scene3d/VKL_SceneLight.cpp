/*
 * Frees the light's position and target key tracks on destruction.
 */
#include "scene3d/VKL_SceneLight.h"

SceneLight::SceneLight() = default;

SceneLight::~SceneLight() {
  delete[] posKeys;
  delete[] targetKeys;
}
