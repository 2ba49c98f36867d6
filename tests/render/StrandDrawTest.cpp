#include "platform/VKL_GL.h"

#include <array>

#include "render/RenderFixture.h"
#include "render/VKL_StrandSystem.h"
#include "render/VKL_Renderer.h"

namespace {
// The strand colour (0.3, 0.5, 0.7) in bytes, added to what is there.
constexpr int kR = 77, kG = 128, kB = 179;

// One horizontal strand from x = -20 to 20 at height y (eye space, relative
// to basePoint) in slot `slot`.
void OneLine(StrandSystem& s, float baseX, float baseY, float baseZ) {
  const float base[3] = {baseX, baseY, baseZ};
  s.StartStrands(1, 3, base);
  const float xs[3] = {-20.0f, 0.0f, 20.0f};
  for (int n = 0; n < 3; ++n) {
    GridVertex& p = s.Point(0, n);
    p.x = xs[n];
    p.y = 0.0f;
    p.z = 0.0f;
  }
}

std::array<float, 16> ModelView() {
  std::array<float, 16> m;
  gfx.GetFloatv(GL_MODELVIEW_MATRIX, m.data());
  return m;
}
}  // namespace

// Strands drawn directly under a 64 x 64 orthographic projection: one unit
// per pixel, origin in the middle.
class StrandDraw : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    gfx.MatrixMode(GL_PROJECTION);
    gfx.LoadIdentity();
    gfx.Ortho(-32, 32, -32, 32, -100, 100);
    gfx.MatrixMode(GL_MODELVIEW);
    gfx.LoadIdentity();
    gfx.Translatef(300.0f, 0.0f, 0.0f);  // a camera the strands ignore
    gfx.Disable(GL_DEPTH_TEST);
    gfx.Disable(GL_TEXTURE_2D);
    gfx.Enable(GL_LIGHTING);
    gfx.ClearColor(0.2f, 0.2f, 0.2f, 0.0f);
    gfx.Clear(GL_COLOR_BUFFER_BIT);
  }
  std::unique_ptr<StrandSystem> strand = std::make_unique<StrandSystem>();
};

TEST_F(StrandDraw, LinesThreePixelsWideAddTheStrandColourInEyeSpace) {
  OneLine(*strand, 0.0f, 5.5f, -10.0f);  // row 37
  const std::array<float, 16> before = ModelView();
  strand->DrawStrands();
  for (int row : {36, 37, 38}) {
    SCOPED_TRACE(row);
    EXPECT_RGB_NEAR(Rgb(32, row), 51 + kR, 51 + kG, 51 + kB);
  }
  for (int row : {34, 40}) {
    SCOPED_TRACE(row);
    EXPECT_RGB_NEAR(Rgb(32, row), 51, 51, 51);
  }
  EXPECT_RGB_NEAR(Rgb(60, 37), 51, 51, 51);  // past the tip at x = 20

  EXPECT_EQ(ModelView(), before);
  EXPECT_TRUE(gfx.IsEnabled(GL_BLEND));
  GLint src = 0, dst = 0;
  gfx.GetIntegerv(GL_BLEND_SRC, &src);
  gfx.GetIntegerv(GL_BLEND_DST, &dst);
  EXPECT_EQ(src, GL_ONE);
  EXPECT_EQ(dst, GL_ONE);
  GLfloat width = 0;
  gfx.GetFloatv(GL_LINE_WIDTH, &width);
  EXPECT_EQ(width, 3.0f);
  EXPECT_FALSE(gfx.IsEnabled(GL_LIGHTING));
  EXPECT_FALSE(gfx.IsEnabled(GL_TEXTURE_GEN_S));
  EXPECT_FALSE(gfx.IsEnabled(GL_TEXTURE_GEN_T));
}

TEST_F(StrandDraw, TheBoundTextureColoursTheLines) {
  GLuint texture = 0;
  gfx.GenTextures(1, &texture);
  gfx.BindTexture(GL_TEXTURE_2D, texture);
  const uint8_t texel[3] = {255, 128, 0};
  gfx.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  gfx.TexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 1, 1, 0, GL_RGB, GL_UNSIGNED_BYTE, texel);
  gfx.Enable(GL_TEXTURE_2D);
  gfx.ClearColor(0, 0, 0, 0);
  gfx.Clear(GL_COLOR_BUFFER_BIT);
  OneLine(*strand, 0.0f, 0.5f, -10.0f);
  strand->DrawStrands();
  EXPECT_RGB_NEAR(Rgb(32, 32), kR, 64, 0);
  gfx.DeleteTextures(1, &texture);
}

TEST_F(StrandDraw, InactiveAndAnchoredSystemsDrawNothing) {
  OneLine(*strand, 0.0f, 0.5f, -10.0f);
  strand->anchored = true;
  strand->DrawStrands();
  strand->anchored = false;
  strand->active = false;
  strand->DrawStrands();
  EXPECT_RGB_NEAR(Rgb(32, 32), 51, 51, 51);
  EXPECT_TRUE(gfx.IsEnabled(GL_LIGHTING));
}

// The scene pass draws every free, active slot after the objects, whatever
// the camera, and ends with blending off and lighting on.
TEST_F(RenderTest, ScenePassDrawsTheFreeStrandSlots) {
  AddCameras(scene, 1);
  scene.cameras[0].position[0] = 40.0f;  // looks elsewhere: strands are in eye space
  scene.cameras[0].target[2] = 10.0f;
  OneLine(scene.strands[5], 0.0f, 0.0f, -10.0f);    // at the centre rows 31 and 32
  OneLine(scene.strands[2], 0.0f, 6.0f, -10.0f);    // anchored: not drawn
  scene.strands[2].anchored = true;
  Frame();
  EXPECT_RGB_NEAR(Rgb(32, 32), kR, kG, kB);
  EXPECT_RGB_NEAR(Rgb(32, 31), kR, kG, kB);
  EXPECT_RGB_NEAR(Rgb(32, 50), 0, 0, 0);  // the anchored strand's rows (y = 6 of 10)
  EXPECT_FALSE(gfx.IsEnabled(GL_BLEND));
  EXPECT_TRUE(gfx.IsEnabled(GL_LIGHTING));
  EXPECT_FALSE(gfx.IsEnabled(GL_TEXTURE_GEN_S));
}
