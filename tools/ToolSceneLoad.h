#pragma once
// Loads a V3D scene for a tool, without a GL context, as the engine would.
#include <string>

#include "scene3d/VKL_Scene3D.h"

// True when the scene loads; otherwise scene.LoadFault() says why. The
// loader's BEZIER1.LOG goes to a scratch folder, not the user's.
bool LoadToolScene(const std::string& file, Scene3D& scene);
