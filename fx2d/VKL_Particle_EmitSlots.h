#pragma once

class Scene3D;

// The scene's particle-system slots as the scene update and the render
// pass step through them, in slot order, loaded systems only.

// One Update of every loaded system.
void UpdateParticleSystems(Scene3D& scene);
// Additive blending (source alpha, one) without depth writes, then Draw of
// every loaded system. Nothing when no system was ever set.
void DrawParticleSystems(Scene3D& scene);
