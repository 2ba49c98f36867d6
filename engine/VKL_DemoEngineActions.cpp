// The action table: every change the timeline makes to the show. Each
// action is performed when its mark fires, or, in a slightly different
// recording variant, when the author presses its key.
#include "render/VKL_Renderer.h"

#include "engine/VKL_DemoEngine.h"

namespace {
constexpr int kLastAction = 90;

// Action numbers whose effect is the same overlay switch going on.
struct OverlayAction {
  int action;
  int overlaySwitch;
};
constexpr OverlayAction kOverlayActions[] = {{12, 5}, {14, 6}, {16, 7}, {17, 14}, {26, 18},
                                             {64, 1}, {65, 2}, {67, 3}, {68, 4}};

// The morphs of the roots in scene 4: target, reference vertex when
// replayed and when recorded, and direction.
struct MorphAction {
  const char* target;
  int32_t playedVertex;
  int32_t recordedVertex;
  bool towardTarget;
};
constexpr int kFirstMorphAction = 69;
constexpr MorphAction kMorphActions[] = {
    {"roots01", 15, 5, true}, {"roots01", 11, 4, false}, {"roots02", 6, 9, true},   {"roots02", 6, 8, false},
    {"roots03", 15, 7, true}, {"roots03", 12, 9, false}, {"roots04", 5, 8, true},   {"roots04", 12, 12, true},
};
constexpr int32_t kMorphSteps = 45;
constexpr int kMorphScene = 4;

// The clock ranges of the gamut in scene 3, for actions 60, 61 and 62.
constexpr float kGamutClock[3][2] = {{51.0f, 66.0f}, {95.0f, 108.0f}, {180.0f, 191.0f}};
constexpr int kGamutScene = 3;
constexpr int kParticleScene = 5;

// A frame starts from the GL state the frame before it left (lighting, the
// current colour, blending), and what a frame leaves depends on what it
// draws last: a scene, an overlay, a distortion, a second scene. After
// actions change the picture, a frame of the new picture runs unseen, so
// the next frame drawn starts as the ones after it will, whenever it comes;
// its scenes are drawn also in a replay that skips them elsewhere.
void SettleFrameState(DemoEngine& engine) {
  const bool replaying = engine.replayingFrames;
  const bool skipping = engine.skipSceneDraws;
  engine.replayingFrames = true;
  engine.skipSceneDraws = false;
  engine.RenderPass();
  engine.replayingFrames = replaying;
  engine.skipSceneDraws = skipping;
}
}  // namespace

// Every mark the music has passed fires, each performed before the next one
// fires, so a run of marks does not wait for frames to be drawn. A firing
// performs everything pending, in action-number order.
void DemoEngine::PlayActions() {
  if (!playMarks) return;
  const uint32_t position = soundSys.GetPosition();
  bool fired = false;
  while (marks.FireNext(position)) {
    fired = true;
    for (int action = 0; action <= kLastAction; ++action)
      if (marks.TakePending(action)) PerformAction(action, ActionVariant::Playback);
  }
  if (fired) SettleFrameState(*this);
}

void DemoEngine::PerformAction(int action, ActionVariant variant) {
  const bool recording = variant == ActionVariant::Recording;
  if (PerformSceneAction(action, recording)) return;
  if (PerformOverlayAction(action, recording)) return;
  if (PerformEffectAction(action, recording)) return;
  if (PerformCompositeAction(action)) return;
  if (PerformCameraAction(action)) return;
  PerformFixedSceneAction(action, recording);
}

