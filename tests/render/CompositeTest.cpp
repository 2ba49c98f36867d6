#include <gtest/gtest.h>

#include <vector>

#include "render/RenderTargetFixture.h"
#include "render/VKL_Renderer.h"

namespace {

using CompositeTest = RenderTargetTest;

}  // namespace

TEST_F(CompositeTest, PlainCompositeScalesTheFrameByItsAlphas) {
  struct Case {
    float frame[4];
    float overlayAlpha, imageAlpha;
    unsigned int blend[4];
    float expected[3];
  };
  const Case cases[] = {
      // Default blends: frame colour x texel alpha x image alpha x overlay alpha.
      {{0.8f, 0.4f, 1.0f, 0.5f}, 0.5f, 0.6f, {4, 1, 4, 4}, {0.8f * 0.5f * 0.6f * 0.5f, 0.4f * 0.5f * 0.6f * 0.5f, 0.5f * 0.6f * 0.5f}},
      {{0.8f, 0.4f, 1.0f, 1.0f}, 1.0f, 1.0f, {4, 1, 4, 4}, {0.8f, 0.4f, 1.0f}},
      {{0.8f, 0.4f, 1.0f, 1.0f}, 0.0f, 1.0f, {4, 1, 4, 4}, {0, 0, 0}},
      // GL_ONE_MINUS_DST_COLOR over black: full frame colour whatever its alpha.
      {{0.8f, 0.4f, 1.0f, 0.25f}, 1.0f, 0.3f, {3, 1, 4, 4}, {0.8f, 0.4f, 1.0f}},
  };
  Create();
  for (const Case& c : cases) {
    target->SetCompositeAlphas(c.overlayAlpha, c.imageAlpha);
    target->SetCompositeBlend(c.blend[0], c.blend[1], c.blend[2], c.blend[3]);
    CaptureUniformFrame(c.frame);
    target->CompositePlain();
    for (const auto& [x, y] : {std::pair{1, 1}, std::pair{32, 32}, std::pair{62, 62}}) {
      const std::vector<uint8_t> pixel = gl.ReadPixel(x, y);
      for (int ch = 0; ch < 3; ++ch) {
        EXPECT_NEAR(pixel[ch], ToByte(c.expected[ch]), 2) << "overlay " << c.overlayAlpha << " channel " << ch;
      }
    }
  }
}

TEST_F(CompositeTest, MotionBlurLayersFadeAndZoomIn) {
  Create();
  // A white border an eighth of the frame wide around a blue frame: layer 0
  // shows the border at the window's edge; layer 1, inset by a quarter of
  // the texture, shows only blue there.
  const float white[4] = {1, 1, 1, 1};
  const float blue[4] = {0, 0, 1, 1};
  target->BeginFrame();
  DrawRect(0, 0, kFrame, kFrame, white);
  DrawRect(kFrame / 8, kFrame / 8, kFrame * 7 / 8, kFrame * 7 / 8, blue);
  target->CaptureFrame();
  target->EndFrame();
  ClearWindow(0, 0, 0);
  target->SetBlurLayers(0.3f, 0.1f, 2, 0.0f);  // alphas 0.3 and 0.2
  target->blurTexStep = 0.25f;  // a zoom large enough to see at 64 x 64
  target->SetWobble(false);
  target->CompositeMotionBlur();

  const std::vector<uint8_t> edge = gl.ReadPixel(1, 32);
  EXPECT_NEAR(edge[0], ToByte(BlurLayer(BlurLayer(0, 1, 1, 0.3), 0, 1, 0.2)), 2);
  EXPECT_NEAR(edge[2], ToByte(BlurLayer(BlurLayer(0, 1, 1, 0.3), 1, 1, 0.2)), 2);
  const std::vector<uint8_t> centre = gl.ReadPixel(32, 32);
  EXPECT_NEAR(centre[0], 0, 1);
  EXPECT_NEAR(centre[2], ToByte(BlurLayer(BlurLayer(0, 1, 1, 0.3), 1, 1, 0.2)), 2);
}

TEST_F(CompositeTest, MotionBlurLayerAlphasClampAtZero) {
  Create();
  const float grey[4] = {0.8f, 0.6f, 0.4f, 1.0f};
  for (int count : {12, 16}) {
    if (count == 16) target->SetBlurLayers(0.5f, 0.019f, 16, 0.001f);  // alphas run down to -0.151
    CaptureUniformFrame(grey);
    target->CompositeMotionBlur();
    const std::vector<uint8_t> pixel = gl.ReadPixel(32, 32);
    for (int ch = 0; ch < 3; ++ch) {
      const double expected = BlurStack(grey[ch], 1.0, count, target->blurAlphaStep);
      EXPECT_NEAR(pixel[ch], ToByte(expected), 3) << count << " layers, channel " << ch;
    }
  }
}

TEST_F(CompositeTest, NoBlurLayersLeaveTheWindowAsCleared) {
  Create();
  const float white[4] = {1, 1, 1, 1};
  CaptureUniformFrame(white);
  ClearWindow(0.2f, 0.4f, 0.6f);
  target->SetBlurLayers(0.3f, 0.1f, 0, 0.0f);
  target->CompositeMotionBlur();
  const std::vector<uint8_t> pixel = gl.ReadPixel(32, 32);
  EXPECT_EQ(pixel[0], ToByte(0.2));
  EXPECT_EQ(pixel[1], ToByte(0.4));
  EXPECT_EQ(pixel[2], ToByte(0.6));
}

