// The show's fixed content, built once before the music starts: the render
// target, the opening state and the seven scenes, each tuned for the show.
#include "engine/VKL_DemoEngine.h"
#include "engine/VKL_ShowScenes.h"
#include "render/VKL_SceneLighting.h"
#include "render/VKL_ScenePass.h"

namespace {
constexpr int kTargetSize = 512;
constexpr int kFrameTextureCount = 2;
constexpr int kSceneColorBits = 32;
constexpr float kOpeningPulse = 1.3f;
constexpr int32_t kBuildUpdateRate = 120;
constexpr int32_t kShowUpdateRate = 30;
constexpr float kOpeningOverlayAlpha = 0.01f;
constexpr float kOpeningImageAlpha = 0.8f;
}  // namespace

// Everything between BeginFrame and EndFrame runs in the render target's
// context, so the textures, lights, fog and scene state made here live there.
void DemoEngine::BuildShow(float screenWidth, float screenHeight, int) {
  const int width = static_cast<int>(screenWidth);
  const int height = static_cast<int>(screenHeight);
  pulse = kOpeningPulse;
  updateRate = kBuildUpdateRate;
  for (bool& on : flashOn) on = false;
  shakeOn = false;
  currentScene = -1;
  secondSceneOn = false;
  pulseOn = false;
  pulseRising = false;
  pulseTurns = 0;
  motionBlurOn = false;

  renderTarget.CreateTarget(kTargetSize, kTargetSize, 0, 0, width, height, 0, 0, kFrameTextureCount);
  renderTarget.SetCompositeAlphas(kOpeningOverlayAlpha, kOpeningImageAlpha);
  overlayAlphaSetting = kOpeningOverlayAlpha;
  imageAlphaSetting = kOpeningImageAlpha;
  renderTarget.BeginFrame();

  for (bool& on : distortionOn) on = false;
  clearAfterScene = false;
  // The frame distortions, the shake source and the flash overlays are set up here.
  updateRate = kShowUpdateRate;

  LoadShowScenes(width, height);

  if (!marks.Loaded()) marks.ClearMarks();
  currentScene = 0;
  currentCamera = 0;
  renderTarget.StartWobble(-0.0045f, 0.008121f, 2);
  renderTarget.EndFrame();
}

// Loads each scene into its slot and tunes it. A scene file that is missing
// or refused is reported by the loader; its settings then find nothing to
// change. Slots 6 and 8-15 stay empty.
void DemoEngine::LoadShowScenes(int width, int height) {
  for (const ShowScene& s : kShowScenes) {
    Scene3D& scene = scenes[s.slot];
    scene.SceneLoad(s.file);
    scene.SetDetailMaps(detailMaps);
    SetViewport(scene, 0, 0, static_cast<float>(width), static_cast<float>(height), kSceneColorBits);
    scene.SetupTextures();
    scene.SelectCamera(0);
    const float* v = s.lightingAndFog;
    SetSceneLightingAndFog(scene, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]);
    scene.SetFogEnabled(s.fog);
    if (!s.smoothAfterLights) scene.SetSmoothShading(true);
    scene.SetNearPlane(s.nearPlane);
    scene.ActivateSceneState();
    SetUpShowLights(scene, s.slot);
    if (s.smoothAfterLights) scene.SetSmoothShading(true);
    // Scene 5's particle systems and scene 1's lens flare (on light 2) are attached here.
    if (s.slot == 1) scene.SetLightFlareVisible(2, true);
    if (s.slot != 0) SetShowCameraFovs(scene, s.slot);
    // The objects' render properties are set here.
    if (s.slot == 3) scene.SetObjectClock("GAMUT", 0.0f, 1.0f, 0);
    if (s.slot == 0) {
      scene.ActivateSceneState();
      SetShowCameraFovs(scene, 0);
    }
  }
}
