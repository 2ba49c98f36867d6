#pragma once
#include "platform/VKL_GL.h"

#include "scene3d/VKL_Scene3D.h"

// The ways of feeding an object's triangles to GL, as vertex arrays (see
// VKL_CornerArrays.h). `primitive` is the one the render type chooses
// (kNoPrimitive for none); the batched variants draw GL_TRIANGLES with the
// face's texture slot from the first change of sub-material on.
void DrawTexturedSmooth(SceneObject& object, GLenum primitive);
void DrawTexturedFlat(SceneObject& object, GLenum primitive);
void DrawEnvSmooth(SceneObject& object, GLenum primitive);
void DrawEnvColoured(SceneObject& object, GLenum primitive);
void DrawMaterialColoured(SceneObject& object, GLenum primitive);
void DrawTransparentSmooth(SceneObject& object, GLenum primitive);
void DrawTransparentFlat(SceneObject& object, GLenum primitive);

// Two texture layers: through two texture units when the object has them,
// else as a second blended sphere-mapped pass. Both leave the depth state
// restored after their last pass.
void SetupFirstLayer(const SceneObject& object);
void SetupSecondLayer(const SceneObject& object);
void DrawTwoLayer(SceneObject& object, GLenum primitive);
void DrawDetail(SceneObject& object, GLenum primitive);

// Bump mapping through register combiners; without them the object draws
// with its base texture.
void SetupBumpCombiners(SceneObject& object);
void DrawBump(SceneObject& object, GLenum primitive);

// The object as a camera-facing square (draws its own quads).
void DrawBillboard(const SceneObject& object);
// Lines along every face for the outline pass of render type 7.
void DrawOutline(SceneObject& object);
