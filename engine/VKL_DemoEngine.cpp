#include "engine/VKL_DemoEngine.h"

#include "render/VKL_Renderer.h"

#include "engine/VKL_Config.h"

const int kOverlayFlashSlot[kOverlaySwitches] = {
    0, 1, 2, 3, 4,                 // switches 0-4
    8, 9, 10, 11, 12, 13, 14,      // switches 5-11
    26, 27, 28, 29, 30, 31, 32,    // switches 12-18
};

namespace {
constexpr float kPulseRise = 2.3f;
constexpr float kPulseFall = 1.3f;
constexpr float kPulseTop = 24.0f;
constexpr float kPulseBottom = 0.1f;
constexpr float kPulseRest = 1.3f;
constexpr int kWarmUpOrder[] = {1, 0, 1, 2, 3, 4, 5};
constexpr int kScenesResetOnLoop = 7;

bool HasVisibleFlare(const Scene3D& scene) {
  for (uint32_t i = 0; i < scene.lightCount; ++i)
    if (scene.lights[i].flareVisible) return true;
  return false;
}
}  // namespace

DemoEngine::DemoEngine() = default;
DemoEngine::~DemoEngine() = default;

void DemoEngine::SetDetailMaps(bool on) { detailMaps = on; }

void DemoEngine::WarmUpScenes() {
  for (int slot : kWarmUpOrder) scenes[slot].DrawScene();
}

// One fixed step of the show: distortions, scenes, the shake, the motion
// blur's wobble, then the fades of the switched-on overlays.
void DemoEngine::UpdatePass() {
  for (int k = 0; k < kDistortionSlots; ++k) {
    if (distortionOn[k]) distortions[k].Update();
  }
  UpdateScenes();
  if (shakeOn) StepShake();
  if (motionBlurOn) renderTarget.StepWobble();
  for (int i = 0; i < kOverlaySwitches; ++i) {
    if (flashOn[i]) flashes[kOverlayFlashSlot[i]].Update();
  }
}

void DemoEngine::UpdateScenes() {
  if (currentScene < 0) return;
  scenes[currentScene].SceneUpdate();
  if (secondSceneOn) scenes[secondScene].SceneUpdate();
  if (pulseOn) StepPulse();
}

// The shake moves flash 0 up and down along its curve.
void DemoEngine::StepShake() {
  float x = 0.0f;
  float y = 0.0f;
  shake.Advance(0);
  shake.Sample(0, &x, &y);
  flashes[0].Move(0.0f, y);
}

// One pulse step: up by 2.3 until past 24, down by 1.3 until below 0.1; the
// second change of direction ends the pulse at rest. The current scene takes
// the value as its aspect ratio (it ignores values outside its range).
void DemoEngine::StepPulse() {
  pulse += pulseRising ? kPulseRise : -kPulseFall;
  if (pulse > kPulseTop) {
    pulseRising = false;
    ++pulseTurns;
  }
  if (pulse < kPulseBottom) {
    pulseRising = true;
    ++pulseTurns;
  }
  if (pulseTurns > 1) {
    pulseOn = false;
    pulse = kPulseRest;
  }
  scenes[currentScene].SetAspectRatio(pulse);
}

// One frame: the scenes and the switched-on overlays are drawn into the
// render target and captured into its frame texture, the switched-on
// distortions redraw it, and the result is composited over the window.
//
// A replayed frame runs the same passes with the render target's rasteriser
// off: every GL call but the pixels' is made, so the GL state the frame
// leaves (lights placed for its camera, bindings, blending) and everything
// the draw code changes in the show (the second scene's state, a lens
// flare's fade) are as when it is drawn. No pixel outlives its
// frame into one that uses it (a frame that draws clears colour and depth
// first, the outline clears the stencil before it uses it, the frame
// texture is copied before it is read), so the next frame drawn is the same
// as after frames drawn in full. The one reading of pixels is a lens
// flare's coverage test (see DrawScenesUnseen); a replayed frame clears
// and draws only the pixels its tests read, and one without a test draws
// none. A replay skips the drawing of the frames no later frame depends on
// (skipSceneDraws).
void DemoEngine::RenderPass() {
  if (replayingFrames && skipSceneDraws) {
    RenderSkippedFrame();
    return;
  }
  if (!replayingFrames) gfx.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  renderTarget.BeginFrame(!replayingFrames);
  if (replayingFrames) {
    DrawScenesUnseen();
    gfx.Enable(GL_RASTERIZER_DISCARD);
  } else {
    DrawScenes();
  }
  const bool rasterOff = replayingFrames;
  for (int i = 0; i < kOverlaySwitches; ++i) {
    if (flashOn[i]) flashes[kOverlayFlashSlot[i]].Draw();
  }
  CaptureFrame(rasterOff);
  if (clearAfterScene) gfx.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  DistortFrame(rasterOff);
  if (rasterOff) gfx.Disable(GL_RASTERIZER_DISCARD);
  renderTarget.EndFrame();
  if (replayingFrames) return;
  if (motionBlurOn) {
    renderTarget.CompositeMotionBlur();
  } else {
    renderTarget.CompositePlain();
  }
}

