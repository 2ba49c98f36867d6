#pragma once
#include "render/gles2/VKL_GLES2State.h"

// ES 2.0 cannot read the depth buffer, so the depth at a pixel is compared
// by drawing there: a point at `depth` with the depth test GL_LEQUAL either
// lands or not. The pixel's colour is put back exactly afterwards.
bool ProbeDepthNearer(GLES2Context& context, GLint x, GLint y, double depth);
