#pragma once
#include "render/VKL_Renderer.h"

// The gles2 back end's calls; selecting it also has every window and context
// made from then on be an OpenGL ES 2.0 one.
Renderer GLES2Renderer();
