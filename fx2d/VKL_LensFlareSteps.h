#pragma once
// The two halves of a light's flare draw, for the scene pass: it runs every
// flare's coverage test before it draws any glow sprite, since the sprites
// lie at their light's depth and would read as covering it.

class SceneLight;

// Projects the light and, when it shows inside the viewport, reads the
// stored depth there and takes one fade step: covered, the flare fades out
// and the glows stop pulsing and shrink; seen, the flare fades in and the
// glows freeze. Outside the viewport nothing changes.
void FlareCoverStep(SceneLight& light);
// The pixel whose depth FlareCoverStep reads under the current matrices and
// viewport; false when the light lies outside the viewport (nothing is read).
bool FlareCoverPixel(const SceneLight& light, int* x, int* y);
// Draws the flare's eight quads for the camera at eye looking at target,
// when the light shows inside the viewport.
void DrawFlareElements(const SceneLight& light, const float eye[3], const float target[3]);
