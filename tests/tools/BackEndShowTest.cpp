// The whole sample show, captured every 2 seconds at 320 x 240 by each back
// end, gives the same frames within a twentieth of a step per channel on
// average (most are equal) and only stray pixels more than 8 steps apart,
// where two surfaces meet and the depth test flips.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/PngFile.h"
#include "support/RunProgram.h"
#include "support/ScratchDir.h"
#include "tools/authoring/ShowMaker.h"

namespace {

// Builds the frame path, zero-padded to six digits; for example, n = 3 gives
// <capture>/frame000003.png.
std::string Frame(const ScratchDir& dir, const std::string& capture, int n) {
  char name[32];
  std::snprintf(name, sizeof name, "/frame%06d.png", n);
  return dir / capture + name;
}

ProgramRun Capture(const ScratchDir& dir, const std::string& renderer, const std::string& into = "",
                   const std::string& span = "--fps 1/2") {
  // The output folder defaults to the renderer's name, and stderr goes to <out>.err so a failed
  // run can be shown.
  const std::string out = into.empty() ? renderer : into;
  return RunShellCommand(BuiltProgram("vesk") + " --data " + ShellQuote(dir / "show") + " --capture " +
                         ShellQuote(dir / out) + " --mode 320x240 --frames png --renderer " + renderer + " " + span +
                         " 2>" + ShellQuote(dir / (out + ".err")));
}

}  // namespace

TEST(BackEndShow, SampledEveryTwoSecondsTheFramesAgree) {
  ScratchDir dir;
  std::string error;
  ASSERT_TRUE(MakeShow(dir / "show", ShowOptions{}, error)) << error;
  for (const char* renderer : {"gl1", "gles2"}) {
    const ProgramRun run = Capture(dir, renderer);
    ASSERT_EQ(run.status, 0) << FileBytes(dir / (std::string(renderer) + ".err"));
  }
  // One frame per two seconds, matching the default span "--fps 1/2".
  const int frames = static_cast<int>(kDefaultShowSeconds / 2);
  std::string table;
  double worstMean = 0.0;
  for (int n = 0; n < frames; ++n) {
    const PngPicture a = ReadPng(Frame(dir, "gl1", n));
    const PngPicture b = ReadPng(Frame(dir, "gles2", n));
    ASSERT_FALSE(a.rgb.empty()) << n;
    ASSERT_EQ(a.rgb.size(), b.rgb.size()) << n;
    long sum = 0;
    int beyondEight = 0;
    for (int y = 0; y < a.height; ++y) {
      for (int x = 0; x < a.width; ++x) {
        int largest = 0;
        for (int c = 0; c < 3; ++c) {
          const int step = std::abs(a.Pixel(x, y)[c] - b.Pixel(x, y)[c]);
          sum += step;
          largest = std::max(largest, step);
        }
        // A pixel counts once if any one of its channels differs by more than 8.
        beyondEight += largest > 8;
      }
    }
    // Mean over every channel byte, not every pixel.
    const double mean = static_cast<double>(sum) / a.rgb.size();
    worstMean = std::max(worstMean, mean);
    EXPECT_LE(mean, 0.05) << "at " << 2 * n << " s";
    // At most one pixel in 500, which is 76800 / 500 = 153 pixels at 320 x 240.
    EXPECT_LE(beyondEight, a.width * a.height / 500) << "at " << 2 * n << " s";
    char row[64];
    std::snprintf(row, sizeof row, "%d s: %.3f, %d; ", 2 * n, mean, beyondEight);
    table += row;
  }
  RecordProperty("worst_mean", std::to_string(worstMean));
  RecordProperty("mean_and_pixels_beyond_8", table);
}

TEST(BackEndShow, AShaderCaptureIsTheSameRunToRun) {
  ScratchDir dir;
  std::string error;
  // Uses the minimum show length to keep the two captures short.
  ASSERT_TRUE(MakeShow(dir / "show", ShowOptions{kMinShowSeconds, false}, error)) << error;
  for (const char* into : {"first", "second"}) {
    // 10 fps for 2 s gives frames 0 to 19, which are checked below.
    const ProgramRun run = Capture(dir, "gles2", into, "--fps 10 --seconds 2");
    ASSERT_EQ(run.status, 0) << FileBytes(dir / (std::string(into) + ".err"));
  }
  // Frames and music must match byte for byte, not just within a tolerance.
  for (int n = 0; n < 20; ++n) EXPECT_EQ(FileBytes(Frame(dir, "first", n)), FileBytes(Frame(dir, "second", n))) << n;
  EXPECT_EQ(FileBytes(dir / "first/music.wav"), FileBytes(dir / "second/music.wav"));
}
