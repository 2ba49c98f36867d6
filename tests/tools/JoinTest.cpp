// `vesk --capture DIR --part K/N` and `vesk-tool join`: parts of a show
// captured apart join into what one capture of the whole show makes, and
// parts that do not follow each other are refused.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "capture/VKL_CaptureInfo.h"
#include "capture/VKL_CaptureWav.h"
#include "capture/VKL_PngWriter.h"
#include "platform/VKL_ChildProcess.h"
#include "support/RunProgram.h"
#include "support/ScratchDir.h"
#include "support/SuiteShow.h"
#include "tools/authoring/ShowArrangement.h"

namespace fs = std::filesystem;

namespace {
// The whole sample show, small and at a low rate: 40 frames.
constexpr const char* kSpan = " --mode 64x48 --fps 10";

std::string FrameName(int frame) {
  char name[32];
  std::snprintf(name, sizeof name, "frame%06d.png", frame);
  return name;
}

ProgramRun Join(const ScratchDir& dir, const std::string& arguments, const std::string& path = "/usr/bin:/bin") {
  return RunShellCommand("cd " + ShellQuote(dir.Path()) + " && PATH=" + ShellQuote(path) + " " +
                         BuiltProgram("vesk-tool") + " join " + arguments + " 2>&1");
}

// ffmpeg's checksum of every frame, picture and sound, of an MP4.
std::string FrameSums(const std::string& ffmpeg, const std::string& video) {
  return RunShellCommand(ShellQuote(ffmpeg) + " -v error -i " + ShellQuote(video) + " -map 0 -f framemd5 -").output;
}

class JoinParts : public testing::Test {
 protected:
  static void SetUpTestSuite() { show_.Make(kMinShowSeconds); }
  static void TearDownTestSuite() { show_.Drop(); }
  void SetUp() override { ASSERT_TRUE(show_.Made()); }

  static inline SuiteShow show_;
  ScratchDir dir;
};
}  // namespace

TEST_F(JoinParts, TwoPartsRunThroughGnuParallelJoinIntoTheWholeCapture) {
  const std::string ffmpeg = FindOnPath("ffmpeg");
  if (ffmpeg.empty()) GTEST_SKIP() << "ffmpeg is not installed (scripts/install-deps.sh installs it)";
  if (FindOnPath("parallel").empty())
    GTEST_SKIP() << "GNU parallel is not installed (scripts/install-deps.sh installs it)";
  const std::string capture = BuiltProgram("vesk") + " --data " + ShellQuote(show_.Path()) + " --capture ";
  const ProgramRun whole =
      RunShellCommand("cd " + ShellQuote(dir.Path()) + " && " + capture + "whole" + kSpan + " 2>&1");
  ASSERT_EQ(whole.status, 0) << whole.output;
  // As the README runs them across machines; ":" is this one.
  const ProgramRun parts = RunShellCommand("cd " + ShellQuote(dir.Path()) + " && parallel --will-cite --sshlogin : " +
                                           ShellQuote(capture + "part{} --part {}/2" + kSpan) + " ::: 1 2 2>&1");
  ASSERT_EQ(parts.status, 0) << parts.output;
  std::ofstream(dir / "show.mp4") << "an earlier join";
  const ProgramRun join =
      Join(dir, "part1 part2 -o show.mp4", fs::path(ffmpeg).parent_path().string() + ":/usr/bin:/bin");
  ASSERT_EQ(join.status, 0) << join.output;
  EXPECT_NE(join.output.find("joined 2 parts, 40 frames of 64 x 48 at 10 fps"), std::string::npos) << join.output;

  // The parts' frames are the whole capture's, each once and in order.
  int frame = 0;
  for (const char* part : {"part1", "part2"})
    for (int k = 0; fs::exists(dir / (std::string(part) + "/" + FrameName(k))); ++k, ++frame)
      EXPECT_TRUE(FileBytes(dir / (std::string(part) + "/" + FrameName(k))) ==
                  FileBytes(dir / ("whole/" + FrameName(frame))))
          << part << " frame " << k;
  EXPECT_EQ(frame, 40);
  EXPECT_TRUE(FileBytes(dir / "show.wav") == FileBytes(dir / "whole/music.wav")) << "the joined sound differs";
  const std::string sums = FrameSums(ffmpeg, dir / "whole/video.mp4");
  ASSERT_FALSE(sums.empty());
  EXPECT_EQ(FrameSums(ffmpeg, dir / "show.mp4"), sums);
  for (const char* name : {"show.mp4.part", "show.mp4.video.part", "show.wav.part"})
    EXPECT_FALSE(fs::exists(dir / name));
}

namespace {
constexpr int kRate = 8000;  // music sample frames per second
constexpr int kFps = 10;

// A finished capture made by hand: `info`'s frames as PNG files of its size
// (unless `pngFrames` is false), the music of those frames as WAV at `rate`,
// `missingSamples` short of it, and capture.txt.
void MakePart(const std::string& folder, const CaptureInfo& info, int rate = kRate, int missingSamples = 0,
              bool pngFrames = true) {
  fs::create_directories(folder);
  for (uint64_t k = 0; pngFrames && k < info.frames; ++k) {
    std::vector<uint8_t> rgb(static_cast<size_t>(info.width) * info.height * 3, static_cast<uint8_t>(40 * k));
    ASSERT_TRUE(WritePng((folder + "/" + FrameName(static_cast<int>(k))).c_str(), rgb.data(), info.width, info.height,
                         3, false));
  }
  WavFile wav;
  std::string error;
  ASSERT_TRUE(wav.Open(folder + "/music.wav", rate, 1, error)) << error;
  const size_t samples = info.frames * rate * info.fpsDenominator / info.fpsNumerator - missingSamples;
  std::vector<uint8_t> silence(samples * 2, 0);
  ASSERT_TRUE(wav.Write(silence.data(), silence.size()));
  ASSERT_TRUE(wav.Finish());
  ASSERT_TRUE(WriteCaptureInfo(folder, info, error)) << error;
}

CaptureInfo Frames(uint64_t first, uint64_t count, int width = 4, int height = 4, int fps = kFps,
                   uint64_t gridStart = 0) {
  return {gridStart, first, count, fps, 1, width, height};
}
}  // namespace

