// Overlays, frame distortions and the shake inside the engine's update and
// render passes, read back from the captured frame.
#include "platform/VKL_GL.h"
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/VKL_DemoEngine.h"
#include "platform/VKL_Display.h"
#include "support/HeadlessGL.h"
#include "render/VKL_Renderer.h"

namespace {

class FrameEffects : public testing::Test {
 protected:
  static constexpr int kWidth = 80;
  static constexpr int kHeight = 60;

  void SetUp() override {
    ASSERT_TRUE(gl.ok());
    engine->BuildShow(kWidth, kHeight, 32);
    engine->currentScene = -1;  // only 2D layers in these frames
  }
  void TearDown() override {
    const RenderTarget& target = engine->renderTarget;
    if (target.targetContext && target.targetContext != target.windowContext) {
      DisplayDeleteContext(target.targetContext);
    }
  }

  // A full-screen colour flash under overlay switch `overlay` that shows
  // fully after one update.
  FlashOverlay& SwitchOnFlash(int overlay, float r, float g, float b) {
    FlashOverlay& flash = engine->flashes[kOverlayFlashSlot[overlay]];
    flash.Setup(0, 0, kWidth, kHeight);
    flash.SetColour(r, g, b, 1.0f);
    flash.SetFadeInStep(1.0f);
    flash.Trigger();
    engine->flashOn[overlay] = true;
    return flash;
  }
  void SetUpDistortion(int k) {
    engine->distortions[k].Setup(0, 0, kWidth, kHeight, 64, 64);
    engine->distortionOn[k] = true;
  }

  // RGBA of the captured frame (the frame texture) at (x, y) from the bottom.
  std::vector<uint8_t> FramePixel(int x, int y) {
    const RenderTarget& target = engine->renderTarget;
    std::vector<uint8_t> frame(static_cast<size_t>(target.width) * target.height * 4);
    gfx.BindTexture(GL_TEXTURE_2D, target.frameTextures[0]);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, frame.data());
    const size_t at = (static_cast<size_t>(y) * target.width + x) * 4;
    return {frame.begin() + at, frame.begin() + at + 4};
  }

  HeadlessGL gl{kWidth, kHeight};
  std::unique_ptr<DemoEngine> engine = std::make_unique<DemoEngine>();
};

void ExpectRgbNear(const std::vector<uint8_t>& pixel, int r, int g, int b, int tolerance = 3) {
  EXPECT_NEAR(pixel[0], r, tolerance);
  EXPECT_NEAR(pixel[1], g, tolerance);
  EXPECT_NEAR(pixel[2], b, tolerance);
}

TEST_F(FrameEffects, SwitchedOnOverlaysFadeAndDrawInSwitchOrder) {
  FlashOverlay& red = SwitchOnFlash(0, 1, 0, 0);    // flash slot 0
  FlashOverlay& green = SwitchOnFlash(12, 0, 1, 0);  // flash slot 26, over it
  green.width = kWidth / 2.0f;
  // Flash slot 5 has no switch: never faded, never drawn.
  FlashOverlay& blue = engine->flashes[5];
  blue.Setup(0, 0, kWidth, kHeight);
  blue.SetColour(0, 0, 1, 1);
  blue.Trigger();
  blue.alpha = 1.0f;

  engine->UpdatePass();
  EXPECT_EQ(red.alpha, 1.0f);
  EXPECT_EQ(green.alpha, 1.0f);
  EXPECT_EQ(blue.alpha, 1.0f);
  engine->RenderPass();
  ExpectRgbNear(FramePixel(100, 256), 0, 255, 0, 0);
  ExpectRgbNear(FramePixel(400, 256), 255, 0, 0, 0);

  engine->flashOn[0] = false;  // switched off: not drawn, whatever its state
  engine->RenderPass();
  ExpectRgbNear(FramePixel(400, 256), 0, 0, 0, 0);
}

TEST_F(FrameEffects, EachDistortionAddsTheFrameOverItselfAndTheyChain) {
  SwitchOnFlash(0, 0.2f, 0.1f, 0.05f);  // frame colour (51, 26, 13), opaque
  engine->UpdatePass();
  engine->RenderPass();
  ExpectRgbNear(FramePixel(256, 256), 51, 26, 13);

  SetUpDistortion(1);
  engine->RenderPass();
  ExpectRgbNear(FramePixel(256, 256), 102, 51, 26);

  SetUpDistortion(3);  // distorts the output of distortion 1
  engine->RenderPass();
  ExpectRgbNear(FramePixel(256, 256), 204, 102, 51);

  // Cleared after the capture, the target holds only the redrawn frame.
  engine->distortionOn[3] = false;
  engine->clearAfterScene = true;
  engine->RenderPass();
  ExpectRgbNear(FramePixel(256, 256), 51, 26, 13);
}

TEST_F(FrameEffects, UpdatePassRunsDistortionsShakeAndFadesWithoutAScene) {
  SetUpDistortion(2);
  engine->distortions[4].Setup(0, 0, kWidth, kHeight, 64, 64);  // switched off
  FlashOverlay& flash = SwitchOnFlash(0, 1, 1, 1);
  flash.SetFadeInStep(0.25f);
  engine->shake.Build(2.0f, 3.0f, 0, 2);
  engine->shake.SetStep(5);
  engine->shakeOn = true;

  for (int i = 0; i < 3; ++i) engine->UpdatePass();
  EXPECT_EQ(engine->distortions[2].wave.cursor[0], 3);
  EXPECT_EQ(engine->distortions[4].wave.cursor[0], 0);
  EXPECT_FLOAT_EQ(flash.alpha, 0.75f);
  // Each step advances the shake first, then moves flash 0 by its Y.
  const float* y = engine->shake.y[0];
  EXPECT_FLOAT_EQ(flash.offsetY, y[5] + y[10] + y[15]);
  EXPECT_EQ(flash.offsetX, 0.0f);

  engine->shakeOn = false;
  engine->UpdatePass();
  EXPECT_FLOAT_EQ(flash.offsetY, y[5] + y[10] + y[15]);
}

}  // namespace
