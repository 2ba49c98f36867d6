#pragma once
#include "platform/VKL_GL.h"

#include "scene3d/VKL_Scene3D.h"

// Draws one object of the scene pass: its transform, lighting, textures,
// blending and depth state, then the draw variant its filler type, render
// type and transparency choose. Objects not yet bound to a material are
// skipped.
void DrawObject(SceneObject& object);

// Whether drawing the object under the current matrices and viewport can
// touch a pixel of the window box box[0..3] = left, bottom, right, top
// (inclusive): false only for an object of triangles facing no particular
// way when every corner of the box around its vertices lies in front of the
// eye and all of them project well clear of it.
bool ObjectMayTouch(const SceneObject& object, const int box[4]);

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
