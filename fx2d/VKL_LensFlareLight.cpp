// The lens flare as the scene light and the scene use it: attaching a flare
// to a light, and the per-frame occlusion test, fade and drawing.
#include "render/VKL_Renderer.h"

#include <algorithm>
#include <cmath>

#include "fx2d/VKL_LensFlare.h"
#include "fx2d/VKL_LensFlareSteps.h"
#include "scene3d/VKL_Scene3D.h"

namespace {
// The near plane of a perspective projection; 0 for any other projection.
double NearPlane(const double projection[16]) {
  if (projection[11] != -1.0 || projection[10] == 1.0) return 0.0;
  const double nearPlane = projection[14] / (projection[10] - 1.0);
  return std::isfinite(nearPlane) && nearPlane > 0.0 ? nearPlane : 0.0;
}

// The light's window coordinates under the current matrices; false when it
// lies outside the viewport (its right and top edges included).
bool ProjectLight(const SceneLight& light, double* wx, double* wy, double* wz) {
  double modelView[16], projection[16];
  GLint view[4];
  gfx.GetDoublev(GL_MODELVIEW_MATRIX, modelView);
  gfx.GetDoublev(GL_PROJECTION_MATRIX, projection);
  gfx.GetIntegerv(GL_VIEWPORT, view);
  const float* p = light.position;
  if (!gluProject(p[0], p[1], p[2], modelView, projection, view, wx, wy, wz)) return false;
  return *wx >= 0.0 && *wx < view[2] && *wy >= 0.0 && *wy < view[3];
}

// The pixel the light's coverage test reads and the light's depth there;
// false when the light lies outside the viewport (the test reads nothing).
bool CoverPoint(const SceneLight& light, GLint* x, GLint* y, double* depth) {
  double wx = 0.0, wy = 0.0;
  if (!ProjectLight(light, &wx, &wy, depth)) return false;
  *x = static_cast<GLint>(wx);
  *y = static_cast<GLint>(wy);
  return true;
}
}  // namespace

bool FlareCoverPixel(const SceneLight& light, int* x, int* y) {
  double depth = 0.0;
  return CoverPoint(light, x, y, &depth);
}

void SceneLight::LoadFlare(const char* path) {
  if (!flare.Load(path, diffuse)) return;
  flareVisible = true;
  hasFlare = true;
}

void FlareCoverStep(SceneLight& light) {
  GLint x = 0, y = 0;
  double wz = 0.0;
  if (!CoverPoint(light, &x, &y, &wz)) return;
  const bool covered = gfx.DepthIsNearer(x, y, wz);
  if (covered) {
    light.glowGrowingA = false;
    light.glowGrowingB = false;
    light.glowFrozen = false;
    light.glowSizeA = std::max(light.glowSizeA - light.occlusionShrink, light.occludedMinA);
    light.glowSizeB = std::max(light.glowSizeB - light.occlusionShrink, light.occludedMinB);
  } else {
    light.glowFrozen = true;
  }
  light.flare.Fade(!covered);
}

void DrawFlareElements(const SceneLight& light, const float eye[3], const float target[3]) {
  double wx = 0.0, wy = 0.0, wz = 0.0;
  if (!ProjectLight(light, &wx, &wy, &wz)) return;
  double modelView[16], projection[16];
  gfx.GetDoublev(GL_MODELVIEW_MATRIX, modelView);
  gfx.GetDoublev(GL_PROJECTION_MATRIX, projection);
  // The line lies one unit in front of the camera, or farther out where the
  // near plane would cut a quad: moved out from the eye, every quad keeps
  // its place and size on screen. A line that reaches the eye's plane
  // cannot be seen at any distance.
  FlareLine line = ComputeFlareLine(eye, target, light.position, 1.0f);
  const float nearest = light.flare.NearestDepth(line, modelView);
  if (!(nearest > 0.0f)) return;
  const float wanted = static_cast<float>(NearPlane(projection) * 1.01);
  if (nearest < wanted) line = ComputeFlareLine(eye, target, light.position, wanted / nearest);
  light.flare.DrawElements(line);
}

void SceneLight::DrawFlare(const float eye[3], const float cameraTarget[3]) {
  FlareCoverStep(*this);
  DrawFlareElements(*this, eye, cameraTarget);
}

void Scene3D::AttachLensFlare(const char* fileName, int32_t lightIndex) {
  if (lightIndex < 0 || static_cast<uint32_t>(lightIndex) >= lightCount) return;
  lights[lightIndex].LoadFlare(fileName);
}
