/*
 * Checks FlashOverlay, whose alpha each Update raises by fadeInStep until it passes 1, then lowers
 * by fadeOutStep until it drops below 0; idle, active and fadingOut track these phases. Trigger
 * does nothing while the flash is showing, and Stop hides it at once while the fade runs on
 * unseen. The drawing tests render into a 64 by 64 headless GL context. They cover a plain colour
 * quad blended over the frame and a picture loaded from a V2D container, added and turned by half
 * a turn. Failed loads must report to stderr and leave the flash plain.
 */
#include "fx2d/VKL_FlashOverlay.h"

#include "platform/VKL_GL.h"
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/HeadlessGL.h"
#include "textures/PictureFixtures.h"
#include "tools/authoring/V2DWriter.h"
#include "render/VKL_Renderer.h"

namespace {

// The quad is 64 by 64 at the origin, matching the headless context, so a shown flash covers every
// pixel.
std::unique_ptr<FlashOverlay> ColourFlash(float r, float g, float b) {
  auto flash = std::make_unique<FlashOverlay>();
  flash->Setup(0, 0, 64, 64);
  flash->SetColour(r, g, b, 1.0f);
  return flash;
}

// Runs updates until the flash is idle again; returns how many it took.
int UpdatesUntilIdle(FlashOverlay* flash) {
  int updates = 0;
  // The cap of 100 ends the loop for a flash that never goes idle, so the count check fails
  // instead of hanging.
  while (!flash->idle && updates < 100) {
    flash->Update();
    ++updates;
  }
  return updates;
}

}  // namespace

TEST(FlashOverlay, StartsIdleAndSetupAndColourResetTheFade) {
  FlashOverlay flash;
  EXPECT_FALSE(flash.active || flash.fadingOut || flash.hasPicture);
  EXPECT_TRUE(flash.idle);
  EXPECT_TRUE(flash.smoothing);
  flash.Update();  // idle: nothing happens
  EXPECT_EQ(flash.alpha, 0.0f);

  flash.Setup(5, 7, 640, 480);
  EXPECT_EQ(flash.width, 640.0f);
  // The size is stored both as the quad's and as the orthographic projection's, so a later change
  // to width or height resizes the quad inside a fixed projection.
  EXPECT_EQ(flash.orthoWidth, 640.0f);
  EXPECT_EQ(flash.height, 480.0f);
  EXPECT_EQ(flash.orthoHeight, 480.0f);
  flash.SetColour(0.1f, 0.2f, 0.3f, 0.4f);
  // SetColour resets both fade steps to 0.14 whatever colour is given.
  EXPECT_FLOAT_EQ(flash.fadeInStep, 0.14f);
  EXPECT_FLOAT_EQ(flash.fadeOutStep, 0.14f);
  EXPECT_FLOAT_EQ(flash.blue, 0.3f);
}

TEST(FlashOverlay, TriggeredFlashFadesInThenOutAndEnds) {
  auto flash = ColourFlash(1, 1, 1);
  flash->Trigger();
  std::vector<float> alphas;
  for (int i = 0; i < 16; ++i) {
    flash->Update();
    alphas.push_back(flash->alpha);
  }
  // Seven steps of 0.14 give 0.98, not above 1, so the fade keeps rising; the eighth reaches 1.12
  // and only then turns.
  EXPECT_NEAR(alphas[6], 0.98f, 1e-5);
  EXPECT_FALSE(alphas[6] > 1.0f);
  EXPECT_NEAR(alphas[7], 1.12f, 1e-5);  // the turn
  // From 1.12 each update takes 0.14 off, eight steps down to about 0.
  for (int i = 8; i < 16; ++i) EXPECT_NEAR(alphas[i - 1] - alphas[i], 0.14f, 1e-5) << i;
  // Sixteen 32-bit steps leave a rounding rest above 0: still showing.
  EXPECT_GT(alphas[15], 0.0f);
  EXPECT_LT(alphas[15], 1e-6f);
  EXPECT_TRUE(flash->active);
  // This update takes alpha below 0, which ends the fade, sets alpha to 0 and makes the flash
  // idle.
  flash->Update();
  EXPECT_EQ(flash->alpha, 0.0f);
  EXPECT_TRUE(flash->idle);
  EXPECT_FALSE(flash->active || flash->fadingOut);

  flash->SetFadeInStep(0.5f);
  flash->SetFadeOutStep(0.25f);
  flash->Trigger();
  // Up to 0.5, 1.0 and 1.5 (only above 1 turns), then seven steps of 0.25
  // down to -0.25 (0 itself is not below 0).
  EXPECT_EQ(UpdatesUntilIdle(flash.get()), 3 + 7);
}

