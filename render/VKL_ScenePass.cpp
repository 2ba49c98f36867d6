#include "render/VKL_ScenePass.h"

#include "render/VKL_Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "fx2d/VKL_GlowSprites.h"
#include "fx2d/VKL_LensFlareSteps.h"
#include "fx2d/VKL_Particle_EmitSlots.h"
#include "render/VKL_DrawObject.h"
#include "render/VKL_Lights.h"
#include "render/VKL_TextureSlots.h"

// The active camera, kept inside the camera array even when the index was
// set before the cameras were loaded.
static const SceneCamera& ActiveCamera(const Scene3D& scene) {
  uint32_t index = scene.activeCamera < scene.cameraCount ? scene.activeCamera : scene.cameraCount - 1;
  return scene.cameras[index];
}

// The far plane follows the camera-to-target distance; each squared
// component is truncated to a whole number before the sum (summed in
// double, so distances beyond the 32-bit integer range cannot overflow).
static float FarPlane(const SceneCamera& camera, float farFactor) {
  double s = 0.0;
  for (int i = 0; i < 3; ++i) {
    float d = camera.target[i] - camera.position[i];
    s += std::trunc(static_cast<double>(d * d));
  }
  return static_cast<float>(std::sqrt(s)) * farFactor;
}

static void SetDepthState(bool noDepthTest) {
  if (!noDepthTest) {
    gfx.Enable(GL_CULL_FACE);
    gfx.DepthFunc(GL_LESS);
    gfx.DepthMask(GL_FALSE);
    gfx.ClearDepth(1.0);
    gfx.Enable(GL_DEPTH_TEST);
  } else {
    gfx.DepthFunc(GL_NOTEQUAL);
    gfx.DepthMask(GL_FALSE);
    gfx.Disable(GL_DEPTH_TEST);
  }
}

static void ApplyCamera(const SceneCamera& camera, const float up[3]) {
  gfx.Rotatef(camera.rollZ, 0.0f, 0.0f, 1.0f);
  gfx.Rotatef(camera.turnY, 0.0f, 1.0f, 0.0f);
  gfx.Rotatef(camera.tiltX, 1.0f, 0.0f, 0.0f);
  gfx.LookAt(camera.position[0], camera.position[1], camera.position[2], camera.target[0], camera.target[1],
            camera.target[2], up[0], up[1], up[2]);
}

// With `coverBox`, only the objects that may touch its pixels are drawn.
static void DrawObjects(Scene3D& scene, const int* coverBox) {
  for (uint32_t k = 0; k < scene.objectCount; ++k) {
    uint32_t index = scene.drawOrder[k];
    if (index >= scene.objectCount) continue;
    SceneObject& object = scene.objects[index];
    if (object.fillerType == 41 && object.bumpLightId >= 0 &&
        static_cast<uint32_t>(object.bumpLightId) < scene.lightCount) {
      for (int i = 0; i < 3; ++i) object.bumpLightVector[i] = scene.lights[object.bumpLightId].position[i];
    }
    if (coverBox && !ObjectMayTouch(object, coverBox)) continue;
    bool sphereMapped = object.fillerType == 30 || object.fillerType == 40;
    if (sphereMapped) SetSphereMapping(true);
    if (object.fillerType == 40) gfx.Enable(GL_BLEND);
    if (object.twoSided)
      gfx.Disable(GL_CULL_FACE);
    else
      gfx.Enable(GL_CULL_FACE);
    DrawObject(object);
    if (sphereMapped) SetSphereMapping(false);
  }
}

// Glow sprites and lens flares are drawn additively over every object.
static void BeginLightEffects() {
  gfx.Disable(GL_CULL_FACE);
  gfx.PushAttrib(GL_LIGHTING_BIT);
  gfx.Disable(GL_LIGHTING);
  gfx.Disable(GL_COLOR_MATERIAL);
  gfx.Enable(GL_BLEND);
  gfx.BlendFunc(GL_ONE, GL_ONE);
}

// Restricts drawing to the smallest box that holds every pixel the flares'
// coverage tests will read with the current matrices (an empty box when
// they read none), given in `box` as left, bottom, right, top. True when
// they read a pixel.
static bool ScissorToCoverPixels(const Scene3D& scene, int box[4]) {
  int left = 0, bottom = 0, right = -1, top = -1;
  for (uint32_t i = 0; i < scene.lightCount; ++i) {
    int x = 0, y = 0;
    if (!scene.lights[i].flareVisible || !FlareCoverPixel(scene.lights[i], &x, &y)) continue;
    const bool first = right < left;
    left = first ? x : std::min(left, x);
    bottom = first ? y : std::min(bottom, y);
    right = first ? x : std::max(right, x);
    top = first ? y : std::max(top, y);
  }
  gfx.Scissor(left, bottom, right - left + 1, top - bottom + 1);
  gfx.Enable(GL_SCISSOR_TEST);
  box[0] = left;
  box[1] = bottom;
  box[2] = right;
  box[3] = top;
  return right >= left;
}

// The depth inside the scissor box, cleared as a frame's first clear
// clears it; no pixel outside it is read.
static void ClearCoverDepth() {
  gfx.DepthMask(GL_TRUE);
  gfx.Clear(GL_DEPTH_BUFFER_BIT);
  gfx.DepthMask(GL_FALSE);
}

