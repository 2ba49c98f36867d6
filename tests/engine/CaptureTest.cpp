/*
 * Tests video capture: exact integer frame timing and frame-rate parsing, then whole runs of the
 * built vesk program in a scratch show folder that holds only a configuration and music. Each run
 * goes through RunVesk, whose PATH decides whether an ffmpeg is found. Results are read back from
 * the PNG frames, music.wav, the capture info and the program's merged output. The part tests
 * check every part's frames and samples against one whole capture made with the same options.
 */
#include <gtest/gtest.h>

#include "support/RunProgram.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "capture/VKL_Capture.h"
#include "capture/VKL_CaptureInfo.h"
#include "capture/VKL_CaptureSettings.h"
#include "engine/VKL_Config.h"
#include "engine/VKL_SoundSys.h"
#include "support/MusicOnlyShow.h"
#include "support/ScratchDir.h"

namespace fs = std::filesystem;

namespace {
// A PATH without ffmpeg, whatever the machine has installed.
constexpr const char* kPathWithoutFfmpeg = "/nonexistent";

// Runs the vesk program with `arguments` in `folder`, with `path` as PATH.
ProgramRun RunVesk(const std::string& folder, const std::string& arguments, const std::string& path = kPathWithoutFfmpeg) {
  // The arguments reach the shell unquoted, so callers quote paths with spaces themselves, as with
  // 'my out' below; 2>&1 puts the error messages into the output that the failure tests search.
  const std::string command =
      "cd " + ShellQuote(folder) + " && PATH=" + ShellQuote(path) + " " + BuiltProgram("vesk") + " " + arguments + " 2>&1";
  return RunShellCommand(command);
}


// A show folder with only a configuration and 3 s of music in escena/vesk.v3d.
class CaptureRun : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(WriteMusicOnlyShow(dir.Path())); }
  ScratchDir dir;
};

// Counts only .png entries directly in the folder, so music.wav and the other files are not taken
// for frames.
size_t CountFrames(const std::string& folder) {
  size_t count = 0;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().extension() == ".png") ++count;
  return count;
}
}  // namespace

TEST(Capture, FrameTimesAndRatesAreExact) {
  // The results follow frames × 1000 × denominator / numerator in whole numbers: 30 × 1000 × 1 /
  // 30 = 1000.
  EXPECT_EQ(CaptureFrameTicks(30, 30, 1), 1000u);
  EXPECT_EQ(CaptureFrameTicks(60000, 60000, 1001), 1001000u);  // no drift at 59.94 fps
  // Samples follow frames × sample rate × denominator / numerator, kept exact: 60000 × 48000 ×
  // 1001 / 60000 = 48048000.
  EXPECT_EQ(CaptureFrameSamples(1, 44100, 30, 1), 1470u);
  EXPECT_EQ(CaptureFrameSamples(60000, 48000, 60000, 1001), 48048000u);

  struct RateCase {
    const char* text;
    bool ok;
    int numerator, denominator;
  };
  // A decimal rate keeps its digits over a power of ten, so 29.97 becomes 2997/100; zero,
  // negative, zero-denominator, trailing-text, empty and too-large values such as 2000 are
  // rejected.
  for (const RateCase& c : {RateCase{"30", true, 30, 1}, RateCase{"60000/1001", true, 60000, 1001},
                            RateCase{"29.97", true, 2997, 100}, RateCase{"0", false, 0, 0},
                            RateCase{"-5", false, 0, 0}, RateCase{"30/0", false, 0, 0}, RateCase{"2000", false, 0, 0},
                            RateCase{"30fps", false, 0, 0}, RateCase{"", false, 0, 0},
                            RateCase{"4294967.326", false, 0, 0}}) {  // thousandths past a 32-bit long
    int n = 0, d = 0;
    EXPECT_EQ(ParseFrameRate(c.text, n, d), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(n, c.numerator) << c.text;
      EXPECT_EQ(d, c.denominator) << c.text;
    }
  }
}

