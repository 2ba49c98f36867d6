#include "render/gles2/VKL_RendererGLES2.h"

#include "render/gl1/VKL_RendererGL1.h"

Renderer GLES2Renderer() { return kGL1Renderer; }
