#pragma once
#include "platform/VKL_GL.h"

#include "scene3d/VKL_Scene3D.h"

// Draws one object of the scene pass: its transform, lighting, textures,
// blending and depth state, then the draw variant its filler type, render
// type and transparency choose. Objects not yet bound to a material are
// skipped.
void DrawObject(SceneObject& object);

// Hands the object's faces to GL with the draw variant its filler type,
// transparency and shading choose, once DrawObject has set the state;
// `primitive` is the render type's (kNoPrimitive for none).
void DrawObjectFaces(SceneObject& object, GLenum primitive);

// Replaces DrawObjectFaces inside DrawObject (null puts it back); for
// comparing the scene pass against another way of sending the same faces.
using ObjectFacesDrawer = void (*)(SceneObject& object, GLenum primitive);
void SetObjectFacesDrawer(ObjectFacesDrawer drawer);

// Sets the GL front material from the material; vertex colours drive the
// diffuse colour.
void ApplyMaterial(const SceneMaterial& material);
