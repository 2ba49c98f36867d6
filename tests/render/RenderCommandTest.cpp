#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <string>
#include <vector>

#include "render/WrittenScene.h"

namespace {

int RunRender(const std::string& arguments) {
  const std::string command = std::string(VESK_BINARY_DIR) + "/vesk-tool render " + arguments + " 2>/dev/null";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The RGB pixels of a PNG file, top row first; empty when it cannot be read.
std::vector<uint8_t> ReadPng(const std::string& path, int* width, int* height) {
  png_image image = {};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
  *width = static_cast<int>(image.width);
  *height = static_cast<int>(image.height);
  return pixels;
}

class RenderCommand : public ::testing::Test {
 protected:
  TempFile scene{EncodeV3D(LitSquareScene(200, 100, 50))};
  std::string output = std::string(scene.path()) + ".png";
  void TearDown() override { std::remove(output.c_str()); }
};

}  // namespace

TEST_F(RenderCommand, WritesTheLitTexturedFrame) {
  ASSERT_EQ(RunRender(std::string(scene.path()) + " --mode 80x60 --frame 3 -o " + output), 0);
  int width = 0, height = 0;
  std::vector<uint8_t> pixels = ReadPng(output, &width, &height);
  ASSERT_EQ(width, 80);
  ASSERT_EQ(height, 60);
  const uint8_t* centre = &pixels[(30 * 80 + 40) * 3];
  EXPECT_GT(centre[0], 150);  // lit texture colour (200, 100, 50) x the light
  EXPECT_NEAR(centre[0], 2 * centre[1], 4);
  EXPECT_NEAR(centre[1], 2 * centre[2], 4);
  const uint8_t* corner = &pixels[0];
  EXPECT_EQ(corner[0] + corner[1] + corner[2], 0);
}

TEST_F(RenderCommand, RefusesBadArgumentsWithoutWriting) {
  struct Case {
    std::string arguments;
    int status;
  };
  const std::string file = scene.path();
  const Case cases[] = {
      {file, 2},                                          // no output
      {"-o " + output, 2},                                // no scene
      {file + " --camera 1 -o " + output, 2},             // one camera only
      {file + " --frame 9 -o " + output, 2},              // 10 frames play 0-8
      {file + " --mode 640 -o " + output, 2},             // not WxH
      {file + " --mode 0x480 -o " + output, 2},           // empty
      {file + " --zoom 2 -o " + output, 2},               // unknown option
      {"/nonexistent/scene.v3d -o " + output, 1},         // missing file
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RunRender(c.arguments), c.status) << c.arguments;
    EXPECT_FALSE(std::filesystem::exists(output)) << c.arguments;
  }
}

TEST_F(RenderCommand, FailedSaveKeepsTheEarlierPicture) {
  ASSERT_EQ(RunRender(std::string(scene.path()) + " --mode 16x16 -o " + output), 0);
  // The picture is written beside the output first; make that impossible.
  const std::string partial = output + ".part";
  std::filesystem::create_directory(partial);
  EXPECT_EQ(RunRender(std::string(scene.path()) + " --mode 32x32 -o " + output), 1);
  std::filesystem::remove(partial);
  int width = 0, height = 0;
  EXPECT_FALSE(ReadPng(output, &width, &height).empty());
  EXPECT_EQ(width, 16);
}
