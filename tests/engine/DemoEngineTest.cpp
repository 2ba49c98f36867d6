/*
 * Tests DemoEngine through its public fields: the values a new engine starts with, the table that
 * maps overlay switches to flash slots, the pulse that UpdatePass drives, and the RenderPass and
 * ResetShowState cycle under a headless GL context. Each test sets fields directly, calls one
 * engine method, then reads fields back. The FrameCycle fixture gives every scene four cameras
 * before each test, so camera indices up to 3 are valid and larger ones show the clamp.
 */
#include "engine/VKL_DemoEngine.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "support/HeadlessGL.h"
#include "render/VKL_Renderer.h"

namespace {
// The engine is far too large for the stack; tests keep theirs on the heap.
std::unique_ptr<DemoEngine> NewEngine() { return std::make_unique<DemoEngine>(); }

// Pins the constructor's values that the later tests start from; the blend values are compared as
// plain integers and mean nothing more here.
TEST(DemoEngine, StartsWithEverythingOffAndTheDefaultBlendAndRate) {
  auto engine = NewEngine();
  EXPECT_EQ(engine->updateRate, 20);
  EXPECT_EQ(engine->currentScene, 0);
  EXPECT_EQ(engine->pass2DstBlend, 4);
  EXPECT_EQ(engine->pass2SrcBlend, 4);
  EXPECT_EQ(engine->pass1SrcBlend, 4);
  EXPECT_EQ(engine->pass1DstBlend, 1);
  // One check over an OR of all the switches: a failure shows that some switch is on, not which
  // one.
  EXPECT_FALSE(engine->secondSceneOn || engine->motionBlurOn || engine->clearAfterScene || engine->shakeOn ||
               engine->pulseOn || engine->useMusic || engine->keyboardRecording || engine->playMarks);
  for (bool on : engine->flashOn) EXPECT_FALSE(on);
  for (bool on : engine->distortionOn) EXPECT_FALSE(on);
  EXPECT_EQ(engine->musicFile[0], '\0');
}

TEST(DemoEngine, OverlaySwitchesMapOntoTheirFlashSlotsInOrder) {
  // Slots rise with the switch index, but jump from 4 to 8 and from 14 to 26, so some slots are
  // reached by no switch; the loop at the end checks a sample of them.
  const int expected[kOverlaySwitches] = {0, 1, 2, 3, 4, 8, 9, 10, 11, 12, 13, 14, 26, 27, 28, 29, 30, 31, 32};
  std::set<int> used;
  for (int i = 0; i < kOverlaySwitches; ++i) {
    EXPECT_EQ(kOverlayFlashSlot[i], expected[i]) << "switch " << i;
    used.insert(kOverlayFlashSlot[i]);
  }
  // The set holding as many slots as there are switches proves that no two switches share a slot.
  EXPECT_EQ(used.size(), static_cast<size_t>(kOverlaySwitches));
  for (int never : {5, 6, 7, 15, 16, 20, 25}) EXPECT_EQ(used.count(never), 0u) << "slot " << never;
}

TEST(DemoEngine, PulseRisesFallsAndStopsAtTheSecondTurn) {
  auto engine = NewEngine();
  const Scene3D& scene = engine->scenes[0];
  // Starting at 1.3, the value the pulse is reset to when it stops, lets the last checks tell a
  // stopped pulse from one that merely fell.
  engine->pulse = 1.3f;
  engine->pulseOn = true;
  engine->pulseRising = true;
  std::vector<float> pulses{engine->pulse};
  std::vector<float> ratios{scene.aspectRatio};
  // The cap of 100 keeps a pulse that never stops from hanging the test.
  while (engine->pulseOn && pulses.size() < 100) {
    engine->UpdatePass();
    pulses.push_back(engine->pulse);
    ratios.push_back(scene.aspectRatio);
  }
  // 10 rises of 2.3 reach 24.3 (past 24), 19 falls of 1.3 reach -0.4 (below
  // 0.1): that second turn stops the pulse at 1.3.
  ASSERT_EQ(pulses.size(), 30u);
  // 1.3 + 10 × 2.3 = 24.3; then 24.3 − 18 × 1.3 = 0.9 is the last fall, and the next step would
  // give −0.4, so the pulse is set to 1.3 instead.
  for (size_t i = 1; i <= 10; ++i) EXPECT_NEAR(pulses[i] - pulses[i - 1], 2.3f, 1e-4f) << i;
  for (size_t i = 11; i <= 28; ++i) EXPECT_NEAR(pulses[i] - pulses[i - 1], -1.3f, 1e-4f) << i;
  EXPECT_NEAR(pulses[10], 24.3f, 1e-3f);
  EXPECT_FALSE(engine->pulseOn);
  EXPECT_FLOAT_EQ(pulses[29], 1.3f);
  // The scene takes each value inside (0.1, 24) and keeps the last one otherwise.
  EXPECT_FLOAT_EQ(ratios[9], pulses[9]);
  // pulses[10] is 24.3, outside (0.1, 24), so the scene keeps 22.0 from the step before;
  // pulses[11] is 23.0 and is taken again.
  EXPECT_FLOAT_EQ(ratios[10], pulses[9]);
  EXPECT_FLOAT_EQ(ratios[11], pulses[11]);
  EXPECT_FLOAT_EQ(ratios[29], 1.3f);
  engine->UpdatePass();  // a stopped pulse stays where it is
  EXPECT_FLOAT_EQ(engine->pulse, 1.3f);
}

// SetUp asserts the GL context first, so no test body runs without one.
class FrameCycle : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gl.ok());
    for (Scene3D& scene : engine->scenes) {
      scene.cameras = new SceneCamera[4];  // the scene frees its arrays
      scene.cameraCount = 4;
    }
  }
  HeadlessGL gl;
  std::unique_ptr<DemoEngine> engine = NewEngine();
};

