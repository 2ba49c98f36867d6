#pragma once
#include "platform/VKL_GL.h"

// Texture units through the multitexture entry points found when the scene
// was loaded. Without them unit selection does nothing and unit 0's
// coordinates go out as plain texture coordinates.
void SelectTextureUnit(GLenum unit);
void MultiTexCoord(GLenum unit, float u, float v);

// Whether the driver lists the emboss texture-generation constant.
bool TexgenEmbossListed();
