#pragma once
#include "scene3d/VKL_Scene3D.h"

// The ways of feeding an object's triangles to GL. Each runs inside the
// primitive DrawObject began; the batched ones restart GL_TRIANGLES with the
// face's texture slot whenever a face's sub-material changes.
void DrawTexturedSmooth(const SceneObject& object);
void DrawTexturedFlat(const SceneObject& object);
void DrawEnvSmooth(const SceneObject& object);
void DrawEnvColoured(const SceneObject& object);
void DrawMaterialColoured(const SceneObject& object);
void DrawTransparentSmooth(const SceneObject& object);
void DrawTransparentFlat(const SceneObject& object);

// Two texture layers: through two texture units when the object has them,
// else as a second blended sphere-mapped pass.
void SetupFirstLayer(const SceneObject& object);
void SetupSecondLayer(const SceneObject& object);
void DrawTwoLayer(const SceneObject& object);
void DrawDetail(const SceneObject& object);

// Bump mapping through register combiners; without them the object draws
// with its base texture.
void SetupBumpCombiners(SceneObject& object);
void DrawBump(const SceneObject& object);

// The object as a camera-facing square (begins and ends its own quads).
void DrawBillboard(const SceneObject& object);
// Lines along every face for the outline pass of render type 7.
void DrawOutline(const SceneObject& object);
