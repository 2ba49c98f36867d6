#pragma once
#include "scene3d/VKL_Scene3D.h"

// Draws one object of the scene pass: its transform, lighting, textures,
// blending and depth state, then the draw variant its filler type, render
// type and transparency choose. Objects not yet bound to a material are
// skipped.
void DrawObject(SceneObject& object);

// Sets the GL front material from the material; vertex colours drive the
// diffuse colour.
void ApplyMaterial(const SceneMaterial& material);