TEST(Join, PartsThatDoNotFollowEachOtherAreRefusedNamingThemAndLeaveAnEarlierJoin) {
  ScratchDir dir;
  fs::create_directories(dir / "fails");
  std::ofstream(dir / "fails/ffmpeg") << "#!/bin/sh\nexit 3\n";
  fs::permissions(dir / "fails/ffmpeg", fs::perms::owner_all);
  const std::string ffmpeg = FindOnPath("ffmpeg");
  // Where ffmpeg is missing, the stand-in fails all the same, and the
  // refusals come before it runs.
  const std::string path =
      (ffmpeg.empty() ? dir / "fails" : fs::path(ffmpeg).parent_path().string()) + ":/usr/bin:/bin";
  MakePart(dir / "first", Frames(2, 3));  // frames 2 to 4
  struct Case {
    const char* name;
    std::function<void(const std::string& second)> make;  // the part after "first"
    std::vector<const char*> messages;
    std::string path = "";  // PATH, when not the one with ffmpeg
  };
  const std::vector<Case> cases = {
      {"gap", [](auto s) { MakePart(s, Frames(6, 2)); }, {"a gap between first and second", "1 frame missing"}},
      {"overlap", [](auto s) { MakePart(s, Frames(4, 2)); }, {"an overlap of first and second", "1 frame twice"}},
      {"order", [](auto s) { MakePart(s, Frames(0, 2)); }, {"comes before first", "in the order of their frames"}},
      {"size", [](auto s) { MakePart(s, Frames(5, 2, 6, 4)); }, {"first is 4 x 4 but second is 6 x 4"}},
      {"rate", [](auto s) { MakePart(s, Frames(5, 2, 4, 4, 20)); }, {"first is at 10 fps but second at 20 fps"}},
      {"start",
       [](auto s) { MakePart(s, Frames(5, 2, 4, 4, kFps, 800)); },
       {"first and second count", "different starts"}},
      {"unfinished", [](auto s) { fs::create_directories(s); }, {"second holds no finished capture"}},
      {"damaged",
       [](auto s) {
         MakePart(s, Frames(5, 2));
         std::ofstream(s + "/capture.txt", std::ios::app) << "frames=two\n";
       },
       {"second/capture.txt: no valid frames= line"}},
      {"sound rate",
       [](auto s) { MakePart(s, Frames(5, 2), 16000); },
       {"second/music.wav is 16000 Hz mono but first/music.wav 8000 Hz mono"}},
      {"short sound",
       [](auto s) { MakePart(s, Frames(5, 2), kRate, 1); },
       {"second/music.wav holds 1599 samples", "frames 5 to 6 is 1600"}},
      {"no frames",
       [](auto s) { MakePart(s, Frames(5, 2), kRate, 0, false); },
       {"second holds 0 of its 2 frames as PNG"}},
      {"no ffmpeg",
       [](auto s) { MakePart(s, Frames(5, 2)); },
       {"ffmpeg makes the MP4, but it is not on the PATH"},
       "/nonexistent"},
      {"ffmpeg fails",
       [](auto s) { MakePart(s, Frames(5, 2)); },
       {"ffmpeg could not make show.mp4"},
       dir / "fails:/usr/bin:/bin"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir / "second");
    c.make(dir / "second");
    std::ofstream(dir / "show.mp4") << "an earlier join";
    std::ofstream(dir / "show.wav") << "its sound";
    const ProgramRun run = Join(dir, "first second -o show.mp4", c.path.empty() ? path : c.path);
    EXPECT_EQ(run.status, 1) << run.output;
    for (const char* message : c.messages) EXPECT_NE(run.output.find(message), std::string::npos) << run.output;
    EXPECT_EQ(FileBytes(dir / "show.mp4"), "an earlier join");
    EXPECT_EQ(FileBytes(dir / "show.wav"), "its sound");
    for (const char* name : {"show.mp4.part", "show.mp4.video.part", "show.wav.part"})
      EXPECT_FALSE(fs::exists(dir / name)) << name;
  }
  for (const char* usage : {"first second", "first -o show.wav", "-o show.mp4", "first --fast -o show.mp4", "first -o"})
    EXPECT_EQ(Join(dir, usage).status, 2) << usage;
}

TEST(Join, WritesOnlyRegularFilesAndNeverAPartsOwn) {
  ScratchDir dir;
  MakePart(dir / "first", Frames(2, 3));
  MakePart(dir / "second", Frames(5, 2));
  fs::create_directories(dir / "folder.mp4");
  const std::string sound = FileBytes(dir / "first/music.wav");
  const struct {
    const char* output;
    const char* message;
  } cases[] = {{"first/music.mp4", "first/music.wav: is the same file as the input"},
               {"folder.mp4", "folder.mp4: is a folder, not a file"}};
  for (const auto& c : cases) {
    const ProgramRun run = Join(dir, std::string("first second -o ") + c.output);
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
  }
  EXPECT_EQ(FileBytes(dir / "first/music.wav"), sound);
  EXPECT_TRUE(fs::is_directory(dir / "folder.mp4"));
}
