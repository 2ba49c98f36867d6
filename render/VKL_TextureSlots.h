#pragma once
#include "scene3d/VKL_Scene3D.h"

// Binds texture slot `slot` of the object's material (the GL texture named
// by the scene's texture table at the slot's texture number) to the active
// texture unit. A slot the object cannot name (no material or table yet, a
// slot or texture number out of range) binds texture 0.
void BindTextureSlot(const SceneObject& object, int slot);

// Switches sphere-map texture generation for S and T on or off.
void SetSphereMapping(bool on);
