#include "engine/VKL_DemoEngine.h"

namespace {
constexpr int kTargetSize = 512;
constexpr int kFrameTextureCount = 2;
constexpr float kOpeningPulse = 1.3f;
constexpr int32_t kShowUpdateRate = 30;
}  // namespace

// The show's fixed content, built once before the music starts. So far it
// holds the engine's opening state and the render target; everything set up
// between BeginFrame and EndFrame lives in the target's GL context.
void DemoEngine::BuildShow(float screenWidth, float screenHeight, int) {
  const int width = static_cast<int>(screenWidth);
  const int height = static_cast<int>(screenHeight);
  pulse = kOpeningPulse;
  for (bool& on : flashOn) on = false;
  shakeOn = false;
  currentScene = -1;
  secondSceneOn = false;
  pulseOn = false;
  pulseRising = false;
  pulseTurns = 0;
  motionBlurOn = false;

  renderTarget.CreateTarget(kTargetSize, kTargetSize, 0, 0, width, height, 0, 0, kFrameTextureCount);
  renderTarget.SetCompositeAlphas(0.01f, 0.8f);
  renderTarget.BeginFrame();
  for (bool& on : distortionOn) on = false;
  clearAfterScene = false;
  updateRate = kShowUpdateRate;
  currentScene = 0;
  currentCamera = 0;
  renderTarget.StartWobble(-0.0045f, 0.008121f, 2);
  renderTarget.EndFrame();
}
