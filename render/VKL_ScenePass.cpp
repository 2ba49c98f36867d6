#include "scene3d/VKL_Scene3D.h"

// The scene pass is not built yet: nothing is drawn.
int Scene3D::DrawScene() { return 0; }

void Scene3D::SelectCamera(uint8_t index) {
  activeCamera = (index < cameraCount) ? index : cameraCount - 1;
}

void Scene3D::ActivateSceneState() { activeCamera = 0; }