TEST(FlashOverlay, TriggerDoesNotRestartAndStopLeavesAHiddenFade) {
  auto flash = ColourFlash(1, 0, 0);
  flash->Trigger();
  for (int i = 0; i < 3; ++i) flash->Update();
  flash->Trigger();  // running: nothing changes
  // Three steps of 0.14 give 0.42: the second Trigger did not reset alpha.
  EXPECT_NEAR(flash->alpha, 0.42f, 1e-5);

  flash->Stop();
  EXPECT_EQ(flash->alpha, 0.0f);
  EXPECT_FALSE(flash->active);
  EXPECT_FALSE(flash->idle);  // the fade runs on unseen
  // From the 0 that Stop left, eight steps of 0.14 reach 1.12 and turn the fade, so it is fading
  // out though nothing is shown.
  for (int i = 0; i < 8; ++i) flash->Update();
  EXPECT_TRUE(flash->fadingOut);
  EXPECT_FALSE(flash->active);

  // A trigger now starts from 0 while still fading out: the next update ends it.
  flash->Trigger();
  EXPECT_TRUE(flash->active);
  EXPECT_EQ(flash->alpha, 0.0f);
  flash->Update();
  EXPECT_TRUE(flash->idle);
  EXPECT_FALSE(flash->active);
}

class FlashOverlayDraw : public testing::Test {
 protected:
  void SetUp() override {
    // Each test starts on a blue frame, so any pixel the flash misses reads 0, 0, 255, 255.
    ASSERT_TRUE(gl.ok());
    gfx.ClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    gfx.Clear(GL_COLOR_BUFFER_BIT);
  }
  // Shows the flash at the given alpha (one fade-in step from 0).
  static void ShowAt(FlashOverlay* flash, float alpha) {
    // From alpha 0, one fade-in step of the given size lands exactly on that alpha; 1.0 is not
    // above 1, so the fade has not turned yet.
    flash->SetFadeInStep(alpha);
    flash->Trigger();
    flash->Update();
  }
  // Loads the writer's container; returns what went to stderr.
  static std::string Load(FlashOverlay* flash, const std::vector<uint8_t>& bytes) {
    TempFile file(bytes);
    // LoadPicture reports failures on stderr, so an empty capture means the file loaded without a
    // notice.
    testing::internal::CaptureStderr();
    flash->LoadPicture(file.path());
    return testing::internal::GetCapturedStderr();
  }

  HeadlessGL gl{64, 64};
};

TEST_F(FlashOverlayDraw, ColourFlashBlendsOverTheFrameAndMoveRaisesItsTop) {
  auto flash = ColourFlash(1, 0, 0);
  flash->height = 32;  // covers the lower half of the 64-pixel projection
  flash->Draw();       // not triggered: nothing drawn
  EXPECT_EQ(gl.ReadPixel(10, 10), (std::vector<uint8_t>{0, 0, 255, 255}));

  ShowAt(flash.get(), 0.5f);
  flash->Draw();
  const std::vector<uint8_t> covered = gl.ReadPixel(10, 10);
  EXPECT_NEAR(covered[0], 128, 1);  // red x 0.5 + blue x 0.5
  EXPECT_NEAR(covered[2], 128, 1);
  // Row 40 is above the 32-pixel quad and stays blue.
  EXPECT_EQ(gl.ReadPixel(10, 40), (std::vector<uint8_t>{0, 0, 255, 255}));

  for (int i = 0; i < 3; ++i) flash->Move(0, 5);
  gfx.Clear(GL_COLOR_BUFFER_BIT);
  flash->Draw();
  EXPECT_NEAR(gl.ReadPixel(60, 45)[0], 128, 1);  // 15 pixels taller
  // The top is now at 47, so row 48 stays blue.
  EXPECT_EQ(gl.ReadPixel(60, 48), (std::vector<uint8_t>{0, 0, 255, 255}));

  // The state Draw leaves behind is checked: blending and lighting off, texturing on, depth writes
  // on.
  EXPECT_FALSE(gfx.IsEnabled(GL_BLEND));
  EXPECT_FALSE(gfx.IsEnabled(GL_LIGHTING));
  EXPECT_TRUE(gfx.IsEnabled(GL_TEXTURE_2D));
  GLboolean depthWrites = GL_FALSE;
  gfx.GetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
  EXPECT_TRUE(depthWrites);
}

