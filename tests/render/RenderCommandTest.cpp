#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <string>
#include <vector>

#include "render/WrittenScene.h"
#include "support/PngFile.h"
#include "support/RunProgram.h"

namespace {

// `limits`: shell commands run first, in the same shell.
int RunRender(const std::string& arguments, const std::string& limits = "") {
  const std::string command = limits + BuiltProgram("vesk-tool") + " render " + arguments + " 2>/dev/null";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The lit square with a Bezier path, whose loading writes BEZIER1.LOG.
V3DScene SquareWithPath() {
  V3DScene s = LitSquareScene(200, 100, 50);
  s.paths = {V3DPath{"Path01", {0, 0, 0}, {{0, 0, 0}, {1, 1, 1}}}};
  return s;
}

class RenderCommand : public ::testing::Test {
 protected:
  TempFile scene{EncodeV3D(SquareWithPath())};
  std::string output = std::string(scene.path()) + ".png";
  const std::string file = ShellQuote(scene.path());
  const std::string out = ShellQuote(output);
  void TearDown() override { std::remove(output.c_str()); }
};

}  // namespace

TEST_F(RenderCommand, WritesTheLitTexturedFrame) {
  ASSERT_EQ(RunRender(file + " --mode 80x60 --frame 3 -o " + out), 0);
  const PngPicture frame = ReadPng(output);
  ASSERT_EQ(frame.width, 80);
  ASSERT_EQ(frame.height, 60);
  const uint8_t* centre = frame.Pixel(40, 30);
  EXPECT_GT(centre[0], 150);  // lit texture colour (200, 100, 50) x the light
  EXPECT_NEAR(centre[0], 2 * centre[1], 4);
  EXPECT_NEAR(centre[1], 2 * centre[2], 4);
  const uint8_t* corner = frame.Pixel(0, 0);
  EXPECT_EQ(corner[0] + corner[1] + corner[2], 0);
  // The scene loads in a scratch folder: the user's folder gets no log.
  EXPECT_FALSE(std::filesystem::exists("BEZIER1.LOG"));
}

TEST_F(RenderCommand, RefusesBadArgumentsWithoutWriting) {
  struct Case {
    std::string arguments;
    int status;
  };
  const Case cases[] = {
      {file, 2},                                   // no output
      {"-o " + out, 2},                            // no scene
      {file + " --camera 1 -o " + out, 2},         // one camera only
      {file + " --frame 9 -o " + out, 2},          // 10 frames play 0-8
      {file + " --mode 640 -o " + out, 2},         // not WxH
      {file + " --mode 0x480 -o " + out, 2},       // empty
      {file + " --zoom 2 -o " + out, 2},           // unknown option
      {"/nonexistent/scene.v3d -o " + out, 1},     // missing file
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RunRender(c.arguments), c.status) << c.arguments;
    EXPECT_FALSE(std::filesystem::exists(output)) << c.arguments;
  }
}

TEST_F(RenderCommand, FailedSaveKeepsTheEarlierPicture) {
  ASSERT_EQ(RunRender(file + " --mode 16x16 -o " + out), 0);
  // No file may grow (the signal of that limit ignored, so a write just fails).
  EXPECT_EQ(RunRender(file + " --mode 32x32 -o " + out, "trap '' XFSZ; ulimit -f 0; "), 1);
  const PngPicture kept = ReadPng(output);
  EXPECT_FALSE(kept.rgb.empty());
  EXPECT_EQ(kept.width, 16);
}
