// The action table: what each action does to the engine when its mark fires
// or when the author records it, and how playback walks the pending actions.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/ActionsFixture.h"
#include "engine/VKL_Events.h"
#include "scene3d/V3DFixtures.h"
#include "tools/authoring/MarksWriter.h"
#include "render/VKL_Renderer.h"


namespace {
using Variant = DemoEngine::ActionVariant;

// Everything an action may change, as one comparable text: a test that
// compares two of them shows every field that differs, wanted or not.
struct EngineState {
  int updateRate, currentScene, currentCamera, secondScene, secondCamera;
  bool secondSceneOn, motionBlurOn, clearAfterScene, pulseOn;
  int pulseTurns;
  std::string distortions, overlays;
  int blendIndices[4];  // as the render target holds them
  int engineBlend[4];   // pass1Src, pass1Dst, pass2Src, pass2Dst
  float overlayAlpha, imageAlpha, overlaySetting, imageSetting;
  bool wobbleOn;
  float wobbleU, wobbleV;
  int blurLayers;
  float blurAlphaStep;
  bool fog;

  std::string Text() const {
    std::ostringstream s;
    s << "rate " << updateRate << " scene " << currentScene << " camera " << currentCamera << " second "
      << secondSceneOn << "/" << secondScene << "/" << secondCamera << " blur " << motionBlurOn << " clear "
      << clearAfterScene << " pulse " << pulseOn << "/" << pulseTurns << " distortions " << distortions
      << " overlays " << overlays << " blend " << blendIndices[0] << blendIndices[1] << blendIndices[2]
      << blendIndices[3] << " engine blend " << engineBlend[0] << "," << engineBlend[1] << "," << engineBlend[2]
      << "," << engineBlend[3] << " alphas " << overlayAlpha << "/" << imageAlpha << " settings " << overlaySetting
      << "/" << imageSetting << " wobble " << wobbleOn << " " << wobbleU << "," << wobbleV << " layers "
      << blurLayers << " step " << blurAlphaStep << " fog " << fog;
    return s.str();
  }
};

std::string Switches(const bool* on, int count) {
  std::string s;
  for (int i = 0; i < count; ++i) s += on[i] ? '1' : '0';
  return s;
}

EngineState Observe(const DemoEngine& e) {
  const RenderTarget& t = e.renderTarget;
  return {e.updateRate,
          e.currentScene,
          e.currentCamera,
          e.secondScene,
          e.secondCamera,
          e.secondSceneOn,
          e.motionBlurOn,
          e.clearAfterScene,
          e.pulseOn,
          e.pulseTurns,
          Switches(e.distortionOn, kDistortionSlots),
          Switches(e.flashOn, kOverlaySwitches),
          {t.pass1SrcIndex, t.pass1DstIndex, t.pass2SrcIndex, t.pass2DstIndex},
          {e.pass1SrcBlend, e.pass1DstBlend, e.pass2SrcBlend, e.pass2DstBlend},
          t.overlayAlpha,
          t.imageAlpha,
          e.overlayAlphaSetting,
          e.imageAlphaSetting,
          t.wobbleOn,
          t.wobbleU,
          t.wobbleV,
          t.blurLayers,
          t.blurAlphaStep,
          gfx.IsEnabled(GL_FOG) == GL_TRUE};
}

void SetBlend(EngineState& s, int a, int b, int c, int d) {
  s.blendIndices[0] = a;
  s.blendIndices[1] = b;
  s.blendIndices[2] = c;
  s.blendIndices[3] = d;
}
void SetAlphas(EngineState& s, float overlay, float image) {
  s.overlayAlpha = overlay;
  s.imageAlpha = image;
}

struct ActionCase {
  int action;
  Variant variant;
  std::function<void(EngineState&)> change;  // applied to the state before
};

constexpr Variant P = Variant::Playback;
constexpr Variant R = Variant::Recording;

// Each action from the same start: scene 6 current with camera 5, every
// distortion and overlay switch on but the ones the actions switch on, blur
// and wobble on, GL fog on, the engine's blend indices 2, 3, 5, 6. The
// scenes have no fog of their own, so a cut switches GL fog off.
const std::vector<ActionCase>& ActionCases() {
  static const std::vector<ActionCase> cases = {
      // Scene cuts with their composite settings (43 is taken AND 7).
      {0, P, [](EngineState& s) { s.updateRate = 25; s.currentScene = 0; SetBlend(s, 3, 1, 4, 4); SetAlphas(s, 0.67f, 0.8f); }},  // fog on again after the cut
      {0, R, [](EngineState& s) { s.fog = false; s.updateRate = 25; s.currentScene = 0; SetBlend(s, 3, 1, 4, 4); SetAlphas(s, 0.5f, 0.8f); }},
      {1, P, [](EngineState& s) { s.fog = false; s.updateRate = 35; s.currentScene = 1; s.currentCamera = 0; SetBlend(s, 3, 1, 4, 4); SetAlphas(s, 0.78f, 0.9f); }},
      {1, R, [](EngineState& s) { s.fog = false; s.updateRate = 35; s.currentScene = 1; s.currentCamera = 0; SetBlend(s, 3, 1, 4, 4); SetAlphas(s, 0.67f, 0.8f); }},
      {2, P, [](EngineState& s) { s.fog = false; s.updateRate = 30; s.currentScene = 2; s.currentCamera = 0; SetBlend(s, 6, 5, 7, 4); SetAlphas(s, 0.81f, 0.6f); }},
      {2, R, [](EngineState& s) { s.fog = false; s.updateRate = 50; s.currentScene = 2; SetBlend(s, 7, 1, 0, 4); SetAlphas(s, 0.91f, 0.8f); }},
      {3, P, [](EngineState& s) { s.fog = false; s.updateRate = 35; s.currentScene = 3; s.currentCamera = 2; SetBlend(s, 4, 1, 7, 4); SetAlphas(s, 0.96f, 0.77f); }},
      {3, R, [](EngineState& s) { s.fog = false; s.updateRate = 35; s.currentScene = 3; SetBlend(s, 7, 6, 0, 3); SetAlphas(s, 0.2f, 0.9f); }},
      {4, P, [](EngineState& s) { s.fog = false; s.updateRate = 30; s.currentScene = 4; SetBlend(s, 1, 5, 4, 4); SetAlphas(s, 1.7f, 0.8f); }},
      {4, R, [](EngineState& s) { s.fog = false; s.updateRate = 30; s.currentScene = 4; SetBlend(s, 1, 5, 4, 4); SetAlphas(s, 1.7f, 0.4f); }},
      {5, P, [](EngineState& s) { s.fog = false; s.updateRate = 30; s.currentScene = 5; s.currentCamera = 0; SetBlend(s, 6, 1, 4, 4); SetAlphas(s, 0.88f, 0.78f); }},
      {5, R, [](EngineState& s) { s.fog = false; s.updateRate = 30; s.currentScene = 5; s.currentCamera = 0; SetBlend(s, 6, 1, 4, 4); SetAlphas(s, 0.94f, 1.0f); }},
      {8, P, [](EngineState& s) { s.fog = false; s.updateRate = 30; s.currentScene = 8; }},
      {8, R, [](EngineState& s) { s.fog = false; s.updateRate = 30; s.currentScene = 8; SetBlend(s, 3, 1, 4, 4); SetAlphas(s, 0.5f, 0.8f); }},
      {11, P, [](EngineState& s) { s.fog = false; s.updateRate = 30; s.currentScene = 11; }},
      // The second scene.
      {6, P, [](EngineState& s) { s.secondSceneOn = true; s.secondScene = 6; }},
      {7, P, [](EngineState& s) { s.secondSceneOn = true; s.secondScene = 7; s.fog = false; }},  // fog on, then the scene's own (none)
      {7, R, [](EngineState& s) { s.secondSceneOn = true; s.secondScene = 7; }},
      {25, P, [](EngineState& s) { s.secondSceneOn = false; s.secondScene = 7; }},
      // Overlay switches: on, or toggled.
      {12, P, [](EngineState& s) { s.overlays[5] = '1'; }},
      {12, R, [](EngineState& s) { s.overlays[5] = '1'; s.distortions[0] = '1'; }},
      {13, P, [](EngineState& s) { s.overlays[12] = '0'; }},
      {14, P, [](EngineState& s) { s.overlays[6] = '1'; }},
      {15, P, [](EngineState& s) { s.overlays[13] = '0'; }},
      {16, P, [](EngineState& s) { s.overlays[7] = '1'; }},
      {17, P, [](EngineState& s) { s.overlays[14] = '1'; }},
      {26, P, [](EngineState& s) { s.overlays[18] = '1'; }},
      {64, P, [](EngineState& s) { s.overlays[1] = '1'; }},
      {65, P, [](EngineState& s) { s.overlays[2] = '1'; }},
      {67, P, [](EngineState& s) { s.overlays[3] = '1'; }},
      {68, P, [](EngineState& s) { s.overlays[4] = '1'; }},
      // Distortions, the clear, blur and the pulse.
      {18, P, [](EngineState& s) { s.distortions[0] = '0'; }},
      {19, P, [](EngineState& s) { s.distortions[1] = '0'; }},
      {20, P, [](EngineState& s) { s.distortions[2] = '0'; }},
      {21, P, [](EngineState& s) { s.distortions[3] = '0'; }},
      {23, P, [](EngineState& s) { s.distortions[4] = '0'; }},
      {57, P, [](EngineState& s) { s.distortions[0] = '1'; }},
      {58, P, [](EngineState& s) { s.distortions[1] = '1'; }},
      {80, P, [](EngineState& s) { s.distortions[2] = '1'; }},
      {77, P, [](EngineState& s) { s.distortions[3] = '1'; }},
      {78, P, [](EngineState& s) { s.distortions[4] = '1'; }},
      {79, P, [](EngineState& s) { s.clearAfterScene = true; }},
      {81, P, [](EngineState& s) { s.clearAfterScene = false; }},
      {24, P, [](EngineState& s) { s.motionBlurOn = false; }},
      {54, P, [](EngineState& s) { s.blurLayers = 2; s.blurAlphaStep = (0.8f - 0.001f) / 2; s.wobbleOn = false; s.motionBlurOn = false; }},
      {54, R, [](EngineState& s) { s.blurLayers = 4; s.blurAlphaStep = (0.6f - 0.1f) / 4; s.wobbleOn = false; s.motionBlurOn = false; }},
      {55, P, [](EngineState& s) { s.blurLayers = 16; s.blurAlphaStep = (0.5f - 0.019f) / 16; s.wobbleOn = true; s.wobbleU = 0.45f; s.wobbleV = 0.015f; }},
      {56, P, [](EngineState& s) { s.blurLayers = 7; s.blurAlphaStep = (0.5f - 0.019f) / 7; s.wobbleOn = true; s.wobbleU = 0.0085f; s.wobbleV = -0.0035f; }},
      {59, P, [](EngineState& s) { s.pulseOn = true; s.pulseTurns = 0; }},
      // Blend indices stepped one at a time, then all four handed on.
      {27, P, [](EngineState& s) { s.engineBlend[3] = 7; SetBlend(s, 2, 3, 5, 0); }},
      {28, P, [](EngineState& s) { s.engineBlend[3] = 5; SetBlend(s, 2, 3, 5, 5); }},
      {29, P, [](EngineState& s) { s.engineBlend[2] = 6; SetBlend(s, 2, 3, 6, 6); }},
      {30, P, [](EngineState& s) { s.engineBlend[2] = 4; SetBlend(s, 2, 3, 4, 6); }},
      {31, P, [](EngineState& s) { s.engineBlend[1] = 4; SetBlend(s, 2, 4, 5, 6); }},
      {32, P, [](EngineState& s) { s.engineBlend[1] = 2; SetBlend(s, 2, 2, 5, 6); }},
      {33, P, [](EngineState& s) { s.engineBlend[0] = 3; SetBlend(s, 3, 3, 5, 6); }},
      {34, P, [](EngineState& s) { s.engineBlend[0] = 1; SetBlend(s, 1, 3, 5, 6); }},
      // Alpha settings stepped, then both handed on.
      {50, P, [](EngineState& s) { s.overlaySetting = 0.51f; SetAlphas(s, 0.51f, 0.7f); }},
      {51, P, [](EngineState& s) { s.overlaySetting = 0.49f; SetAlphas(s, 0.49f, 0.7f); }},
      {52, P, [](EngineState& s) { s.imageSetting = 0.8f; SetAlphas(s, 0.5f, 0.8f); }},
      {53, P, [](EngineState& s) { s.imageSetting = 0.6f; SetAlphas(s, 0.5f, 0.6f); }},
      // Cameras of the current and the second scene.
      {42, P, [](EngineState& s) { s.currentCamera = 0; }},
      {49, P, [](EngineState& s) { s.currentCamera = 7; }},
      {87, P, [](EngineState& s) { s.secondCamera = 0; }},
      {90, P, [](EngineState& s) { s.secondCamera = 3; }},
      // Actions with no effect on this state, and numbers outside the table.
      {22, P, [](EngineState&) {}}, {35, P, [](EngineState&) {}}, {66, P, [](EngineState&) {}},
      {91, P, [](EngineState&) {}}, {-1, P, [](EngineState&) {}}, {4095, P, [](EngineState&) {}},
  };
  return cases;
}

class Actions : public ActionsFixture {
 protected:
  void SetStartState() {
    DemoEngine& e = *engine;
    e.currentScene = 6;
    e.currentCamera = 5;
    e.secondScene = 7;
    e.secondCamera = 1;
    e.updateRate = 40;
    e.motionBlurOn = true;
    for (bool& on : e.distortionOn) on = true;
    for (bool& on : e.flashOn) on = true;
    for (int off : {1, 2, 3, 4, 5, 6, 7, 14, 18}) e.flashOn[off] = false;
    e.pass1SrcBlend = 2;
    e.pass1DstBlend = 3;
    e.pass2SrcBlend = 5;
    e.pass2DstBlend = 6;
    e.overlayAlphaSetting = 0.5f;
    e.imageAlphaSetting = 0.7f;
    e.renderTarget.SetCompositeAlphas(0.3f, 0.3f);
    e.renderTarget.SetCompositeBlend(1, 1, 1, 1);
    e.renderTarget.SetWobble(true);
    gfx.Enable(GL_FOG);
  }
};

TEST_F(Actions, EachActionChangesExactlyItsPartOfTheEngine) {
  for (const ActionCase& c : ActionCases()) {
    SCOPED_TRACE("action " + std::to_string(c.action) + (c.variant == R ? " recorded" : " replayed"));
    SetStartState();
    if (c.action == 57 || c.action == 58 || c.action == 77 || c.action == 78 || c.action == 80 || c.action == 12)
      for (bool& on : engine->distortionOn) on = false;
    if (c.action == 79) engine->clearAfterScene = false;
    if (c.action == 81) engine->clearAfterScene = true;
    EngineState expected = Observe(*engine);
    c.change(expected);
    engine->PerformAction(c.action, c.variant);
    EXPECT_EQ(Observe(*engine).Text(), expected.Text());
  }
}

TEST_F(Actions, CutsResetTheNewScenesCameraAndReplayedCutsSkipTheCurrentSceneButZero) {
  engine->currentScene = 1;
  engine->scenes[1].activeCamera = 3;
  engine->updateRate = 40;
  engine->PerformAction(1, P);  // already current: nothing at all
  EXPECT_EQ(engine->updateRate, 40);
  EXPECT_EQ(engine->scenes[1].activeCamera, 3);
  engine->PerformAction(1, R);  // recorded: always cut
  EXPECT_EQ(engine->updateRate, 35);
  EXPECT_EQ(engine->scenes[1].activeCamera, 0);

  engine->currentScene = 0;
  engine->scenes[0].activeCamera = 4;
  gfx.Disable(GL_FOG);
  engine->PerformAction(0, P);  // scene 0 is cut to even when current
  EXPECT_EQ(engine->scenes[0].activeCamera, 0);
  EXPECT_TRUE(gfx.IsEnabled(GL_FOG));

  engine->scenes[3].activeCamera = 5;
  engine->PerformAction(3, P);
  EXPECT_EQ(engine->scenes[3].activeCamera, 0);  // reset by the cut; camera 2 is taken at the next frame
  EXPECT_EQ(engine->currentCamera, 2);
}

TEST_F(Actions, OverlayActionsStartTheirFlashesAndToggledOnesStopThemAgain) {
  struct Overlay {
    int action, overlaySwitch, flash;
  };
  const Overlay overlays[] = {{12, 5, 8},  {14, 6, 9},  {16, 7, 10}, {17, 14, 28}, {26, 18, 32},
                              {64, 1, 1},  {65, 2, 2},  {67, 3, 3},  {68, 4, 4},   {13, 12, 26},
                              {15, 13, 27}};
  for (const Overlay& o : overlays) {
    SCOPED_TRACE(o.action);
    engine->PerformAction(o.action, P);
    EXPECT_TRUE(engine->flashOn[o.overlaySwitch]);
    EXPECT_TRUE(engine->flashes[o.flash].active);
  }
  engine->flashes[26].Update();
  engine->PerformAction(13, P);  // the second time: off, and the flash hidden
  EXPECT_FALSE(engine->flashOn[12]);
  EXPECT_FALSE(engine->flashes[26].active);
  EXPECT_FLOAT_EQ(engine->flashes[26].alpha, 0.0f);
}

TEST_F(Actions, AlphaSettingsFollowTheirOneSidedLimits) {
  // Raising has no upper limit; lowering none below.
  engine->overlayAlphaSetting = 0.01f;
  for (int i = 0; i < 200; ++i) engine->PerformAction(50, P);
  EXPECT_NEAR(engine->overlayAlphaSetting, 2.01f, 1e-3f);
  engine->overlayAlphaSetting = 0.005f;
  engine->PerformAction(51, P);
  EXPECT_NEAR(engine->overlayAlphaSetting, -0.005f, 1e-6f);
  engine->overlayAlphaSetting = 1.5f;
  engine->PerformAction(51, P);  // above 1 after lowering: back to 1
  EXPECT_FLOAT_EQ(engine->overlayAlphaSetting, 1.0f);
  engine->imageAlphaSetting = -0.5f;
  engine->PerformAction(52, P);  // below 0 after raising: back to 0
  EXPECT_FLOAT_EQ(engine->imageAlphaSetting, 0.0f);
  EXPECT_FLOAT_EQ(engine->renderTarget.imageAlpha, 0.0f);
}

TEST_F(Actions, BlendStepsBeyondTheTablesWrapInTheRenderTarget) {
  engine->pass1SrcBlend = 0;
  engine->pass2DstBlend = 6;
  engine->PerformAction(34, P);
  engine->PerformAction(27, P);
  EXPECT_EQ(engine->pass1SrcBlend, -1);
  EXPECT_EQ(engine->pass2DstBlend, 7);
  EXPECT_EQ(engine->renderTarget.pass1SrcIndex, 7);  // -1 AND 7
  EXPECT_EQ(engine->renderTarget.pass2DstIndex, 0);  // 7 mod 7
  engine->pass1DstBlend = 0;
  engine->PerformAction(32, P);
  EXPECT_GE(engine->renderTarget.pass1DstIndex, 0);
  EXPECT_LT(engine->renderTarget.pass1DstIndex, RenderTarget::kDestFactorCount);
}

TEST_F(Actions, AnimationActionsWorkOnTheCurrentSceneAndNeverOnAMissingOne) {
  Scene3D& scene = engine->scenes[2];
  engine->currentScene = 2;
  engine->PerformAction(36, P);
  EXPECT_FALSE(scene.playForward);
  engine->PerformAction(37, P);
  EXPECT_TRUE(scene.playForward);
  engine->PerformAction(40, P);
  EXPECT_EQ(scene.frameStep, 4);
  engine->PerformAction(41, P);
  EXPECT_EQ(scene.frameStep, 1);
  scene.frameCount = 100;
  scene.currentFrame = 50.0f;
  engine->PerformAction(39, P);
  EXPECT_FLOAT_EQ(scene.currentFrame, 58.0f);
  engine->PerformAction(38, P);
  EXPECT_FLOAT_EQ(scene.currentFrame, 50.0f);
  engine->PerformAction(46, P);
  EXPECT_EQ(scene.activeCamera, 4);
  engine->secondScene = 7;
  engine->PerformAction(89, P);
  EXPECT_EQ(engine->scenes[7].activeCamera, 2);

  // After a loop restart no scene is current: camera numbers are kept,
  // no scene is touched.
  engine->currentScene = -1;
  for (int action : {7, 36, 38, 39, 40, 44}) engine->PerformAction(action, P);
  EXPECT_EQ(engine->currentCamera, 2);
  EXPECT_EQ(engine->currentScene, -1);
}

// Scene 3 with the gamut, scene 4 with the roots and their four targets.
class FixedSceneActions : public Actions {
 protected:
  void SetUp() override {
    Actions::SetUp();
    V3DScene gamut = SmallScene();
    gamut.objects = {Triangle("GAMUT"), Triangle("GAMUT01")};
    ASSERT_EQ(Load(engine->scenes[3], gamut), "");
    V3DScene roots = SmallScene();
    roots.objects = {Triangle("roots")};
    for (const char* target : {"roots01", "roots02", "roots03", "roots04"}) {
      V3DObject o = Triangle(target);
      for (V3DPoint& v : o.vertices) v[0] += 90.0f;  // 90 apart: 2 per step of 45
      roots.objects.push_back(o);
    }
    ASSERT_EQ(Load(engine->scenes[4], roots), "");
  }
  const SceneObject& Object(int slot, int index) const { return engine->scenes[slot].objects[index]; }
};

TEST_F(FixedSceneActions, MorphActionsPrepareTheRootsTowardOrBackFromTheirTarget) {
  struct Morph {
    int action;
    int target;
    bool toward;
  };
  const Morph morphs[] = {{69, 1, true},  {70, 1, false}, {71, 2, true}, {72, 2, false},
                          {73, 3, true},  {74, 3, false}, {75, 4, true}, {76, 4, true}};
  engine->currentScene = 0;  // the morphs work on scene 4 whatever is current
  for (Variant variant : {P, R}) {
    for (const Morph& m : morphs) {
      SCOPED_TRACE(m.action);
      engine->PerformAction(m.action, variant);
      const SceneObject& roots = Object(4, 0);
      EXPECT_EQ(roots.morphTarget, &Object(4, m.target));
      EXPECT_TRUE(roots.morphActive);
      EXPECT_EQ(roots.morphTowardTarget, m.toward);
      ASSERT_TRUE(roots.morphPrepared);
      EXPECT_FLOAT_EQ(roots.morphSteps[0].x, 2.0f);
    }
  }
}

TEST_F(FixedSceneActions, GamutClockActionsActOnlyWhileSceneThreeIsCurrent) {
  const SceneObject& gamut = Object(3, 0);
  engine->currentScene = 2;
  engine->PerformAction(60, P);
  EXPECT_FALSE(gamut.ownClockEnabled);
  engine->currentScene = 3;
  const int ranges[3][2] = {{51, 66}, {95, 108}, {180, 191}};
  for (int k = 0; k < 3; ++k) {
    engine->PerformAction(60 + k, P);
    EXPECT_TRUE(gamut.ownClockEnabled);
    EXPECT_EQ(gamut.ownClockStart, ranges[k][0]);
    EXPECT_EQ(gamut.ownClockEnd, ranges[k][1]);
    EXPECT_FALSE(gamut.ownClockLoops);
  }
  EXPECT_FALSE(Object(3, 1).ownClockEnabled);  // "GAMUT01" is another object
}

TEST_F(Actions, ProgramAndStrandActionsStartOnTheDroolerAndTheCentre) {
  V3DScene drooler = SmallScene();
  drooler.objects = {Triangle("Drooler")};
  ASSERT_EQ(Load(engine->scenes[3], drooler), "");
  V3DScene centre = SmallScene();
  V3DObject c = Triangle("CENTRE");
  while (c.vertices.size() < 32) c.vertices.push_back(c.vertices.back());  // strands grow from 18 and 31
  centre.objects = {c};
  ASSERT_EQ(Load(engine->scenes[5], centre), "");
  engine->currentScene = 0;  // they act on their own scenes whatever is current
  engine->PerformAction(82, P);
  EXPECT_TRUE(engine->scenes[3].objects[0].deformProgramOn);
  engine->PerformAction(83, P);
  EXPECT_TRUE(engine->scenes[3].objects[0].harmProgramOn);
  engine->PerformAction(84, P);
  EXPECT_TRUE(engine->scenes[5].objects[0].harmProgramOn);
  EXPECT_FALSE(engine->scenes[5].strands[0].active || engine->scenes[5].strands[1].active);
  engine->PerformAction(85, P);
  EXPECT_TRUE(engine->scenes[5].strands[0].active);
  engine->PerformAction(86, R);
  EXPECT_TRUE(engine->scenes[5].strands[1].active);
}

TEST_F(FixedSceneActions, ParticleActionsShowSceneFivesSystemsOnlyWhileItIsCurrent) {
  ParticleSystem* systems = engine->scenes[5].particleSystems;
  for (int i = 0; i < kParticleSlots; ++i) systems[i].visible = false;
  engine->currentScene = 3;
  for (int action = 60; action <= 63; ++action) engine->PerformAction(action, P);
  for (int i = 0; i < kParticleSlots; ++i) EXPECT_FALSE(systems[i].visible) << i;

  engine->currentScene = 5;
  const int shownUpTo[4] = {1, 3, 5, 6};  // 0; 1 and 2; 3 and 4; 5
  for (int k = 0; k < 4; ++k) {
    engine->PerformAction(60 + k, k % 2 ? R : P);
    for (int i = 0; i < kParticleSlots; ++i) EXPECT_EQ(systems[i].visible, i < shownUpTo[k]) << 60 + k << " " << i;
  }
}

TEST_F(Actions, PlaybackPerformsEveryPendingActionInNumberOrderOnceAMarkFires) {
  ScratchDir dir;
  std::string error;
  // 57 and 18 are passed over by a seek and made pending together.
  ASSERT_TRUE(WriteMarksFile(dir / "actions.bin",
                             {MakeMark(1000, 57), MakeMark(2000, 18), MakeMark(3000, 35), MakeMark(4000, 24)},
                             error))
      << error;
  engine->marks.LoadFile((dir / "actions.bin").c_str());
  engine->motionBlurOn = true;

  engine->playMarks = false;
  PlayTo(100000);
  engine->PlayActions();
  EXPECT_EQ(engine->marks.Cursor(), 0);  // switched off: nothing fires

  engine->playMarks = true;
  engine->marks.SeekTo(3500);
  EXPECT_EQ(engine->marks.Cursor(), 3);
  engine->PlayActions();  // 4000 fires: 18, 24 and 57 are performed, in that order
  EXPECT_TRUE(engine->distortionOn[0]);
  EXPECT_FALSE(engine->motionBlurOn);
  EXPECT_FALSE(engine->marks.TakePending(57));
  engine->motionBlurOn = true;
  engine->PlayActions();  // no mark left to fire
  EXPECT_TRUE(engine->motionBlurOn);
}

// A frame starts from the GL state the frame before it left. An overlay
// leaves lighting off, a distortion drawn after it switches it on again:
// once a mark switches the distortion on, the next frame already starts as
// the frames after it do, whether or not a frame was drawn in between.
TEST_F(Actions, AMarkThatChangesThePictureLeavesTheFrameStateItsFramesLeave) {
  ScratchDir dir;
  std::string error;
  ASSERT_TRUE(WriteMarksFile(dir / "actions.bin", {MakeMark(1000, 57)}, error)) << error;
  engine->marks.LoadFile((dir / "actions.bin").c_str());
  engine->playMarks = true;
  engine->currentScene = 0;
  engine->PerformAction(64, DemoEngine::ActionVariant::Playback);  // an overlay on
  const RenderTarget& target = engine->renderTarget;
  auto lightingInTarget = [&] {
    DisplayMakeCurrent(target.targetContext);
    const bool on = gfx.IsEnabled(GL_LIGHTING);
    DisplayMakeCurrent(target.windowContext);
    return on;
  };
  engine->RenderPass();
  ASSERT_FALSE(lightingInTarget());

  PlayTo(1004);
  engine->PlayActions();
  ASSERT_TRUE(engine->distortionOn[0]);
  EXPECT_TRUE(lightingInTarget());
  engine->RenderPass();
  EXPECT_TRUE(lightingInTarget());
}

// However few frames are drawn, every mark the music has passed fires at
// the next one, each performed in turn: a cut and an action that needs the
// scene it cuts to work as at any frame rate.
TEST_F(Actions, PlaybackFiresEveryMarkTheMusicHasPassedInOrder) {
  ScratchDir dir;
  std::string error;
  ASSERT_TRUE(WriteMarksFile(
      dir / "actions.bin",
      {MakeMark(1000, 64), MakeMark(1000, 65), MakeMark(1000, 5), MakeMark(2000, 63), MakeMark(5000, 67)}, error));
  engine->marks.LoadFile((dir / "actions.bin").c_str());
  engine->playMarks = true;
  engine->currentScene = 0;
  PlayTo(1000);
  engine->PlayActions();
  EXPECT_FALSE(engine->flashOn[1]);  // at 1000 a mark at 1000 has not fired yet
  PlayTo(2004);
  engine->PlayActions();
  EXPECT_TRUE(engine->flashOn[1]);
  EXPECT_TRUE(engine->flashOn[2]);
  EXPECT_EQ(engine->currentScene, 5);
  EXPECT_TRUE(engine->scenes[5].particleSystems[5].visible);  // 63 came after the cut to 5
  EXPECT_FALSE(engine->flashOn[3]);
  EXPECT_EQ(engine->marks.Cursor(), 4);
}
}  // namespace