TEST_F(FlashOverlayDraw, PictureIsAddedTurnedByHalfATurn) {
  // 16 x 16 picture, top row first: red | green over blue | grey.
  std::vector<uint8_t> pixels;
  for (int row = 0; row < 16; ++row) {
    for (int col = 0; col < 16; ++col) {
      const bool top = row < 8, left = col < 8;
      const uint8_t grey = !top && !left ? 100 : 0;
      pixels.insert(pixels.end(), {static_cast<uint8_t>(top && left ? 200 : grey),
                                   static_cast<uint8_t>(top && !left ? 200 : grey),
                                   static_cast<uint8_t>(!top && left ? 200 : grey)});
    }
  }
  V2DWriter writer;
  writer.Add("quarters", 4, EncodeJpeg(pixels.data(), 16, 16, 3, 95));
  // The width checked below is 16, so the first record's picture is the one loaded, not this 4 by
  // 4 one.
  writer.Add("ignored", 0, SolidJpeg(4, 4, 255, 255, 255));
  auto flash = ColourFlash(1, 1, 1);
  ASSERT_EQ(Load(flash.get(), writer.Bytes()), "");
  ASSERT_TRUE(flash->hasPicture);
  GLint wrap = 0, filter = 0, width = 0, env = 0;
  gfx.BindTexture(GL_TEXTURE_2D, flash->textureNames[0]);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrap);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
  glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &env);
  // Edges are clamped, filtering is linear because smoothing is on by default, and modulate scales
  // the texture by the flash colour and alpha.
  EXPECT_EQ(wrap, GL_CLAMP);
  EXPECT_EQ(filter, GL_LINEAR);
  EXPECT_EQ(width, 16);
  EXPECT_EQ(env, GL_MODULATE);

  // Grey 0.2 reads as 51 per channel, so an added 200 gives 251 and an added 100 gives 151.
  gfx.ClearColor(0.2f, 0.2f, 0.2f, 1.0f);
  gfx.Clear(GL_COLOR_BUFFER_BIT);
  ShowAt(flash.get(), 1.0f);
  flash->Draw();
  // Screen quarters show the opposite picture quarters, added to grey 51.
  const struct {
    int x, y;
    int rgb[3];
  } quarters[] = {
      {12, 52, {151, 151, 151}},  // left top: the picture's right bottom
      {52, 52, {51, 51, 251}},    // right top: left bottom
      {12, 12, {51, 251, 51}},    // left bottom: right top
      {52, 12, {251, 51, 51}},    // right bottom: left top
  };
  for (const auto& q : quarters) {
    const std::vector<uint8_t> pixel = gl.ReadPixel(q.x, q.y);
    // The tolerance of 8 allows for JPEG loss in the encoded quarters.
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(pixel[k], q.rgb[k], 8) << q.x << "," << q.y << " channel " << k;
  }

  // Move lifts both edges.
  flash->Move(0, 20);
  gfx.Clear(GL_COLOR_BUFFER_BIT);
  flash->Draw();
  // With the bottom edge lifted by 20, row 10 lies below the picture and shows the clear grey
  // exactly.
  EXPECT_EQ(gl.ReadPixel(30, 10), (std::vector<uint8_t>{51, 51, 51, 255}));
  EXPECT_NEAR(gl.ReadPixel(52, 32)[0], 251, 8);  // the right bottom quarter, 20 pixels up
}

TEST_F(FlashOverlayDraw, SharpPictureUsesNearestFilteringAndAReloadReplacesIt) {
  FlashOverlay flash;
  flash.Setup(0, 0, 64, 64);
  flash.smoothing = false;
  V2DWriter first, second;
  first.Add("a", 0, SolidJpeg(8, 8, 200, 0, 0));
  second.Add("b", 0, SolidJpeg(4, 2, 0, 200, 0));
  ASSERT_EQ(Load(&flash, first.Bytes()), "");
  // The second load replaces the first: the bound texture's width of 4 is the second picture's,
  // and smoothing off gives nearest filtering.
  ASSERT_EQ(Load(&flash, second.Bytes()), "");
  GLint filter = 0, width = 0;
  gfx.BindTexture(GL_TEXTURE_2D, flash.textureNames[0]);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &filter);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
  EXPECT_EQ(filter, GL_NEAREST);
  EXPECT_EQ(width, 4);
}

TEST_F(FlashOverlayDraw, UnusableFilesAreReportedAndTheFlashStaysFlat) {
  V2DWriter empty;
  V2DWriter truncated;
  truncated.Add("cut", 0, SolidJpeg(8, 8, 1, 2, 3));
  std::vector<uint8_t> cut = truncated.Bytes();
  // Dropping the last 20 bytes leaves the record's stream running past the end of the file.
  cut.resize(cut.size() - 20);
  V2DWriter notJpeg;
  notJpeg.Add("text", 0, std::vector<uint8_t>(40, 'x'));
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* notice;  // expected in stderr
  } cases[] = {
      {"no records", empty.Bytes(), "holds no picture"},
      {"stream runs past the end", cut, "runs past the end of the file"},
      {"not a JPEG stream", notJpeg.Bytes(), "JPEG"},
  };
  for (const auto& c : cases) {
    auto flash = ColourFlash(0, 1, 0);
    const std::string notice = Load(flash.get(), c.bytes);
    EXPECT_NE(notice.find(c.notice), std::string::npos) << c.what << ": " << notice;
    // After each failure no picture is kept and the pixel buffer stays null.
    EXPECT_FALSE(flash->hasPicture) << c.what;
    EXPECT_EQ(flash->pixels, nullptr) << c.what;
  }

  auto flash = ColourFlash(0, 1, 0);
  testing::internal::CaptureStderr();
  // A path that cannot be opened gives a notice quoting the path and the system's error text.
  flash->LoadPicture("/nonexistent/vesk/gr1.v2d");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "V2D Loading ERROR: V2D Scene File Not Founde. (/nonexistent/vesk/gr1.v2d: No such file or directory)\n");
  ShowAt(flash.get(), 1.0f);
  flash->Draw();
  // With no picture the flash draws as plain colour: at alpha 1 the green fully hides the blue
  // frame.
  EXPECT_EQ(gl.ReadPixel(32, 32), (std::vector<uint8_t>{0, 255, 0, 255}));
}
