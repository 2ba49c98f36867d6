/*
 * Checks that Layer2D loads the pictures of a V2D container into numbered slots, reports bad or
 * missing files on stderr, and places and draws them on a 64 x 64 headless context. Each test
 * builds a container with V2DWriter, loads it through a temporary file, and then checks either the
 * layer's per-slot state or the pixels it draws. Sizing and positioning come before drawing, and
 * nothing shows until an opacity is set.
 */
#include "platform/VKL_GL.h"
#include <gtest/gtest.h>

#include <string>

#include "fx2d/VKL_Layer2D.h"
#include "support/HeadlessGL.h"
#include "textures/PictureFixtures.h"
#include "tools/authoring/V2DWriter.h"
#include "render/VKL_Renderer.h"

namespace {
class Layer2DTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gl.ok());
    // The clear colour reads back as 51, 102, 153, so any pixel still showing it was left
    // untouched by the layer.
    gfx.ClearColor(0.2f, 0.4f, 0.6f, 1.0f);
    gfx.Clear(GL_COLOR_BUFFER_BIT);
    layer.Init(64, 64, 16);
  }

  // Loads the writer's container into the layer; returns what went to stderr.
  std::string Load(const V2DWriter& writer) {
    TempFile file(writer.Bytes());
    // An empty capture means the load reported nothing.
    testing::internal::CaptureStderr();
    layer.Load(file.path());
    return testing::internal::GetCapturedStderr();
  }

  HeadlessGL gl{64, 64};
  Layer2D layer;
};

// A picture whose top half is red and bottom half blue.
std::vector<uint8_t> RedOverBlueJpeg(int width, int height) {
  std::vector<uint8_t> pixels = SolidPicture(width, height, 0, 0, 240);
  const std::vector<uint8_t> red = SolidPicture(width, height / 2, 240, 0, 0);
  // Red fills the first height / 2 rows in memory; the draw test expects those rows at the top of
  // the screen.
  std::copy(red.begin(), red.end(), pixels.begin());
  return EncodeJpeg(pixels.data(), width, height, 3, 95);
}
}  // namespace

TEST_F(Layer2DTest, LoadsEveryRecordIntoItsSlot) {
  V2DWriter writer;
  writer.Add("logo", 0, SolidJpeg(8, 4, 255, 0, 0));
  writer.Add("title", 3, SolidJpeg(16, 2, 0, 255, 0));
  EXPECT_EQ(Load(writer), "");
  for (int slot = 0; slot < Layer2D::kPictureCount; ++slot)
    EXPECT_EQ(layer.Picture(slot).IsLoaded(), slot == 0 || slot == 3) << slot;
  EXPECT_EQ(layer.Picture(0).ImageWidth(), 8);
  EXPECT_EQ(layer.Picture(3).ImageWidth(), 16);
  EXPECT_EQ(layer.Picture(3).ImageHeight(), 2);
  EXPECT_FLOAT_EQ(layer.Picture(3).Brightness(), 0.7f);

  gfx.BindTexture(GL_TEXTURE_2D, layer.TextureName(3));
  GLint width = 0, wrap = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
  EXPECT_EQ(width, 16);
  EXPECT_EQ(wrap, GL_CLAMP);
}

TEST_F(Layer2DTest, RefusedRecordIsReportedAndTheRecordsBeforeStayLoaded) {
  V2DWriter writer;
  writer.Add("kept", 1, SolidJpeg(4, 4, 1, 2, 3));
  // Slot 10 is refused. It is reported as record 2, so records count from 1. The later record for
  // slot 2 is not loaded, so reading stops at the refusal.
  writer.Add("stray", 10, SolidJpeg(4, 4, 1, 2, 3));
  writer.Add("later", 2, SolidJpeg(4, 4, 1, 2, 3));
  const std::string notice = Load(writer);
  EXPECT_NE(notice.find("V2D Loading ERROR"), std::string::npos) << notice;
  EXPECT_NE(notice.find("record 2 (\"stray\")"), std::string::npos) << notice;
  EXPECT_TRUE(layer.Picture(1).IsLoaded());
  EXPECT_FALSE(layer.Picture(2).IsLoaded());
}

TEST_F(Layer2DTest, MissingFileIsReportedAndTheLayerStaysEmpty) {
  testing::internal::CaptureStderr();
  layer.Load("/nonexistent/vesk/load.v2d");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "V2D Loading ERROR: V2D Scene File Not Founde. (/nonexistent/vesk/load.v2d: No such file or directory)\n");
  for (int slot = 0; slot < Layer2D::kPictureCount; ++slot) EXPECT_FALSE(layer.Picture(slot).IsLoaded());
  // SetSize with no loaded picture leaves its drawn width at 0.
  layer.SetSize(64, 64, 0);  // no picture to scale: nothing happens
  EXPECT_EQ(layer.Picture(0).DrawnWidth(), 0);
}

TEST_F(Layer2DTest, SizeAndPositionPlaceTheCorners) {
  // A 256 x 64 picture shown 640 x 160 at (0, 240) on a 480-pixel-high screen.
  Layer2D screen;
  screen.Init(640, 480, 16);
  V2DWriter writer;
  writer.Add("band", 0, SolidJpeg(256, 64, 9, 9, 9));
  TempFile file(writer.Bytes());
  screen.Load(file.path());
  screen.SetSize(640, 160, 0);
  screen.SetPosition(0, 240, 0, 0);
  const LayerPicture& p = screen.Picture(0);
  // Corners run top-left, bottom-left, bottom-right, top-right with y upward: the bottom is 240 -
  // 160 = 80.
  const int expected[4][2] = {{0, 240}, {0, 80}, {640, 80}, {640, 240}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(p.CornerAt(i).x, expected[i][0]) << "corner " << i;
    EXPECT_EQ(p.CornerAt(i).y, expected[i][1]) << "corner " << i;
  }
}

TEST_F(Layer2DTest, DrawsUprightAtTheGivenOpacityAndNothingBeforeOpacityIsSet) {
  V2DWriter writer;
  writer.Add("halves", 0, RedOverBlueJpeg(16, 16));
  ASSERT_EQ(Load(writer), "");
  layer.SetSize(64, 64, 0);
  layer.SetPosition(0, 0, 0, 0);

  // Opacity has not been set yet, so this draw leaves the clear colour.
  layer.Draw();
  EXPECT_EQ(gl.ReadPixel(32, 48), (std::vector<uint8_t>{51, 102, 153, 255}));  // the clear colour
  EXPECT_EQ(gl.ReadPixel(32, 16), (std::vector<uint8_t>{51, 102, 153, 255}));

  layer.SetOpacity(1.0f, 0);
  layer.Draw();
  // Texel times the brightness 0.7; the top of the picture at the top.
  const std::vector<uint8_t> top = gl.ReadPixel(32, 56), bottom = gl.ReadPixel(32, 8);
  // 240 x 0.7 = 168; the tolerance of 6 allows for JPEG error.
  EXPECT_NEAR(top[0], 240 * 0.7, 6);
  EXPECT_NEAR(top[2], 0, 6);
  EXPECT_NEAR(bottom[0], 0, 6);
  EXPECT_NEAR(bottom[2], 240 * 0.7, 6);
  // At opacity 1.0 the layer draws without enabling blending.
  EXPECT_FALSE(gfx.IsEnabled(GL_BLEND));
}
