// The show's fixed content, built once before the music starts: the render
// target, the opening state, the frame effects and the seven scenes, each
// tuned for the show.
#include "engine/VKL_DemoEngine.h"
#include "engine/VKL_ShowScenes.h"
#include "platform/VKL_Notify.h"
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

// The five frame distortions, each over a 64 x 64 grid on the screen.
constexpr int32_t kDistortionGrid = 64;
struct DistortionSetting {
  bool init;  // false: the wave keeps its default amplitudes and kind
  float amplitudeX, amplitudeY;
  uint8_t kind;
  int32_t mode;
  float scale;
  float alpha;
};
constexpr DistortionSetting kDistortionSettings[kDistortionSlots] = {
    {false, 0.0f, 0.0f, 0, 0, 0.9f, 1.0f},     {true, 0.13f, 0.3f, 4, 2, 20.6f, 0.7f},
    {true, 0.13f, -2.08f, 0, 2, 4.1f, 0.7f},   {true, -6.13f, -0.7f, 3, 1, 0.9f, 1.2f},
    {true, -5.13f, -0.5f, 3, 2, 0.9f, 1.3f},
};

// The flashes the show sets up; the others the actions trigger (10, 26,
// 27, 28 and 32) keep their defaults.
struct FlashSetting {
  int slot;
  float red, green, blue;
  float fadeIn, fadeOut;
  const char* picture;  // null: a flat colour
};
constexpr FlashSetting kFlashSettings[] = {
    {1, 0.0f, 0.0f, 0.0f, 0.2f, 0.05f, nullptr},  {2, 0.0f, 0.0f, 0.0f, 0.1f, 0.08f, nullptr},
    {3, 1.0f, 1.0f, 1.0f, 0.2f, 0.09f, nullptr},  {4, 1.0f, 1.0f, 1.0f, 0.3f, 0.1f, nullptr},
    {8, 1.0f, 1.0f, 1.0f, 0.03f, 0.01f, "escena/gr1.v2d"},
    {9, 1.0f, 1.0f, 1.0f, 0.03f, 0.007f, "escena/gr2.v2d"},
};

// The shake moves flash 0 along x = 10 sin t, y = 12 cos t, 26 entries a step.
constexpr int32_t kShakeAmplitudeX = 10;
constexpr int32_t kShakeAmplitudeY = 12;
constexpr uint8_t kShakeKind = 2;
constexpr int32_t kShakeStep = 26;
}  // namespace

// Everything between BeginFrame and EndFrame runs in the render target's
// context, so the textures, lights, fog and scene state made here live there.
void DemoEngine::BuildShow(float screenWidth, float screenHeight, int) {
  const int width = static_cast<int>(screenWidth);
  const int height = static_cast<int>(screenHeight);
  // Several scenes read the same pictures: a file that cannot be read is said once.
  NotifyFileProblemsOnce(true);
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

  SetUpFrameEffects(width, height);

  LoadShowScenes(width, height);

  if (!marks.Loaded()) marks.ClearMarks();
  currentScene = 0;
  currentCamera = 0;
  renderTarget.StartWobble(-0.0045f, 0.008121f, 2);
  renderTarget.EndFrame();
  NotifyFileProblemsOnce(false);
}

// The frame distortions (all switched off), the shake source and the flashes.
void DemoEngine::SetUpFrameEffects(int width, int height) {
  const float w = static_cast<float>(width);
  const float h = static_cast<float>(height);
  for (bool& on : distortionOn) on = false;
  clearAfterScene = false;
  for (int k = 0; k < kDistortionSlots; ++k) {
    const DistortionSetting& d = kDistortionSettings[k];
    FrameDistortion& distortion = distortions[k];
    if (d.init) distortion.Init(d.amplitudeX, d.amplitudeY, d.kind);
    distortion.Setup(0.0f, 0.0f, w, h, kDistortionGrid, kDistortionGrid);
    distortion.mode = d.mode;
    distortion.scale = d.scale;
    distortion.SetAlpha(d.alpha);
  }

  updateRate = kShowUpdateRate;
  shake.BuildInt(kShakeAmplitudeX, kShakeAmplitudeY, 0, kShakeKind);
  shake.SetStep(kShakeStep);

  for (const FlashSetting& f : kFlashSettings) {
    FlashOverlay& flash = flashes[f.slot];
    flash.Setup(0.0f, 0.0f, w, h);
    flash.SetColour(f.red, f.green, f.blue, 1.0f);
    flash.SetFadeOutStep(f.fadeOut);
    flash.SetFadeInStep(f.fadeIn);
    if (f.picture) flash.LoadPicture(f.picture);
  }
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
    SetUpShowParticles(scene, s.slot);
    if (s.slot == 1) {
      scene.AttachLensFlare("escena/Lens.v2d", 2);
      scene.SetLightFlareVisible(2, true);
    }
    if (s.slot != 0) SetShowCameraFovs(scene, s.slot);
    SetShowObjectProperties(scene, s.slot);
    if (s.slot == 3) scene.SetObjectClock("GAMUT", 0.0f, 1.0f, 0);
    if (s.slot == 0) {
      scene.ActivateSceneState();
      SetShowCameraFovs(scene, 0);
    }
  }
}
