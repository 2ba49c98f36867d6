#include "scene3d/VKL_Scene3D.h"

// Keyframe animation is not built yet: an update step leaves the scene as it is.
void Scene3D::SceneUpdate() {}
