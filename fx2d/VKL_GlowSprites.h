#pragma once

class SceneLight;

// The two glow sprites of a light: textured, spinning, pulsing squares in
// the light's colour, drawn facing the camera at the light's position. The
// caller binds each sprite's texture and sets the blend state.

// Stores the light's eye-space position in glowEyePosition (from the
// current model-view matrix) and, when glowVisible, draws the first sprite
// there: glowSizeA from the centre to each edge, turned by glowSpinA degrees.
void DrawGlowA(SceneLight& light);
// When glowVisible, draws the second sprite (glowSizeB, glowSpinB) at the
// eye position the first one stored.
void DrawGlowB(const SceneLight& light);