// The scenes of a replayed frame. A lens flare's coverage test reads the
// depth its scene's objects leave at its light, and the flare's fade and
// the frozen or shrinking light glows it sets carry on into later frames
// and update passes; every other pixel is dropped. So the current scene
// draws only around the pixels its flares read, and all else runs with the
// rasteriser off. A second scene draws without depth, so its flares read
// the current scene's depth at pixels known only once it draws: with one,
// both scenes are drawn whole.
//
// A frame whose drawing nothing later depends on (skipSceneDraws) draws
// just what its current scene's coverage tests read: its objects that may
// cover a pixel a test reads (coverTestsOnly).
void DemoEngine::DrawScenesUnseen() {
  if (currentScene < 0) return;
  if (skipSceneDraws && !FrameReadsPixels()) {
    DrawCurrentScene(false);
    DrawSecondScene(false);
    return;
  }
  if (secondSceneOn && HasVisibleFlare(scenes[secondScene])) {
    renderTarget.ClearFrame();
    DrawScenes();
    return;
  }
  Scene3D& current = scenes[currentScene];
  const bool pixelsRead = HasVisibleFlare(current);
  if (!pixelsRead) gfx.Enable(GL_RASTERIZER_DISCARD);
  current.coverPixelsOnly = pixelsRead;
  current.coverTestsOnly = skipSceneDraws;
  DrawCurrentScene(true);
  current.coverPixelsOnly = false;
  current.coverTestsOnly = false;
  gfx.Enable(GL_RASTERIZER_DISCARD);
  DrawSecondScene(!skipSceneDraws);
}

// A replayed frame whose drawing nothing later depends on makes the
// scenes' settings for it and draws just what its lens flares' coverage
// tests read: drawing the rest of the scenes, the overlays and the
// distortions changes nothing in the show but the GL state, which the
// frames drawn later set again. The target's context is made current only
// for GL calls; the second scene's settings place its lights in GL.
void DemoEngine::RenderSkippedFrame() {
  if (currentScene < 0) return;
  if (!secondSceneOn && !FrameReadsPixels()) {
    DrawCurrentScene(false);
    return;
  }
  renderTarget.BeginFrame(false);
  DrawScenesUnseen();
  gfx.Disable(GL_RASTERIZER_DISCARD);
  renderTarget.EndFrame();
}

bool DemoEngine::FrameReadsPixels() const {
  if (currentScene < 0) return false;
  return HasVisibleFlare(scenes[currentScene]) || (secondSceneOn && HasVisibleFlare(scenes[secondScene]));
}

void DemoEngine::ReleaseGLObjects() {
  for (Scene3D& scene : scenes) scene.ReleaseGLObjects();
  for (FlashOverlay& flash : flashes) flash.ReleaseTextures();
  renderTarget.ReleaseTarget();
}

// Each switched-on distortion redraws the frame texture and the result is
// captured again, so every one distorts the output of the ones before.
void DemoEngine::DistortFrame(bool rasterOff) {
  for (int k = 0; k < kDistortionSlots; ++k) {
    if (!distortionOn[k]) continue;
    renderTarget.BindFrameTexture();
    distortions[k].Draw();
    CaptureFrame(rasterOff);
  }
}

// With the rasteriser off there is no picture to copy; the frame texture
// is bound all the same.
void DemoEngine::CaptureFrame(bool rasterOff) {
  if (rasterOff)
    renderTarget.BindFrameTexture();
  else
    renderTarget.CaptureFrame();
}

void DemoEngine::DrawScenes() {
  DrawCurrentScene(true);
  DrawSecondScene(true);
}

// The scene's settings for the frame, then, when `draw`, the scene.
void DemoEngine::DrawCurrentScene(bool draw) {
  if (currentScene < 0) return;
  Scene3D& current = scenes[currentScene];
  current.SetNoDepthTest(false);
  current.SelectCamera(static_cast<uint8_t>(currentCamera));
  if (draw) current.DrawScene();
}

// The second scene goes over the first without depth testing. Its state
// (camera 0, smooth shading, its lights' glow ranges) is set again every
// frame, drawn or not.
void DemoEngine::DrawSecondScene(bool draw) {
  if (currentScene < 0 || !secondSceneOn) return;
  Scene3D& second = scenes[secondScene];
  second.SetNoDepthTest(true);
  second.ActivateSceneState();
  second.SelectCamera(static_cast<uint8_t>(secondCamera));
  if (draw) second.DrawScene();
}

void DemoEngine::ResetShowState(const std::vector<ScriptMark>* timeline) {
  // The timeline starts again from its first mark, whatever the start position.
  if (timeline) {
    marks.ReplaceMarks(*timeline, 0);
  } else {
    marks.ClearMarks();
    marks.LoadFile(kMarksFile);
  }
  for (bool& on : flashOn) on = false;
  for (int slot = 0; slot < kScenesResetOnLoop; ++slot) scenes[slot].currentFrame = 0.0f;
  if (useMusic) soundSys.OpenAndPlay(musicFile, kMusicDataOffset);
  motionBlurOn = false;
  clearAfterScene = false;
  for (bool& on : distortionOn) on = false;
  shakeOn = false;
  currentCamera = 0;
  secondCamera = 0;
  currentScene = -1;
  soundSys.ClearEnded();
}
