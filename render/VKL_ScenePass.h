#pragma once
#include "scene3d/VKL_Scene3D.h"

// Stores the viewport and the aspect ratio width / height used by the
// projection, and sets the clear colour to transparent black.
void SetViewport(Scene3D& scene, int x, int y, float width, float height, int colorBits);
