// `--capture DIR --frames none`: the frames go to the video encoder alone,
// the same frames and sound as with PNG frames.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "platform/VKL_ChildProcess.h"
#include "support/PngFile.h"
#include "support/RunProgram.h"
#include "support/ScratchDir.h"
#include "support/SuiteShow.h"
#include "tools/authoring/ShowMaker.h"

namespace fs = std::filesystem;

namespace {
constexpr const char* kPathWithoutFfmpeg = "/nonexistent";
// Ten frames of the opening scene as it moves; an odd size, so the rows
// are not aligned.
constexpr const char* kSpan = " --mode 63x47 --fps 10 --start 0.5 --seconds 1";
constexpr int kFrames = 10;

// A short sample show (its frames are lit and move) captured from a
// folder of each test's own.
class CaptureFrames : public testing::Test {
 protected:
  static void SetUpTestSuite() { show_.Make(kMinShowSeconds); }
  static void TearDownTestSuite() { show_.Drop(); }
  void SetUp() override { ASSERT_TRUE(show_.Made()); }

  ProgramRun Capture(const std::string& arguments, const std::string& path) {
    return RunShellCommand("cd " + ShellQuote(dir.Path()) + " && PATH=" + ShellQuote(path) + " " +
                           BuiltProgram("vesk") + " --data " + ShellQuote(show_.Path()) + " --capture out" +
                           arguments + " 2>&1");
  }

  // A stand-in ffmpeg in dir/NAME: it keeps what it reads from its input
  // (the frames) in dir/piped, logs its arguments to dir/calls and writes
  // them into its last argument, the file it makes.
  std::string StandInFfmpeg(const std::string& name) {
    fs::create_directories(dir / name);
    std::ofstream(dir / (name + "/ffmpeg")) << "#!/bin/sh\nfor a; do last=$a; done\n"
                                               "echo \"$@\" >> \"" + dir / "calls" + "\"\n"
                                               "case \"$*\" in *pipe:0*) cat > \"" + dir / "piped" + "\";; esac\n"
                                               "echo \"$@\" > \"$last\"\n";
    fs::permissions(dir / (name + "/ffmpeg"), fs::perms::owner_all);
    return dir / name + ":/usr/bin:/bin";
  }

  static inline SuiteShow show_;
  ScratchDir dir;
};
}  // namespace

TEST_F(CaptureFrames, WithoutPngFramesTheEncoderGetsThePngRoutesFramesAndTheWavIsTheSame) {
  const std::string path = StandInFfmpeg("encoder");
  ProgramRun run = Capture(kSpan, path);
  ASSERT_EQ(run.status, 0) << run.output;
  const std::string pngRoutePiped = FileBytes(dir / "piped");
  const std::string pngRouteCalls = FileBytes(dir / "calls");
  const std::string pngRouteWav = FileBytes(dir / "out/music.wav");
  // The PNG frames' pixels, top row first as the encoder takes them.
  std::string pixels;
  std::set<std::string> different;
  for (int f = 0; f < kFrames; ++f) {
    char name[32];
    std::snprintf(name, sizeof name, "out/frame%06d.png", f);
    const PngPicture frame = ReadPng(dir / name);
    ASSERT_EQ(frame.width, 63) << name;
    ASSERT_EQ(frame.height, 47) << name;
    const std::string rgb(frame.rgb.begin(), frame.rgb.end());
    different.insert(rgb);
    pixels += rgb;
  }
  ASSERT_GT(different.size(), 3u);  // frames that move, so order and content count
  ASSERT_EQ(pngRoutePiped, pixels);

  fs::remove(dir / "piped");
  fs::remove(dir / "calls");
  run = Capture(std::string(kSpan) + " --frames none", path);
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("removed 10 frames, "), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("captured 10 frames of 63 x 47"), std::string::npos) << run.output;
  EXPECT_EQ(CountPngs(dir / "out"), 0u);
  EXPECT_TRUE(FileBytes(dir / "piped") == pixels) << "the encoder got other frames";
  EXPECT_EQ(FileBytes(dir / "calls"), pngRouteCalls);  // the same encoding and the same sound added
  EXPECT_TRUE(FileBytes(dir / "out/music.wav") == pngRouteWav) << "another WAV";
  EXPECT_TRUE(fs::exists(dir / "out/video.mp4"));
}

TEST_F(CaptureFrames, BothRoutesMakeTheSameMp4) {
  const std::string ffmpeg = FindOnPath("ffmpeg");
  if (ffmpeg.empty()) GTEST_SKIP() << "ffmpeg is not installed";
  const std::string path = fs::path(ffmpeg).parent_path().string() + ":/usr/bin:/bin";
  ProgramRun run = Capture(kSpan, path);
  ASSERT_EQ(run.status, 0) << run.output;
  const std::string pngRouteVideo = FileBytes(dir / "out/video.mp4");
  ASSERT_FALSE(pngRouteVideo.empty());
  run = Capture(std::string(kSpan) + " --frames none", path);
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_TRUE(FileBytes(dir / "out/video.mp4") == pngRouteVideo) << "the MP4s differ";
  EXPECT_EQ(CountPngs(dir / "out"), 0u);
}

TEST_F(CaptureFrames, WithoutPngFramesAMissingOrFailingFfmpegIsAnErrorThatLeavesNoVideo) {
  fs::create_directories(dir / "failing");
  std::ofstream(dir / "failing/ffmpeg") << "#!/bin/sh\nexit 3\n";
  fs::permissions(dir / "failing/ffmpeg", fs::perms::owner_all);
  struct Case {
    const char* name;
    std::string path;
    const char* message;
    bool refusedAtStart;  // before anything is rendered or removed
  };
  const Case cases[] = {
      {"no ffmpeg", kPathWithoutFfmpeg, "ffmpeg is not on the PATH", true},
      {"ffmpeg fails", dir / "failing:/usr/bin:/bin", "ffmpeg could not make", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir / "out");
    fs::create_directories(dir / "out");
    std::ofstream(dir / "out/frame000000.png") << "an earlier capture's frame";
    const ProgramRun run = Capture(std::string(kSpan) + " --frames none", c.path);
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("captured"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("the music ended"), std::string::npos) << run.output;
    EXPECT_EQ(fs::exists(dir / "out/frame000000.png"), c.refusedAtStart);
    EXPECT_EQ(fs::exists(dir / "out/music.wav"), !c.refusedAtStart);
    for (const char* name : {"video.mp4", "video.mp4.part", "video.mp4.video.part"})
      EXPECT_FALSE(fs::exists(dir / ("out/" + std::string(name)))) << name;
  }
}
