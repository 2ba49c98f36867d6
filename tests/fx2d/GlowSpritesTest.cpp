#include "fx2d/VKL_GlowSprites.h"

#include "platform/VKL_GL.h"
#include <gtest/gtest.h>

#include <vector>

#include "scene3d/VKL_SceneLight.h"
#include "support/HeadlessGL.h"
#include "render/VKL_Renderer.h"

namespace {

// One unit per pixel with the origin at pixel 32; a 1 x 2 texture whose
// first row (the bottom of a sprite) is red and second row green.
class GlowSpritesTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gl.ok());
    gfx.ClearColor(0, 0, 0, 0);
    gfx.Clear(GL_COLOR_BUFFER_BIT);
    gfx.MatrixMode(GL_PROJECTION);
    gfx.LoadIdentity();
    gfx.Ortho(-32, 32, -32, 32, -100, 100);
    gfx.MatrixMode(GL_MODELVIEW);
    gfx.LoadIdentity();
    gfx.GenTextures(1, &texture);
    gfx.BindTexture(GL_TEXTURE_2D, texture);
    const uint8_t rows[6] = {255, 0, 0, 0, 255, 0};
    gfx.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gfx.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gfx.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gfx.TexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 1, 2, 0, GL_RGB, GL_UNSIGNED_BYTE, rows);
    gfx.Enable(GL_TEXTURE_2D);
    light.glowVisible = true;
    light.position[0] = 1.0f;
    light.position[1] = 2.0f;
    light.position[3] = 0.0f;  // the sprite is placed as a point whatever w holds
    light.diffuse[0] = 1.0f;
    light.diffuse[1] = 0.5f;
    light.diffuse[2] = 0.25f;
  }
  void TearDown() override { gfx.DeleteTextures(1, &texture); }

  std::vector<int> Rgb(int x, int y) const {
    const std::vector<uint8_t> p = gl.ReadPixel(x, y);
    return {p[0], p[1], p[2]};
  }
  static std::vector<float> ModelView() {
    std::vector<float> m(16);
    gfx.GetFloatv(GL_MODELVIEW_MATRIX, m.data());
    return m;
  }

  HeadlessGL gl{64, 64};
  GLuint texture = 0;
  SceneLight light;
};

TEST_F(GlowSpritesTest, FirstSpriteStoresTheEyePositionAndSpinsAboutIt) {
  gfx.Translatef(3, 4, 0);  // the light lands at eye (4, 6)
  const std::vector<float> before = ModelView();
  light.glowSizeA = 5.0f;
  light.glowSpinA = 45.0f;
  DrawGlowA(light);
  EXPECT_EQ(ModelView(), before);
  EXPECT_EQ(std::vector<float>(light.glowEyePosition, light.glowEyePosition + 3), std::vector<float>({4, 6, 0}));
  // A diamond of radius 5 x sqrt 2: it reaches 5.5 along x but not the
  // corner (4.5, 4.5) of an unturned square.
  EXPECT_GT(Rgb(32 + 4 + 5, 32 + 6)[0] + Rgb(32 + 4 + 5, 32 + 6)[1], 0);
  EXPECT_EQ(Rgb(32 + 4 + 4, 32 + 6 + 4), (std::vector<int>{0, 0, 0}));

  light.glowVisible = false;
  gfx.LoadIdentity();
  gfx.Clear(GL_COLOR_BUFFER_BIT);
  DrawGlowA(light);
  EXPECT_EQ(std::vector<float>(light.glowEyePosition, light.glowEyePosition + 3), std::vector<float>({1, 2, 0}));
  EXPECT_EQ(Rgb(33, 34), (std::vector<int>{0, 0, 0}));
}

TEST_F(GlowSpritesTest, SecondSpriteDrawsAtTheStoredPositionInTheLightsColour) {
  gfx.Translatef(3, 4, 0);
  light.glowSizeA = 0.0f;
  DrawGlowA(light);
  gfx.LoadIdentity();
  gfx.Translatef(-20, -20, 0);  // the second sprite does not follow the matrix
  const std::vector<float> before = ModelView();
  light.glowSizeB = 4.0f;
  DrawGlowB(light);
  EXPECT_EQ(ModelView(), before);
  // Texture row 0 at the bottom: red x diffuse below the centre, green above.
  EXPECT_EQ(Rgb(32 + 4, 32 + 6 - 2), (std::vector<int>{255, 0, 0}));
  const std::vector<int> top = Rgb(32 + 4, 32 + 6 + 2);
  EXPECT_EQ(top[0], 0);
  EXPECT_NEAR(top[1], 128, 1);
  EXPECT_EQ(Rgb(32 + 4 + 5, 32 + 6), (std::vector<int>{0, 0, 0}));

  light.glowVisible = false;
  gfx.Clear(GL_COLOR_BUFFER_BIT);
  DrawGlowB(light);
  EXPECT_EQ(Rgb(32 + 4, 32 + 6 - 2), (std::vector<int>{0, 0, 0}));
}

}  // namespace