// What is drawn over the objects after the coverage tests: the lights'
// glows and flares, the particles and the strands.
static void DrawLightEffects(Scene3D& scene, const SceneCamera& camera) {
  for (uint32_t i = 0; i < scene.lightCount; ++i) {
    SceneLight& light = scene.lights[i];
    if (light.glowEnabled && light.glowVisible) {
      gfx.BindTexture(GL_TEXTURE_2D, scene.textureNames[kGlowTextureA]);
      DrawGlowA(light);
      gfx.BindTexture(GL_TEXTURE_2D, scene.textureNames[kGlowTextureB]);
      DrawGlowB(light);
    }
    if (light.flareVisible) DrawFlareElements(light, camera.position, camera.target);
  }
  DrawParticleSystems(scene);
  for (const StrandSystem& strand : scene.strands) strand.DrawStrands();
}

int Scene3D::DrawScene() {
  SetDepthState(noDepthTest);
  SetSphereMapping(false);

  gfx.PushMatrix();
  gfx.MatrixMode(GL_PROJECTION);
  gfx.LoadIdentity();
  // A camera count without a camera array (a scene not loaded) draws nothing.
  const bool hasCamera = cameraCount > 0 && cameras;
  if (hasCamera) {
    const SceneCamera& camera = ActiveCamera(*this);
    gfx.Perspective(camera.fov, aspectRatio, nearPlane, FarPlane(camera, farFactor));
  }
  gfx.MatrixMode(GL_MODELVIEW);
  gfx.LoadIdentity();
  if (!hasCamera) {
    gfx.PopMatrix();
    return 0;
  }

  ApplyCamera(ActiveCamera(*this), upVector);
  for (uint32_t i = 0; i < lightCount; ++i) ApplyLight(lights[i]);
  if (fogEnabled)
    fog.ApplyFog();
  else
    gfx.Disable(GL_FOG);
  // The objects keep the matrices: the coverage tests below use these.
  int coverBox[4] = {0, 0, -1, -1};
  const bool pixelsRead = coverPixelsOnly && ScissorToCoverPixels(*this, coverBox);
  if (pixelsRead) ClearCoverDepth();
  if (!coverTestsOnly || pixelsRead) DrawObjects(*this, coverTestsOnly ? coverBox : nullptr);
  BeginLightEffects();
  const SceneCamera& camera = ActiveCamera(*this);
  // Every flare's coverage test reads the depth the objects left, before
  // any glow sprite is drawn at its light's depth.
  for (uint32_t i = 0; i < lightCount; ++i)
    if (lights[i].flareVisible) FlareCoverStep(lights[i]);
  if (!coverTestsOnly) DrawLightEffects(*this, camera);

  gfx.Disable(GL_BLEND);
  gfx.DepthMask(GL_TRUE);
  gfx.Enable(GL_LIGHTING);
  gfx.PopAttrib();
  gfx.Enable(GL_DEPTH_TEST);
  gfx.Enable(GL_CULL_FACE);
  if (coverPixelsOnly) gfx.Disable(GL_SCISSOR_TEST);
  gfx.PopMatrix();
  return static_cast<int>(cameraCount);
}

void Scene3D::SelectCamera(uint8_t index) {
  activeCamera = (index < cameraCount || cameraCount == 0) ? index : static_cast<uint8_t>(cameraCount - 1);
}

void SetViewport(Scene3D& scene, int x, int y, float width, float height, int colorBits) {
  (void)colorBits;
  scene.viewport[0] = x;
  scene.viewport[1] = y;
  scene.viewport[2] = static_cast<int32_t>(width);
  scene.viewport[3] = static_cast<int32_t>(height);
  scene.aspectRatio = width / height;
  gfx.ClearColor(0.0f, 0.0f, 0.0f, 0.0f);
}

void Scene3D::ActivateSceneState() {
  activeCamera = 0;
  for (uint32_t i = 0; i < objectCount; ++i) objects[i].smoothShading = true;
  for (int i = 0; i < 8; ++i) gfx.Disable(GL_LIGHT0 + i);
  gfx.Enable(GL_LIGHTING);
  for (uint32_t i = 0; i < lightCount; ++i) {
    SceneLight& light = lights[i];
    SetGlowRange(light, glowBaseSize, glowBaseSize - 20.0f, glowBaseSize, glowBaseSize - 20.0f);
    if (!light.inUse) {
      DisableGLLight(light);
      continue;
    }
    EnableGLLight(light);
    if (light.enabled) SwitchLight(light, true);
  }
  if (fogEnabled)
    fog.ApplyFog();
  else
    gfx.Disable(GL_FOG);
  gfx.Enable(GL_DEPTH_TEST);
  gfx.Enable(GL_CULL_FACE);
  gfx.CullFace(GL_BACK);
  gfx.Enable(GL_TEXTURE_2D);
  gfx.ShadeModel(GL_SMOOTH);
  gfx.Enable(GL_LIGHTING);
  gfx.ClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  gfx.DepthFunc(GL_ALWAYS);
  gfx.Hint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
  gfx.PolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}
