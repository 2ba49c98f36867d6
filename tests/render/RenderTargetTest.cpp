/*
 * Tests RenderTarget in two groups. The first group checks its settings without a GL context:
 * blend-factor tables, blur steps, wobble and composite alphas. The second group uses the
 * fixture's headless window and follows the frame cycle. Create builds the target, and BeginFrame
 * makes the target's context current and, by default, clears it. CaptureFrame copies the frame
 * into frameTextures[0], and EndFrame returns to the window's context, where a composite draws the
 * texture. GL_RESCALE_NORMAL is enabled only in the target's context, so the tests use it to tell
 * which context is current.
 */
#include "render/VKL_RenderTarget.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "render/RenderTargetFixture.h"
#include "render/VKL_Renderer.h"

TEST(RenderTargetSettings, ConstructionDefaults) {
  auto target = std::make_unique<RenderTarget>();
  // The tables follow GL's own order of the legal factors, with nine source factors and eight
  // destination factors.
  const GLenum sources[] = {GL_ZERO,      GL_ONE,       GL_DST_COLOR,           GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA,
                            GL_ONE_MINUS_SRC_ALPHA, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_SRC_ALPHA_SATURATE};
  const GLenum dests[] = {GL_ZERO,      GL_ONE,       GL_SRC_COLOR,           GL_ONE_MINUS_SRC_COLOR,
                          GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(target->sourceFactors[i], sources[i]) << i;
  for (int i = 0; i < 8; ++i) EXPECT_EQ(target->destFactors[i], dests[i]) << i;
  // Image pass (GL_SRC_ALPHA, GL_ONE), black pass (GL_SRC_ALPHA, GL_SRC_ALPHA).
  EXPECT_EQ(target->sourceFactors[target->pass1SrcIndex], GLenum(GL_SRC_ALPHA));
  EXPECT_EQ(target->destFactors[target->pass1DstIndex], GLenum(GL_ONE));
  EXPECT_EQ(target->sourceFactors[target->pass2SrcIndex], GLenum(GL_SRC_ALPHA));
  EXPECT_EQ(target->destFactors[target->pass2DstIndex], GLenum(GL_SRC_ALPHA));
  EXPECT_FALSE(target->wobbleOn);
  EXPECT_EQ(target->blurLayers, 12);
  EXPECT_FLOAT_EQ(target->blurTexStep, 0.02f);
  EXPECT_FLOAT_EQ(target->blurAlphaStep, 0.075f);
}

TEST(RenderTargetSettings, CompositeBlendWrapsSourceByMaskAndDestinationMod7) {
  struct Case {
    unsigned int i1, i2, i3, i4;
    GLenum pass1Src, pass1Dst, pass2Src, pass2Dst;
  };
  // Converting -1 to unsigned gives the largest index, so wrapping is checked at the top of the
  // range.
  const unsigned int minusOne = static_cast<unsigned int>(-1);
  // Worked cases: 43 & 7 = 3 gives GL_ONE_MINUS_DST_COLOR, and 8 & 7 = 0 gives GL_ZERO. For
  // destinations, 7 % 7 = 0 gives GL_ZERO. For the largest unsigned value, & 7 = 7 gives
  // GL_ONE_MINUS_DST_ALPHA, and since 2^32 ≡ 4 mod 7 that value ≡ 3, which gives
  // GL_ONE_MINUS_SRC_COLOR.
  const Case cases[] = {
      {43, 1, 4, 4, GL_ONE_MINUS_DST_COLOR, GL_ONE, GL_SRC_ALPHA, GL_SRC_ALPHA},
      {8, 7, 8, 7, GL_ZERO, GL_ZERO, GL_ZERO, GL_ZERO},
      {minusOne, minusOne, minusOne, minusOne, GL_ONE_MINUS_DST_ALPHA, GL_ONE_MINUS_SRC_COLOR,
       GL_ONE_MINUS_DST_ALPHA, GL_ONE_MINUS_SRC_COLOR},
  };
  auto target = std::make_unique<RenderTarget>();
  for (const Case& c : cases) {
    target->SetCompositeBlend(c.i1, c.i2, c.i3, c.i4);
    EXPECT_EQ(target->sourceFactors[target->pass1SrcIndex], c.pass1Src) << c.i1;
    EXPECT_EQ(target->destFactors[target->pass1DstIndex], c.pass1Dst) << c.i2;
    EXPECT_EQ(target->sourceFactors[target->pass2SrcIndex], c.pass2Src) << c.i3;
    EXPECT_EQ(target->destFactors[target->pass2DstIndex], c.pass2Dst) << c.i4;
  }
}

TEST(RenderTargetSettings, BlurLayersSetCountAndAlphaStepAndResetTexStep) {
  struct Case {
    float first, last;
    int count;
    float unused;
    float alphaStep;
  };
  // The alpha step is (first - last) / count. For example, (0.8 - 0.001) / 2 = 0.3995 and (0.5 -
  // 0.019) / 16 = 0.0300625. The fourth argument has no effect on the result.
  const Case cases[] = {{0.8f, 0.001f, 2, 0.2f, 0.3995f}, {0.5f, 0.019f, 16, 123.0f, 0.0300625f}};
  auto target = std::make_unique<RenderTarget>();
  for (const Case& c : cases) {
    // The texture step is dirtied before each call, to show that SetBlurLayers puts it back to
    // 0.02.
    target->blurTexStep = 0.5f;
    target->SetBlurLayers(c.first, c.last, c.count, c.unused);
    EXPECT_EQ(target->blurLayers, c.count);
    EXPECT_FLOAT_EQ(target->blurAlphaStep, c.alphaStep);
    EXPECT_FLOAT_EQ(target->blurTexStep, 0.02f);
  }
  // A count of zero must not turn the division into an infinity or NaN.
  target->SetBlurLayers(0.5f, 0.1f, 0, 0.0f);  // no layers: the step stays finite
  EXPECT_EQ(target->blurLayers, 0);
  EXPECT_TRUE(std::isfinite(target->blurAlphaStep));
}

TEST(RenderTargetSettings, WobbleRestartsAtHalfAndPausesWithoutLosingOffsets) {
  auto target = std::make_unique<RenderTarget>();
  target->SetWobbleOffset(0.1f, 0.2f);
  // Starting the wobble discards the earlier offset, puts both coordinates at 0.5 and restarts the
  // wave at step 1.
  target->StartWobble(0.0045f, -0.01f, 2);
  EXPECT_TRUE(target->wobbleOn);
  EXPECT_EQ(target->wobbleU, 0.5f);
  EXPECT_EQ(target->wobbleV, 0.5f);
  EXPECT_EQ(target->wobbleWave.step, 1);
  EXPECT_NEAR(target->wobbleWave.y[0][0], -0.01f, 1e-7);  // kind 2: (A sin t, B cos t)

  target->SetWobbleOffset(0.45f, 0.015f);
  // Switching the wobble off and on again keeps the offset set just before.
  target->SetWobble(false);
  EXPECT_FALSE(target->wobbleOn);
  target->SetWobble(true);
  EXPECT_EQ(target->wobbleU, 0.45f);
  EXPECT_EQ(target->wobbleV, 0.015f);

  // Composite alphas are stored exactly as given, so they are compared with plain equality.
  target->SetCompositeAlphas(0.01f, 0.8f);
  EXPECT_EQ(target->overlayAlpha, 0.01f);
  EXPECT_EQ(target->imageAlpha, 0.8f);
}

TEST_F(RenderTargetTest, CreateTargetSetsUpTheFrameTextureInTheWindowContext) {
  // Create returns with the window's context current and the target in a separate context.
  Create();
  EXPECT_EQ(DisplayWindowContext(), target->windowContext);
  EXPECT_NE(target->targetContext, target->windowContext);
  EXPECT_NE(target->framebuffer, 0u);
  int w = 0, h = 0;
  target->GetSize(&w, &h);
  EXPECT_EQ(w, kFrame);
  EXPECT_EQ(h, kFrame);
  EXPECT_EQ(target->textureCount, 2);
  EXPECT_NE(target->frameTextures[0], 0u);
  EXPECT_NE(target->frameTextures[1], 0u);
  EXPECT_NE(target->frameTextures[0], target->frameTextures[1]);
  // CreateTarget sets these alphas itself, before any SetCompositeAlphas call.
  EXPECT_FLOAT_EQ(target->imageAlpha, 0.6f);
  EXPECT_FLOAT_EQ(target->overlayAlpha, 0.03f);

  // Still in the window's context: the texture's parameters.
  gfx.BindTexture(GL_TEXTURE_2D, target->frameTextures[0]);
  GLint value = 0;
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &value);
  EXPECT_EQ(value, GL_LINEAR);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &value);
  EXPECT_EQ(value, GL_LINEAR);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &value);
  EXPECT_EQ(value, GL_REPEAT);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &value);
  EXPECT_EQ(value, GL_REPEAT);
  // Anisotropy is checked only where the driver reports the extension, and then it must be the
  // driver's maximum.
  if (DisplayHasExtension("GL_EXT_texture_filter_anisotropic")) {
    GLfloat maxAnisotropy = 0, anisotropy = 0;
    gfx.GetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &maxAnisotropy);
    glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, &anisotropy);
    EXPECT_EQ(anisotropy, maxAnisotropy);
  }
  // The target's start state stayed in the target's context.
  EXPECT_FALSE(gfx.IsEnabled(GL_RESCALE_NORMAL));
}

