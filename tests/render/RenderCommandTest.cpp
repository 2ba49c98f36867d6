#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "render/WrittenScene.h"
#include "support/PngFile.h"
#include "support/RunProgram.h"
#include "support/ScratchDir.h"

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

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Pixels whose channels differ by more than a rounding step.
int DifferentPixels(const PngPicture& a, const PngPicture& b) {
  int count = 0;
  for (size_t i = 0; i + 2 < a.rgb.size() && i + 2 < b.rgb.size(); i += 3)
    count += std::abs(a.rgb[i] - b.rgb[i]) > 2 || std::abs(a.rgb[i + 1] - b.rgb[i + 1]) > 2 ||
             std::abs(a.rgb[i + 2] - b.rgb[i + 2]) > 2;
  return count;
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
      {file + " --frame -1 -o " + out, 2},         // negative
      {file + " --frame 2x -o " + out, 2},         // not a number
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

// The light sits between the camera and the square, beyond the near plane,
// so its glows cover the frame when drawn. Glow pictures (green) beside the
// scene: both, only raw.dat, or none.
TEST(RenderCommandGlows, DrawnOnlyWithBothGlowPictures) {
  struct Case {
    std::vector<std::string> pictures;
    std::string option;
    int status;
    bool glows;
  };
  const Case cases[] = {
      {{}, "", 0, false},           // no white squares over the model
      {{}, "--glows", 1, false},    // asked for, nothing to draw with
      {{"raw.dat"}, "", 0, false},  // the second glow has no picture
      {{"raw.dat", "raw2.dat"}, "", 0, true},
      {{"raw.dat", "raw2.dat"}, "--glows", 0, true},
  };
  V3DScene lit = LitSquareScene(200, 100, 50);
  lit.lights[0].position = {0, -4, 0};
  for (const Case& c : cases) {
    ScratchDir folder;
    WriteBytes(folder / "scene.v3d", EncodeV3D(lit));
    for (const std::string& name : c.pictures) WriteBytes(folder / name, SolidJpeg(16, 16, 0, 200, 0));
    const std::string output = folder / "out.png";
    const std::string what = c.option + " with " + std::to_string(c.pictures.size()) + " pictures";
    ASSERT_EQ(RunRender(ShellQuote(folder / "scene.v3d") + " --mode 80x60 " + c.option + " -o " + ShellQuote(output)),
              c.status)
        << what;
    if (c.status != 0) {
      EXPECT_FALSE(std::filesystem::exists(output)) << what;
      continue;
    }
    const PngPicture frame = ReadPng(output);
    ASSERT_FALSE(frame.rgb.empty()) << what;
    const uint8_t* corner = frame.Pixel(0, 0);
    if (c.glows) {
      EXPECT_GT(corner[1], 40) << what;
      EXPECT_LT(corner[0], corner[1] / 4) << what;
    } else {
      EXPECT_EQ(corner[0] + corner[1] + corner[2], 0) << what;
    }
  }
}

// The square turns about the view axis by 10 degrees per key. Frame F of
// the track must show F increments: the same picture as a square turned
// once by F x 10 degrees.
TEST(RenderCommandFrames, EveryUpdatePassAddsItsRotation) {
  const float step = 10.0f * 3.14159265f / 180.0f;
  auto turning = [](std::vector<float> angles) {
    V3DScene s = LitSquareScene(200, 100, 50);
    std::vector<V3DRotation> track;
    for (float angle : angles) track.push_back({0, 1, 0, angle});
    track.resize(s.frameCount + 1, V3DRotation{0, 1, 0, 0});
    s.objects[0].rotationTrack = track;
    return EncodeV3D(s);
  };
  ScratchDir folder;
  WriteBytes(folder / "steps.v3d", turning({0, step, step, step, step, step, step}));
  const std::string output = folder / "out.png";
  auto render = [&](const std::string& scene, int frame) {
    EXPECT_EQ(RunRender(ShellQuote(folder / scene) + " --mode 80x60 --frame " + std::to_string(frame) + " -o " +
                        ShellQuote(output)),
              0);
    return ReadPng(output);
  };
  PngPicture previous;
  for (int frame : {0, 1, 2, 5}) {
    WriteBytes(folder / "once.v3d", turning({0, frame * step}));
    const PngPicture played = render("steps.v3d", frame);
    EXPECT_LE(DifferentPixels(played, render("once.v3d", 1)), 4) << "frame " << frame;
    if (!previous.rgb.empty()) {
      EXPECT_GT(DifferentPixels(played, previous), 20) << "frame " << frame;
    }
    previous = played;
  }
}
