// The lens flare as the scene light and the scene use it: attaching a flare
// to a light, and the per-frame occlusion test, fade and drawing.
#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>

#include "fx2d/VKL_LensFlare.h"
#include "scene3d/VKL_Scene3D.h"

namespace {
// How far in front of the camera the flare is laid: one unit, or just past
// the near plane of a perspective projection whose near plane lies farther,
// so the quads are not clipped away.
float FlareDistance(const double projection[16]) {
  if (projection[11] != -1.0 || projection[10] == 1.0) return 1.0f;
  const double nearPlane = projection[14] / (projection[10] - 1.0);
  if (!std::isfinite(nearPlane) || nearPlane < 1.0) return 1.0f;
  return static_cast<float>(nearPlane * 1.01);
}
}  // namespace

void SceneLight::LoadFlare(const char* path) {
  if (!flare.Load(path, diffuse)) return;
  flareVisible = true;
  hasFlare = true;
}

void SceneLight::DrawFlare(const float eye[3], const float cameraTarget[3]) {
  double modelView[16], projection[16];
  GLint view[4];
  glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
  glGetDoublev(GL_PROJECTION_MATRIX, projection);
  glGetIntegerv(GL_VIEWPORT, view);
  double wx = 0.0, wy = 0.0, wz = 0.0;
  if (!gluProject(position[0], position[1], position[2], modelView, projection, view, &wx, &wy, &wz)) return;
  // Off screen (the right and top edges included): no fade step, no drawing.
  if (!(wx >= 0.0 && wx < view[2] && wy >= 0.0 && wy < view[3])) return;

  float storedDepth = 0.0f;
  glReadPixels(static_cast<GLint>(wx), static_cast<GLint>(wy), 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &storedDepth);
  const bool covered = storedDepth < wz;
  if (covered) {
    glowGrowingA = false;
    glowGrowingB = false;
    glowFrozen = false;
    glowSizeA = std::max(glowSizeA - occlusionShrink, occludedMinA);
    glowSizeB = std::max(glowSizeB - occlusionShrink, occludedMinB);
  } else {
    glowFrozen = true;
  }
  flare.Fade(!covered);
  flare.DrawElements(ComputeFlareLine(eye, cameraTarget, position, FlareDistance(projection)));
}

void Scene3D::AttachLensFlare(const char* fileName, int32_t lightIndex) {
  if (lightIndex < 0 || static_cast<uint32_t>(lightIndex) >= lightCount) return;
  lights[lightIndex].LoadFlare(fileName);
}
