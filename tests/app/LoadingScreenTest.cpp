#include "platform/VKL_GL.h"
#include <gtest/gtest.h>

#include <filesystem>

#include "app/VKL_LoadingScreen.h"
#include "support/HeadlessGL.h"
#include "support/ScratchDir.h"
#include "textures/PictureFixtures.h"
#include "tools/authoring/V2DWriter.h"
#include "render/VKL_Renderer.h"

namespace {
// Runs the test inside a fresh working directory holding escena/.
struct InDataFolder {
  InDataFolder() {
    scratch.EnterIt();
    std::filesystem::create_directory("escena");
  }
  ScratchDir scratch;
};
}  // namespace

TEST(LoadingScreen, BlacksOutAndShowsTheBandAcrossTheScreen) {
  HeadlessGL gl(64, 48);
  ASSERT_TRUE(gl.ok());
  InDataFolder data;
  V2DWriter writer;
  writer.Add("loading", 0, SolidJpeg(32, 8, 250, 250, 250));
  ASSERT_TRUE(writer.Save("escena/load.v2d"));
  gfx.ClearColor(1, 0, 0, 1);
  gfx.Clear(GL_COLOR_BUFFER_BIT);

  ShowLoadingScreen(64, 48);
  // The band is 64 x 16 with its top 24 pixels below the top of the screen,
  // so it covers GL rows 8 to 23; the rest is black.
  gfx.ReadBuffer(GL_FRONT);
  const std::vector<uint8_t> band = gl.ReadPixel(32, 16);
  EXPECT_NEAR(band[0], 250 * 0.7, 6);
  EXPECT_NEAR(band[2], 250 * 0.7, 6);
  for (int y : {2, 30, 44}) EXPECT_EQ(gl.ReadPixel(32, y)[0], 0) << "row " << y;
}

TEST(LoadingScreen, MissingPictureIsReportedAndStartUpGoesOn) {
  HeadlessGL gl(64, 48);
  ASSERT_TRUE(gl.ok());
  InDataFolder data;
  testing::internal::CaptureStderr();
  ShowLoadingScreen(64, 48);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "V2D Loading ERROR: V2D Scene File Not Founde. (escena/load.v2d: No such file or directory)\n");
}