// Scene cuts (0-5 with their composite settings, 8-11 bare) and the second
// scene. A replayed cut to the scene already current does nothing, except
// for scene 0; a recorded cut always happens.
bool DemoEngine::PerformSceneAction(int action, bool recording) {
  const bool alreadyCurrent = !recording && currentScene == action;
  switch (action) {
    case 0:
      updateRate = 25;
      CutToScene(0);
      SetBlend(43, 1, 4, 4);
      renderTarget.SetCompositeAlphas(recording ? 0.5f : 0.67f, 0.8f);
      if (!recording) gfx.Enable(GL_FOG);
      return true;
    case 1:
      if (alreadyCurrent) return true;
      updateRate = 35;
      CutToScene(1);
      currentCamera = 0;
      SetBlend(43, 1, 4, 4);
      if (recording)
        renderTarget.SetCompositeAlphas(0.67f, 0.8f);
      else
        renderTarget.SetCompositeAlphas(0.78f, 0.9f);
      return true;
    case 2:
      if (alreadyCurrent) return true;
      if (recording) {
        updateRate = 50;
        CutToScene(2);
        SetBlend(7, 1, 0, 4);
        renderTarget.SetCompositeAlphas(0.91f, 0.8f);
      } else {
        updateRate = 30;
        CutToScene(2);
        SetBlend(6, 5, 7, 4);
        renderTarget.SetCompositeAlphas(0.81f, 0.6f);
        currentCamera = 0;
      }
      return true;
    case 3:
      if (alreadyCurrent) return true;
      updateRate = 35;
      CutToScene(3);
      if (recording) {
        SetBlend(7, 6, 0, 3);
        renderTarget.SetCompositeAlphas(0.2f, 0.9f);
      } else {
        currentCamera = 2;
        SetBlend(4, 1, 7, 4);
        renderTarget.SetCompositeAlphas(0.96f, 0.77f);
      }
      return true;
    case 4:
      if (alreadyCurrent) return true;
      updateRate = 30;
      CutToScene(4);
      SetBlend(1, 5, 4, 4);
      renderTarget.SetCompositeAlphas(1.7f, recording ? 0.4f : 0.8f);
      if (!recording) gfx.Disable(GL_FOG);
      return true;
    case 5:
      if (alreadyCurrent) return true;
      updateRate = 30;
      CutToScene(5);
      SetBlend(6, 1, 4, 4);
      if (recording)
        renderTarget.SetCompositeAlphas(0.94f, 1.0f);
      else
        renderTarget.SetCompositeAlphas(0.88f, 0.78f);
      currentCamera = 0;
      return true;
    case 6:
      secondSceneOn = true;
      secondScene = 6;
      return true;
    case 7:
      secondSceneOn = true;
      if (!recording) {
        gfx.Enable(GL_FOG);
        if (currentScene >= 0) {
          scenes[currentScene].SelectCamera(0);
          scenes[currentScene].ActivateSceneState();
        }
      }
      secondScene = 7;
      return true;
    case 8:
    case 9:
    case 10:
    case 11:
      updateRate = 30;
      CutToScene(action);
      if (recording && action == 8) {
        SetBlend(43, 1, 4, 4);
        renderTarget.SetCompositeAlphas(0.5f, 0.8f);
      }
      return true;
    case 25:
      secondSceneOn = false;
      secondScene = 7;
      return true;
    default:
      return false;
  }
}

// Flashes and picture overlays, each under its overlay switch.
bool DemoEngine::PerformOverlayAction(int action, bool recording) {
  for (const OverlayAction& o : kOverlayActions) {
    if (o.action != action) continue;
    ShowOverlay(o.overlaySwitch);
    if (recording && action == 12) distortionOn[0] = true;
    return true;
  }
  if (action == 13) {
    ToggleOverlay(12);
    return true;
  }
  if (action == 15) {
    ToggleOverlay(13);
    return true;
  }
  return false;
}

// Frame distortions, the clear between scene and distortions, motion blur,
// wobble and the pulse.
bool DemoEngine::PerformEffectAction(int action, bool recording) {
  switch (action) {
    case 18:
    case 19:
    case 20:
    case 21:
      distortionOn[action - 18] = false;
      return true;
    case 23:
      distortionOn[4] = false;
      return true;
    case 24:
      motionBlurOn = false;
      return true;
    case 54:
      if (recording)
        renderTarget.SetBlurLayers(0.6f, 0.1f, 4, 1.2f);
      else
        renderTarget.SetBlurLayers(0.8f, 0.001f, 2, 0.2f);
      renderTarget.SetWobble(false);
      motionBlurOn = !motionBlurOn;
      return true;
    case 55:
      renderTarget.StartWobble(0.0045f, -0.01f, 2);
      renderTarget.SetBlurLayers(0.5f, 0.019f, 16, 0.001f);
      renderTarget.SetWobbleOffset(0.45f, 0.015f);
      renderTarget.SetWobble(true);
      return true;
    case 56:
      motionBlurOn = true;
      renderTarget.SetBlurLayers(0.5f, 0.019f, 7, 0.01f);
      renderTarget.SetWobbleOffset(0.0085f, -0.0035f);
      renderTarget.SetWobble(true);
      return true;
    case 57:
    case 58:
      distortionOn[action - 57] = true;
      return true;
    case 59:
      // The pulse goes on from its current value and direction.
      pulseTurns = 0;
      pulseOn = true;
      return true;
    case 77:
    case 78:
      distortionOn[action - 74] = true;
      return true;
    case 79:
      clearAfterScene = true;
      return true;
    case 80:
      distortionOn[2] = true;
      return true;
    case 81:
      clearAfterScene = false;
      return true;
    default:
      return false;
  }
}

// The composite's blend indices, stepped one at a time, and its alphas.
// Raising the overlay alpha has no upper limit (GL clamps the colour), and
// lowering it no lower one.
bool DemoEngine::PerformCompositeAction(int action) {
  switch (action) {
    case 27: ++pass2DstBlend; break;
    case 28: --pass2DstBlend; break;
    case 29: ++pass2SrcBlend; break;
    case 30: --pass2SrcBlend; break;
    case 31: ++pass1DstBlend; break;
    case 32: --pass1DstBlend; break;
    case 33: ++pass1SrcBlend; break;
    case 34: --pass1SrcBlend; break;
    case 35: return true;  // a mark with no visible effect
    case 50:
      overlayAlphaSetting += 0.01f;
      if (overlayAlphaSetting < 0.0f) overlayAlphaSetting = 0.0f;
      ApplyAlphaSettings();
      return true;
    case 51:
      overlayAlphaSetting -= 0.01f;
      if (overlayAlphaSetting > 1.0f) overlayAlphaSetting = 1.0f;
      ApplyAlphaSettings();
      return true;
    case 52:
      imageAlphaSetting += 0.1f;
      if (imageAlphaSetting < 0.0f) imageAlphaSetting = 0.0f;
      ApplyAlphaSettings();
      return true;
    case 53:
      imageAlphaSetting -= 0.1f;
      if (imageAlphaSetting > 1.0f) imageAlphaSetting = 1.0f;
      ApplyAlphaSettings();
      return true;
    default: return false;
  }
  ApplyBlendSettings();
  return true;
}