TEST_F(CaptureRun, WritesFpsTimesSecondsFramesAndTheMusicFromTheConfiguredStart) {
  const ProgramRun run = RunVesk(dir.Path(), "--capture out --mode 64x48 --fps 24 --seconds 0.5");
  ASSERT_EQ(run.status, 0) << run.output;
  // 24 fps × 0.5 s gives 12 frames, numbered from 000000, so the last one is frame000011.
  EXPECT_EQ(CountFrames(dir / "out"), 12u);
  EXPECT_TRUE(fs::exists(dir / "out/frame000011.png"));
  EXPECT_NE(run.output.find("ffmpeg"), std::string::npos) << run.output;  // no ffmpeg here: the command is shown
  EXPECT_NE(run.output.find("12/12 frames"), std::string::npos) << run.output;

  // The WAV holds exactly the music of the 12 frames, from the configured 1 s on.
  const std::string wav = FileBytes(dir / "out/music.wav");
  // The size is a 44-byte WAV header, then 0.5 s of 44100 Hz audio at 4 bytes per sample: 22050 ×
  // 4 bytes.
  ASSERT_EQ(wav.size(), 44u + 22050u * 4);
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  AudioUseVirtual(true);
  SoundSys sound;
  sound.OpenAndPlay((dir / kMusicFile).c_str(), kMusicDataOffset);
  // 44100 × 4 bytes is 1 s into the music, the configured start, so the reference audio begins
  // where the capture's does.
  sound.SetPositionBytes(44100 * 4);
  std::vector<uint8_t> expected(22050 * 4);
  sound.PullVirtual(expected.data(), expected.size());
  AudioUseVirtual(false);
  // Compares from byte 44, past the header, with the bytes pulled from the virtual audio output.
  EXPECT_TRUE(wav.compare(44, std::string::npos, reinterpret_cast<const char*>(expected.data()), expected.size()) == 0);
}

TEST_F(CaptureRun, MakesTheVideoWithFfmpegAndLeavesNoPartialVideoWhenFfmpegFails) {
  // Stand-in ffmpegs: one reads the frames from its standard input when it
  // encodes, logs its arguments and writes them to its last argument; one
  // fails without reading anything.
  fs::create_directories(dir / "good");
  fs::create_directories(dir / "bad");
  // The script keeps its last argument and counts standard input into piped only when an argument
  // contains pipe:0. It appends every argument list to calls and writes the arguments into its
  // last argument, so the output file shows how the final call was made.
  std::ofstream(dir / "good/ffmpeg") << "#!/bin/sh\nfor a; do last=$a; done\n"
                                        "case \"$*\" in *pipe:0*) wc -c > \"" + dir / "piped" + "\";; esac\n"
                                        "echo \"$@\" >> \"" + dir / "calls" + "\"\necho \"$@\" > \"$last\"\n";
  std::ofstream(dir / "bad/ffmpeg") << "#!/bin/sh\nexit 3\n";
  // owner_all includes execute permission, which the shell needs to run the scripts found through
  // PATH.
  fs::permissions(dir / "good/ffmpeg", fs::perms::owner_all);
  fs::permissions(dir / "bad/ffmpeg", fs::perms::owner_all);

  // 0.1 s at the default 30/1 rate is 3 frames of 16 × 16 pixels, so the pipe carries 3 × 16 × 16
  // × 3 RGB bytes.
  ProgramRun run = RunVesk(dir.Path(), "--capture 'my out' --mode 16x16 --seconds 0.1", dir / "good" + ":/usr/bin:/bin");
  ASSERT_EQ(run.status, 0) << run.output;
  // First the frames, raw on a pipe; then the sound added to the encoded picture.
  EXPECT_EQ(std::stoi(FileBytes(dir / "piped")), 3 * 16 * 16 * 3);
  const std::string calls = FileBytes(dir / "calls");
  EXPECT_NE(calls.find("-f rawvideo -pix_fmt rgb24 -s 16x16 -framerate 30/1 -i pipe:0"), std::string::npos) << calls;
  // video.mp4 holds the arguments of the last call, which adds music.wav and copies the already
  // encoded video stream.
  const std::string arguments = FileBytes(dir / "my out/video.mp4");
  EXPECT_NE(arguments.find("-i " + dir / "my out/music.wav"), std::string::npos) << arguments;
  EXPECT_NE(arguments.find("-c:v copy"), std::string::npos) << arguments;

  // This ffmpeg exits with status 3 without reading, so the run must fail and remove every video
  // file, finished or partial.
  run = RunVesk(dir.Path(), "--capture 'my out' --mode 16x16 --seconds 0.1", dir / "bad" + ":/usr/bin:/bin");
  EXPECT_NE(run.status, 0);
  EXPECT_NE(run.output.find("ffmpeg could not make"), std::string::npos) << run.output;
  EXPECT_EQ(CountFrames(dir / "my out"), 3u);  // the frames are complete all the same
  for (const char* name : {"video.mp4", "video.mp4.part", "video.mp4.video.part"})
    EXPECT_FALSE(fs::exists(dir / ("my out/" + std::string(name)))) << name;
}

