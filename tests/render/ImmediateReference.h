#pragma once
// The scene pass's faces sent the way they were before vertex arrays: one
// glBegin/glEnd primitive and one GL call per corner attribute. Installed
// with SetObjectFacesDrawer, it gives the pixels the array path must match.
#include "platform/VKL_GL.h"

#include "scene3d/VKL_Scene3D.h"

void DrawFacesImmediately(SceneObject& object, GLenum primitive);