// Animation of the current scene and the cameras of both scenes. With no
// scene current the camera number is still kept for the next cut.
bool DemoEngine::PerformCameraAction(int action) {
  if (action >= 87 && action <= 90) {
    secondCamera = action - 87;
    scenes[secondScene].SelectCamera(static_cast<uint8_t>(secondCamera));
    return true;
  }
  if (action < 36 || action > 49) return false;
  if (action >= 42) currentCamera = action - 42;
  if (currentScene < 0) return true;
  Scene3D& scene = scenes[currentScene];
  switch (action) {
    case 36: scene.SetPlayForward(false); break;
    case 37: scene.SetPlayForward(true); break;
    case 38: scene.RewindFrames(8.0f); break;
    case 39: scene.AdvanceFrames(8.0f); break;
    case 40: scene.SetFrameStep(4); break;
    case 41: scene.SetFrameStep(1); break;
    default: scene.SelectCamera(static_cast<uint8_t>(currentCamera)); break;
  }
  return true;
}

// Effects bound to one scene: the gamut's clock in scene 3, the particle
// systems of scene 5 (both only while that scene is current) and the morphs
// of scene 4.
bool DemoEngine::PerformFixedSceneAction(int action, bool recording) {
  if (action >= 60 && action <= 63) {
    if (action <= 62 && currentScene == kGamutScene) {
      const float* range = kGamutClock[action - 60];
      scenes[kGamutScene].SetObjectClock("GAMUT", range[0], range[1], 0);
    }
    if (currentScene == kParticleScene) ShowParticleSystems(action);
    return true;
  }
  if (action >= kFirstMorphAction && action < kFirstMorphAction + 8) {
    const MorphAction& m = kMorphActions[action - kFirstMorphAction];
    Scene3D& roots = scenes[kMorphScene];
    roots.SetupMorph("roots", m.target, recording ? m.recordedVertex : m.playedVertex, kMorphSteps, 0);
    roots.SetMorphState("roots", 1, m.towardTarget ? 1 : 0);
    return true;
  }
  switch (action) {
    case 82: scenes[kGamutScene].StartObjectProgram("Drooler", "R3_DEFORM_PRG", deformParams); return true;
    case 83: scenes[kGamutScene].StartObjectProgram("Drooler", "R3_HARM_PRG", harmParams); return true;
    case 84: scenes[kParticleScene].StartObjectProgram("CENTRE", "R3_HARM_PRG", harmParams); return true;
    case 85: scenes[kParticleScene].AttachStrands("CENTRE", 18, 0, false); return true;
    case 86: scenes[kParticleScene].AttachStrands("CENTRE", 31, 1, false); return true;
  }
  return false;
}

// Actions 60-63 show scene 5's particle systems: 0, then 1 and 2, then 3
// and 4, then 5.
void DemoEngine::ShowParticleSystems(int action) {
  constexpr int kFirst[4] = {0, 1, 3, 5};
  constexpr int kCount[4] = {1, 2, 2, 1};
  const int k = action - 60;
  for (int i = 0; i < kCount[k]; ++i) scenes[kParticleScene].particleSystems[kFirst[k] + i].visible = true;
}

void DemoEngine::CutToScene(int slot) {
  currentScene = slot;
  scenes[slot].SelectCamera(0);
  scenes[slot].ActivateSceneState();
}

// A fixed composite blend. The engine's own indices stay as the blend keys
// and actions 27-34 last left them.
void DemoEngine::SetBlend(int src1, int dst1, int src2, int dst2) {
  renderTarget.SetCompositeBlend(static_cast<unsigned>(src1), static_cast<unsigned>(dst1),
                                 static_cast<unsigned>(src2), static_cast<unsigned>(dst2));
}

void DemoEngine::ApplyBlendSettings() { SetBlend(pass1SrcBlend, pass1DstBlend, pass2SrcBlend, pass2DstBlend); }

void DemoEngine::ApplyAlphaSettings() { renderTarget.SetCompositeAlphas(overlayAlphaSetting, imageAlphaSetting); }

// Switches an overlay on and starts its flash (a flash already showing goes on).
void DemoEngine::ShowOverlay(int overlaySwitch) {
  flashOn[overlaySwitch] = true;
  flashes[kOverlayFlashSlot[overlaySwitch]].Trigger();
}

void DemoEngine::ToggleOverlay(int overlaySwitch) {
  if (flashOn[overlaySwitch]) {
    flashOn[overlaySwitch] = false;
    flashes[kOverlayFlashSlot[overlaySwitch]].Stop();
  } else {
    ShowOverlay(overlaySwitch);
  }
}
