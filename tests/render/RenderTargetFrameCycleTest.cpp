// The render target inside the engine's frame cycle: created by the show's
// build, drawn into and composited by every render pass.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/VKL_DemoEngine.h"
#include "platform/VKL_Display.h"
#include "render/RenderScenes.h"
#include "render/RenderTargetFixture.h"
#include "support/HeadlessGL.h"
#include "render/VKL_Renderer.h"

namespace {

class RenderTargetFrameCycle : public testing::Test {
 protected:
  static constexpr int kWidth = 80;
  static constexpr int kHeight = 60;

  void SetUp() override {
    ASSERT_TRUE(gl.ok());
    engine->BuildShow(kWidth, kHeight, 32);
  }
  void TearDown() override {
    const RenderTarget& target = engine->renderTarget;
    if (target.targetContext && target.targetContext != target.windowContext) {
      DisplayDeleteContext(target.targetContext);
    }
  }

  // The target's start state is enabled only in the target's own context.
  static bool TargetContextCurrent() { return gfx.IsEnabled(GL_RESCALE_NORMAL); }

  HeadlessGL gl{kWidth, kHeight};
  std::unique_ptr<DemoEngine> engine = std::make_unique<DemoEngine>();
};

TEST_F(RenderTargetFrameCycle, BuildShowCreatesTheTargetOverTheWholeWindow) {
  const RenderTarget& target = engine->renderTarget;
  EXPECT_FALSE(TargetContextCurrent());
  int width = 0, height = 0;
  target.GetSize(&width, &height);
  EXPECT_EQ(width, 512);
  EXPECT_EQ(height, 512);
  EXPECT_EQ(target.viewWidth, kWidth);
  EXPECT_EQ(target.viewHeight, kHeight);
  EXPECT_EQ(target.viewOrigin, 0);
  EXPECT_EQ(target.textureCount, 2);
  EXPECT_FLOAT_EQ(target.overlayAlpha, 0.01f);
  EXPECT_FLOAT_EQ(target.imageAlpha, 0.8f);
  EXPECT_TRUE(target.wobbleOn);
  EXPECT_EQ(target.wobbleU, 0.5f);
  EXPECT_NEAR(target.wobbleWave.y[0][0], 0.008121f, 1e-7);
  EXPECT_EQ(engine->updateRate, 30);
  EXPECT_EQ(engine->currentScene, 0);
  EXPECT_FALSE(engine->motionBlurOn);
}

TEST_F(RenderTargetFrameCycle, RenderPassCapturesTheFrameAndCompositesPlainOrBlurred) {
  RenderTarget& target = engine->renderTarget;
  engine->RenderPass();
  EXPECT_FALSE(TargetContextCurrent());
  gfx.BindTexture(GL_TEXTURE_2D, target.frameTextures[0]);
  GLint width = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
  EXPECT_EQ(width, 512);
  engine->UpdatePass();
  EXPECT_EQ(target.wobbleWave.cursor[0], 0);  // without the blur the wobble stays

  engine->motionBlurOn = true;
  engine->RenderPass();
  engine->RenderPass();
  EXPECT_EQ(target.wobbleWave.cursor[0], 0);  // drawing does not move it
  engine->UpdatePass();
  EXPECT_EQ(target.wobbleWave.cursor[0], 1);  // one wobble step per update pass
  engine->RenderPass();
  EXPECT_TRUE(gfx.IsEnabled(GL_DEPTH_TEST));  // what the blurred composite leaves on

  // An empty scene leaves nothing but the cleared window.
  EXPECT_EQ(gl.ReadPixel(40, 30), (std::vector<uint8_t>{0, 0, 0, 255}));
}

TEST_F(RenderTargetFrameCycle, RenderPassShowsTheCurrentSceneCompositedOverTheWindow) {
  RenderTarget& target = engine->renderTarget;
  // One square in the middle of the view, set up in the target's context
  // as the show's build sets up its scenes.
  target.BeginFrame();
  Scene3D& scene = engine->scenes[0];
  AddCameras(scene, 1);
  AddObjects(scene, {{{0, 0, 0, 4.0f}}});
  const float colour[3] = {0.2f, 0.4f, 0.9f};
  SetVertexColours(scene.objects[0], colour[0], colour[1], colour[2], 1.0f);
  scene.aspectRatio = static_cast<float>(kWidth) / kHeight;
  scene.ActivateSceneState();
  target.EndFrame();
  engine->currentScene = 0;

  target.SetCompositeAlphas(1.0f, 1.0f);
  engine->RenderPass();
  const std::vector<uint8_t> centre = gl.ReadPixel(kWidth / 2, kHeight / 2);
  for (int ch = 0; ch < 3; ++ch) EXPECT_NEAR(centre[ch], ToByte(colour[ch]), 2) << "channel " << ch;
  EXPECT_EQ(gl.ReadPixel(2, 2), (std::vector<uint8_t>{0, 0, 0, 255}));

  engine->motionBlurOn = true;
  target.SetWobble(false);
  engine->RenderPass();
  const std::vector<uint8_t> blurred = gl.ReadPixel(kWidth / 2, kHeight / 2);
  for (int ch = 0; ch < 3; ++ch) {
    EXPECT_NEAR(blurred[ch], ToByte(BlurStack(colour[ch], 1.0, 12, 0.075)), 3) << "channel " << ch;
  }
}

}  // namespace
