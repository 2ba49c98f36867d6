#include "scene3d/VKL_Scene3D.h"

Scene3D::Scene3D() = default;
Scene3D::~Scene3D() = default;

void Scene3D::SetAspectRatio(float ratio) {
  if (ratio > 0.1f && ratio < 24.0f) aspectRatio = ratio;
}

void Scene3D::SetNoDepthTest(uint8_t flag) { noDepthTest = flag != 0; }