TEST_F(RenderTargetTest, TargetContextStartsWithItsOwnState) {
  Create();
  target->BeginFrame();
  EXPECT_TRUE(gfx.IsEnabled(GL_RESCALE_NORMAL));
  EXPECT_TRUE(gfx.IsEnabled(GL_BLEND));
  EXPECT_TRUE(gfx.IsEnabled(GL_TEXTURE_2D));
  EXPECT_FALSE(gfx.IsEnabled(GL_TEXTURE_GEN_S));
  GLint value = 0;
  gfx.GetIntegerv(GL_UNPACK_ALIGNMENT, &value);
  EXPECT_EQ(value, 1);
  gfx.GetIntegerv(GL_SHADE_MODEL, &value);
  EXPECT_EQ(value, GL_SMOOTH);
  gfx.GetIntegerv(GL_PERSPECTIVE_CORRECTION_HINT, &value);
  EXPECT_EQ(value, GL_NICEST);
  glGetTexGeniv(GL_S, GL_TEXTURE_GEN_MODE, &value);
  EXPECT_EQ(value, GL_SPHERE_MAP);
  glGetTexGeniv(GL_T, GL_TEXTURE_GEN_MODE, &value);
  EXPECT_EQ(value, GL_SPHERE_MAP);
  // The viewport covers the whole 512 x 512 frame, not the 64 x 64 view.
  GLint viewport[4] = {};
  gfx.GetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], kFrame);
  EXPECT_EQ(viewport[3], kFrame);
  // The frame has colour with alpha, depth and stencil.
  GLint bits[3] = {};
  gfx.GetIntegerv(GL_ALPHA_BITS, &bits[0]);
  gfx.GetIntegerv(GL_DEPTH_BITS, &bits[1]);
  gfx.GetIntegerv(GL_STENCIL_BITS, &bits[2]);
  EXPECT_EQ(bits[0], 8);
  EXPECT_GE(bits[1], 16);
  EXPECT_EQ(bits[2], 8);
  // The array is seeded with ones, so a query that wrote nothing would fail the sum check.
  GLfloat clear[4] = {1, 1, 1, 1};
  gfx.GetFloatv(GL_COLOR_CLEAR_VALUE, clear);
  EXPECT_EQ(clear[0] + clear[1] + clear[2] + clear[3], 0.0f);
  target->EndFrame();
  EXPECT_FALSE(gfx.IsEnabled(GL_RESCALE_NORMAL));
}