// The wobble moves with update passes, not with drawn frames, so it is the
// same at any frame rate.
TEST_F(CompositeTest, WobbleAccumulatesOncePerStepAndNotPerComposite) {
  Create();
  const float white[4] = {1, 1, 1, 1};
  CaptureUniformFrame(white);
  target->StartWobble(0.01f, 0.02f, 2);
  const FastTrigo& wave = target->wobbleWave;
  target->StepWobble();
  target->StepWobble();
  target->CompositeMotionBlur();
  target->CompositeMotionBlur();
  EXPECT_FLOAT_EQ(target->wobbleU, 0.5f + wave.x[0][0] + wave.x[0][1]);
  EXPECT_FLOAT_EQ(target->wobbleV, 0.5f + wave.y[0][0] + wave.y[0][1]);
  EXPECT_EQ(wave.cursor[0], 2);

  const float u = target->wobbleU, v = target->wobbleV;
  target->SetWobble(false);
  target->StepWobble();
  EXPECT_EQ(target->wobbleU, u);
  EXPECT_EQ(target->wobbleV, v);
  EXPECT_EQ(wave.cursor[0], 2);
}

TEST_F(CompositeTest, WobbleShiftsAndWithUnequalOffsetsShears) {
  Create();
  // Bottom half red, top half green.
  const float red[4] = {1, 0, 0, 1};
  const float green[4] = {0, 1, 0, 1};
  target->BeginFrame();
  DrawRect(0, 0, kFrame, kFrame / 2, red);
  DrawRect(0, kFrame / 2, kFrame, kFrame, green);
  target->CaptureFrame();
  target->EndFrame();
  target->StartWobble(0.0f, 0.0f, 2);  // a still curve: the offsets stay put
  target->SetBlurLayers(0.3f, 0.3f, 1, 0.0f);

  auto greenWins = [&](int x, int y) {
    const std::vector<uint8_t> pixel = gl.ReadPixel(x, y);
    return pixel[1] > pixel[0];
  };
  // U = V = 0.5: the picture moves by half its height; a quarter up the
  // window shows the green top half on both sides.
  ClearWindow(0, 0, 0);
  target->CompositeMotionBlur();
  EXPECT_TRUE(greenWins(2, 16));
  EXPECT_TRUE(greenWins(61, 16));

  // U = 0, V = 0.5: the left edge is shifted by half, the right edge (whose
  // corners take U) is not, so the picture is sheared.
  target->SetWobbleOffset(0.0f, 0.5f);
  ClearWindow(0, 0, 0);
  target->CompositeMotionBlur();
  EXPECT_TRUE(greenWins(2, 16));
  EXPECT_FALSE(greenWins(61, 16));
}

TEST_F(CompositeTest, CompositesLeaveTheWindowStateTheFrameCycleExpects) {
  Create();
  const float white[4] = {1, 1, 1, 1};
  CaptureUniformFrame(white);
  for (bool motionBlur : {false, true}) {
    if (motionBlur) {
      target->CompositeMotionBlur();
    } else {
      target->CompositePlain();
    }
    EXPECT_TRUE(gfx.IsEnabled(GL_BLEND));
    EXPECT_EQ(gfx.IsEnabled(GL_TEXTURE_2D), motionBlur);
    EXPECT_EQ(gfx.IsEnabled(GL_DEPTH_TEST), motionBlur);
    EXPECT_TRUE(gfx.IsEnabled(GL_LIGHTING));
    EXPECT_TRUE(gfx.IsEnabled(GL_COLOR_MATERIAL));
    EXPECT_TRUE(gfx.IsEnabled(GL_TEXTURE_GEN_S));
    EXPECT_TRUE(gfx.IsEnabled(GL_TEXTURE_GEN_T));
    GLboolean depthWrites = GL_FALSE;
    gfx.GetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    EXPECT_TRUE(depthWrites);
    GLint depth = 0;
    gfx.GetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    EXPECT_EQ(depth, 1);
    GLfloat projection[16] = {};
    gfx.GetFloatv(GL_PROJECTION_MATRIX, projection);
    EXPECT_FLOAT_EQ(projection[0], 2.0f / kView);  // the orthographic view
    GLint sampler = -1;  // the composite's own sampler is bound only while it draws
    gfx.GetIntegerv(GL_SAMPLER_BINDING, &sampler);
    EXPECT_EQ(sampler, 0);
  }
}

// --desktop: the frame keeps its view size and goes where it belongs on a
// larger window; the bars stay as the window was cleared.
TEST_F(CompositeTest, APlacedFrameLandsInItsRectangleBetweenBars) {
  ASSERT_TRUE(gl.ok());
  target->CreateTarget(kFrame, kFrame, 0, 0, 32, 48, 0, 0, 2);
  target->SetPlacement(16, 8);
  target->SetCompositeAlphas(1.0f, 1.0f);
  const float white[4] = {1, 1, 1, 1};
  for (bool blur : {false, true}) {
    SCOPED_TRACE(blur);
    CaptureUniformFrame(white);
    if (blur) {
      target->SetBlurLayers(0.3f, 0.0f, 1, 0.0f);
      target->CompositeMotionBlur();
    } else {
      target->CompositePlain();
    }
    for (const auto& [x, y] : {std::pair{17, 9}, std::pair{32, 32}, std::pair{46, 54}})
      EXPECT_GT(gl.ReadPixel(x, y)[0], 50) << x << "," << y;
    for (const auto& [x, y] : {std::pair{14, 32}, std::pair{50, 32}, std::pair{32, 6}, std::pair{32, 58}})
      EXPECT_EQ(gl.ReadPixel(x, y)[0], 0) << x << "," << y;
  }
}