TEST_F(CaptureRun, FailuresSayWhatWentWrong) {
  std::ofstream(dir / "file") << "x";
  struct Case {
    const char* arguments;
    const char* message;
  };
  // 1e308 lies outside 0 to 86400; at 10 fps the show's 2 s give 20 frames, too few for 21 parts.
  const Case cases[] = {
      {"--capture file/out --seconds 1", "cannot create the folder"},
      {"--capture out --start 10", "lies beyond the end of the music"},
      {"--capture out --fps 0", "bad value '0' for --fps"},
      {"--seconds 2", "go with --capture"},
      {"--capture out --start 1e308", "bad value '1e308' for --start: expected a start time in seconds, 0 to 86400\n"},
      {"--capture out --fps 10 --part 1/21", "the show has 20 frames at this rate, too few for 21 parts"},
  };
  for (const Case& c : cases) {
    const ProgramRun run = RunVesk(dir.Path(), c.arguments);
    EXPECT_NE(run.status, 0) << c.arguments;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << c.arguments << "\n" << run.output;
  }
  fs::create_directory(dir / "empty");
  // A folder without escena/ holds no show at all, and the message names the folder it searched.
  const ProgramRun noShow = RunVesk(dir / "empty", "--capture out --seconds 1");
  EXPECT_NE(noShow.status, 0);
  EXPECT_NE(noShow.output.find("no show to play: no escena/ folder in "), std::string::npos) << noShow.output;

  // Replaces the configuration for the rest of the test; with it there is no music length, so a
  // capture needs --seconds and parts cannot be divided.
  std::ofstream(dir / kConfigFile) << "USEMP3: 0\n";
  const ProgramRun silent = RunVesk(dir.Path(), "--capture out");
  EXPECT_NE(silent.status, 0);
  EXPECT_NE(silent.output.find("give its length with --seconds"), std::string::npos) << silent.output;
  const ProgramRun silentPart = RunVesk(dir.Path(), "--capture out --part 1/2");
  EXPECT_NE(silentPart.status, 0);
  EXPECT_NE(silentPart.output.find("no music to divide into parts"), std::string::npos) << silentPart.output;
}

TEST_F(CaptureRun, PartsHoldEveryFrameAndSampleOfTheWholeCaptureOnceAndSayWhichTheyAre) {
  // The show's 2 s at 10 fps: 20 frames, in parts of 6, 6 and the 8 left.
  constexpr const char* kOptions = " --mode 16x16 --fps 10";
  // The whole capture, made at the same mode and rate, is the reference that every part is
  // compared with.
  ASSERT_EQ(RunVesk(dir.Path(), std::string("--capture whole") + kOptions).status, 0);
  CaptureInfo info;
  std::string error;
  ASSERT_TRUE(ReadCaptureInfo(dir / "whole", info, error)) << error;
  EXPECT_EQ(info.gridStartSample, 44100u);  // the configured start, 1 s into the music
  EXPECT_EQ(info.frames, 20u);
  const std::string wholeWav = FileBytes(dir / "whole/music.wav");
  std::string partsWav;
  // Each pair is a first frame and a count: 20 / 3 = 6 per part, with the last part taking the
  // remaining 20 − 12 = 8.
  const uint64_t expected[][2] = {{0, 6}, {6, 6}, {12, 8}};
  for (int k = 1; k <= 3; ++k) {
    const std::string part = "part" + std::to_string(k);
    const ProgramRun run = RunVesk(dir.Path(), "--capture " + part + " --part " + std::to_string(k) + "/3" + kOptions);
    ASSERT_EQ(run.status, 0) << run.output;
    ASSERT_TRUE(ReadCaptureInfo(dir / part, info, error)) << error;
    EXPECT_EQ(info.firstFrame, expected[k - 1][0]) << part;
    EXPECT_EQ(info.frames, expected[k - 1][1]) << part;
    EXPECT_EQ(info.gridStartSample, 44100u) << part;
    EXPECT_EQ(CountFrames(dir / part), expected[k - 1][1]) << part;
    for (uint64_t f = 0; f < info.frames; ++f) {
      char name[32], wholeName[32];
      // A part numbers its frames from 0, so its matching file in the whole capture is offset by
      // firstFrame.
      std::snprintf(name, sizeof name, "/frame%06d.png", static_cast<int>(f));
      std::snprintf(wholeName, sizeof wholeName, "/frame%06d.png", static_cast<int>(info.firstFrame + f));
      EXPECT_TRUE(FileBytes(dir / part + name) == FileBytes(dir / "whole" + wholeName)) << part << name;
    }
    // The samples after each 44-byte header are appended in part order, so together they must
    // equal the whole capture's samples byte for byte.
    partsWav += FileBytes(dir / (part + "/music.wav")).substr(44);
  }
  EXPECT_TRUE(partsWav == wholeWav.substr(44)) << "the parts' music is not the whole capture's";
}