// The first scene draws with depth testing on, even when it was off; the second is drawn over it
// with depth testing off.
TEST_F(FrameCycle, RenderPassDrawsTheSecondSceneOverTheFirstWithoutDepthTest) {
  engine->currentScene = 2;
  engine->currentCamera = 3;
  engine->secondScene = 5;
  engine->secondSceneOn = true;
  engine->secondCamera = 2;
  // Set beforehand so the test shows RenderPass clearing this flag on the first scene.
  engine->scenes[2].noDepthTest = true;
  engine->RenderPass();
  EXPECT_FALSE(engine->scenes[2].noDepthTest);
  EXPECT_EQ(engine->scenes[2].activeCamera, 3);
  EXPECT_TRUE(engine->scenes[5].noDepthTest);
  // The second scene's state is reset (camera 0) before its camera is chosen.
  EXPECT_EQ(engine->scenes[5].activeCamera, 2);
  engine->secondSceneOn = false;
  engine->currentCamera = 9;  // clamped to the scene's cameras
  engine->RenderPass();
  // With four cameras, camera 9 clamps to 3, the last valid index.
  EXPECT_EQ(engine->scenes[2].activeCamera, 3);
}

TEST_F(FrameCycle, NoCurrentSceneDrawsAndUpdatesNoSceneButStillClears) {
  engine->currentScene = -1;
  engine->secondSceneOn = true;
  engine->secondScene = 1;
  engine->currentCamera = 2;
  engine->secondCamera = 3;
  engine->pulseOn = true;
  engine->pulseRising = true;
  engine->pulse = 5.0f;
  // Green is cleared to the screen, so a green pixel afterwards shows the clear ran even though no
  // scene drew.
  gfx.ClearColor(0, 1, 0, 1);
  engine->RenderPass();
  engine->UpdatePass();
  EXPECT_EQ(gl.ReadPixel(3, 3), (std::vector<uint8_t>{0, 255, 0, 255}));
  for (const Scene3D& scene : engine->scenes) {
    // No scene was given its camera or its depth-test flag, although secondSceneOn was set and
    // cameras were chosen.
    EXPECT_EQ(scene.activeCamera, 0);
    EXPECT_FALSE(scene.noDepthTest);
  }
  EXPECT_FLOAT_EQ(engine->pulse, 5.0f);  // the pulse belongs to the current scene
}

TEST_F(FrameCycle, ResetShowStateReturnsToTheOpeningState) {
  for (bool& on : engine->flashOn) on = true;
  for (bool& on : engine->distortionOn) on = true;
  // Every slot starts at frame 50, so the reset's effect on each slot can be seen.
  for (Scene3D& scene : engine->scenes) scene.currentFrame = 50.0f;
  engine->motionBlurOn = engine->clearAfterScene = engine->shakeOn = true;
  engine->currentCamera = 2;
  engine->secondCamera = 3;
  engine->currentScene = 4;
  engine->secondSceneOn = true;
  engine->updateRate = 50;
  engine->pass1DstBlend = 7;
  engine->pulse = 9.0f;
  engine->ResetShowState();
  for (bool on : engine->flashOn) EXPECT_FALSE(on);
  for (bool on : engine->distortionOn) EXPECT_FALSE(on);
  for (int slot = 0; slot < kSceneSlots; ++slot)
    EXPECT_FLOAT_EQ(engine->scenes[slot].currentFrame, slot < 7 ? 0.0f : 50.0f) << "slot " << slot;
  EXPECT_FALSE(engine->motionBlurOn || engine->clearAfterScene || engine->shakeOn);
  EXPECT_EQ(engine->currentCamera, 0);
  EXPECT_EQ(engine->secondCamera, 0);
  // −1 is the same "no scene" value the test above draws with.
  EXPECT_EQ(engine->currentScene, -1);
  // Kept across a restart:
  EXPECT_TRUE(engine->secondSceneOn);
  EXPECT_EQ(engine->updateRate, 50);
  EXPECT_EQ(engine->pass1DstBlend, 7);
  EXPECT_FLOAT_EQ(engine->pulse, 9.0f);
}
}  // namespace