TEST_F(RenderTargetTest, FogOfTheWindowContextDoesNotReachTheTargetsDrawing) {
  Create();
  // Full red fog in the window's context (a reversed linear range fogs
  // everything at eye distance 0 completely).
  const GLfloat red[4] = {1, 0, 0, 1};
  gfx.Fogfv(GL_FOG_COLOR, red);
  glFogi(GL_FOG_MODE, GL_LINEAR);
  gfx.Fogf(GL_FOG_START, 1.0f);
  gfx.Fogf(GL_FOG_END, 0.0f);
  gfx.Enable(GL_FOG);

  // Each context keeps its own state, so switching to the target's context leaves the window's fog
  // behind.
  target->BeginFrame();
  EXPECT_FALSE(gfx.IsEnabled(GL_FOG));
  const float white[4] = {1, 1, 1, 1};
  DrawRect(0, 0, kFrame, kFrame, white);
  std::vector<uint8_t> pixel(4);
  // Pixel (300, 300) lies outside the 64-pixel window, so it can only come from the 512-pixel
  // target frame.
  gfx.ReadPixels(300, 300, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
  EXPECT_EQ(pixel, (std::vector<uint8_t>{255, 255, 255, 255}));
  gfx.Enable(GL_LIGHTING);  // and state set in the target stays there
  target->EndFrame();
  // Back in the window's context, its fog is still on and the lighting enabled in the target is
  // absent.
  EXPECT_TRUE(gfx.IsEnabled(GL_FOG));
  EXPECT_FALSE(gfx.IsEnabled(GL_LIGHTING));
}

TEST_F(RenderTargetTest, CaptureCopiesTheWholeFrameAndBeginFrameClears) {
  Create();
  const float blue[4] = {0, 0, 1, 1};
  const float yellow[4] = {1, 1, 0, 0.5f};
  target->BeginFrame();
  DrawRect(0, 0, kFrame, kFrame, blue);
  // DrawRect disables blending, so the 0.5 alpha is stored as is and rounds to 128 in 8 bits
  // (127.5 rounds up).
  DrawRect(kFrame - 8, kFrame - 8, kFrame, kFrame, yellow);  // top-right corner
  target->CaptureFrame();
  target->EndFrame();

  gfx.BindTexture(GL_TEXTURE_2D, target->frameTextures[0]);
  GLint width = 0, height = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
  EXPECT_EQ(width, kFrame);
  EXPECT_EQ(height, kFrame);
  std::vector<uint8_t> texels(kFrame * kFrame * 4);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
  auto texel = [&](int x, int y) {
    const uint8_t* p = &texels[(y * kFrame + x) * 4];
    return std::vector<uint8_t>(p, p + 4);
  };
  // GL rows start at the bottom, so texel (0, 0) is the bottom-left and (511, 511) is the
  // top-right yellow corner.
  EXPECT_EQ(texel(0, 0), (std::vector<uint8_t>{0, 0, 255, 255}));
  EXPECT_EQ(texel(kFrame - 1, kFrame - 1), (std::vector<uint8_t>{255, 255, 0, 128}));

  // BeginFrame clears to zero in every channel, alpha included.
  target->BeginFrame();
  std::vector<uint8_t> pixel(4, 1);
  gfx.ReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
  EXPECT_EQ(pixel, (std::vector<uint8_t>{0, 0, 0, 0}));
  // A frame that ends with depth writes off (as a distortion leaves them):
  // the next frame's depth is cleared all the same, the mask kept off.
  gfx.ClearDepth(0.25);
  gfx.Clear(GL_DEPTH_BUFFER_BIT);
  gfx.ClearDepth(1.0);
  gfx.DepthMask(GL_FALSE);
  target->EndFrame();
  target->BeginFrame();
  float depth = 0.0f;
  gfx.ReadPixels(10, 10, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
  // A depth of 1.0 shows that BeginFrame cleared depth even though the mask was left off.
  EXPECT_EQ(depth, 1.0f);
  GLboolean depthWrites = GL_TRUE;
  gfx.GetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
  EXPECT_EQ(depthWrites, GL_FALSE);
  gfx.DepthMask(GL_TRUE);
  // Without the clear, the last frame's pixels stay.
  DrawRect(0, 0, kFrame, kFrame, blue);
  target->EndFrame();
  // Passing false skips the clear.
  target->BeginFrame(false);
  gfx.ReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
  EXPECT_EQ(pixel, (std::vector<uint8_t>{0, 0, 255, 255}));
  target->EndFrame();
}

TEST_F(RenderTargetTest, WithoutAFramebufferTheWindowBackBufferCarriesTheFrame) {
  ASSERT_TRUE(gl.ok());
  // The framebuffer must be forbidden before Create, which is the call that decides how the frame
  // is held.
  target->SetFramebufferAllowed(false);
  // Only the stderr output of Create is captured, so the notice checked below is the one it
  // prints.
  testing::internal::CaptureStderr();
  Create();
  const std::string notice = testing::internal::GetCapturedStderr();
  EXPECT_EQ(target->framebuffer, 0u);
  // The notice names the driver that lacks them.
  const std::string renderer = reinterpret_cast<const char*>(gfx.GetString(GL_RENDERER));
  EXPECT_NE(notice.find("No framebuffer object in the OpenGL driver \"" + renderer + "\""), std::string::npos) << notice;
  int w = 0, h = 0;
  target->GetSize(&w, &h);  // the window's back buffer holds only the view
  EXPECT_EQ(w, kView);
  EXPECT_EQ(h, kView);

  const float colour[4] = {0.8f, 0.4f, 0.2f, 1.0f};
  // Alphas of 1 make the composite reproduce the drawn colour, which is checked within rounding.
  target->SetCompositeAlphas(1.0f, 1.0f);
  target->BeginFrame();
  gfx.Disable(GL_TEXTURE_2D);
  gfx.Disable(GL_BLEND);
  gfx.MatrixMode(GL_PROJECTION);
  gfx.LoadIdentity();
  gfx.MatrixMode(GL_MODELVIEW);
  gfx.LoadIdentity();
  gfx.Color4fv(colour);
  // With identity matrices, the rectangle from -1 to 1 fills the whole viewport.
  glRectf(-1, -1, 1, 1);
  target->CaptureFrame();
  target->EndFrame();
  EXPECT_EQ(gl.ReadPixel(5, 5)[0], 0);  // the drawing is gone from the window
  target->CompositePlain();
  // The expected bytes are 0.8, 0.4 and 0.2 times 255, rounded, which gives 204, 102 and 51.
  const std::vector<uint8_t> pixel = gl.ReadPixel(20, 40);
  EXPECT_NEAR(pixel[0], ToByte(0.8), 2);
  EXPECT_NEAR(pixel[1], ToByte(0.4), 2);
  EXPECT_NEAR(pixel[2], ToByte(0.2), 2);
}
