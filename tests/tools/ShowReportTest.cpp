/*
 * Tests vesk-tool show-report on small synthetic captures, judging its combined output and exit
 * status. WriteFrames writes consecutively numbered PNG frames from runs of four looks, and
 * ShowReport runs the tool with stderr merged into the output. The cases cover the listed
 * stretches at two frame rates and a start offset, a capture with nothing to report, argument and
 * folder errors, and captures with gaps that must be named instead of reported.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "capture/VKL_CaptureInfo.h"
#include "capture/VKL_PngWriter.h"
#include "support/RunProgram.h"
#include "support/PngFile.h"
#include "support/ScratchDir.h"

namespace fs = std::filesystem;

namespace {

// Frame size of every synthetic capture; gap messages name it as "8 x 6".
constexpr int kW = 8, kH = 6;

enum Look { Black, White, Held, Moving };

// Frames of a capture: black, white, one grey picture held, or a grey picture
// that changes every frame.
void WriteFrames(const ScratchDir& dir, const std::vector<std::pair<Look, int>>& runs) {
  int n = 0;
  for (const auto& [look, count] : runs)
    for (int k = 0; k < count; ++k, ++n) {
      // Black frames are 2, white 250, the others 128. Over 255 these give the 0.008, 0.980 and
      // 0.502 the report prints.
      std::vector<uint8_t> pixels(kW * kH * 3, look == Black ? 2 : look == White ? 250 : 128);
      // n counts across all runs, so each Moving frame changes a different byte, (n * 3) % 144,
      // and no two consecutive Moving frames match. Names also continue across runs.
      if (look == Moving) pixels[(n * 3) % pixels.size()] = static_cast<uint8_t>(n);
      char name[32];
      std::snprintf(name, sizeof name, "frame%06d.png", n);
      ASSERT_TRUE(WritePng((dir / name).c_str(), pixels.data(), kW, kH, 3, false));
    }
}

ProgramRun ShowReport(const std::string& arguments) {
  // Stderr is merged, so error messages appear in output.
  return RunShellCommand(std::string(VESK_BINARY_DIR) + "/vesk-tool show-report " + arguments + " 2>&1");
}

}  // namespace

// One capture read at two frame rates: the thresholds are in seconds, so the
// slower rate stretches every run and lets the shorter ones count too.
TEST(ShowReport, ListsWashedOutBlackAndFrozenStretchesLongerThanTheirLimits) {
  ScratchDir capture;
  // Frame ranges: black 0-14, white 20-23 and 26-27, held 30-54, black 61-70; 81 frames in all. At
  // 10 fps, the 2-frame white run (0.2 s) and the later black run (1.0 s) stay under their limits.
  // At 5 fps they last 0.4 s and 2.0 s, and both are listed.
  WriteFrames(capture, {{Black, 15}, {Moving, 5}, {White, 4}, {Moving, 2}, {White, 2}, {Moving, 2},
                        {Held, 25}, {Moving, 6}, {Black, 10}, {Moving, 10}});
  struct Case {
    const char* fps;
    std::string expected;
  } cases[] = {
      {"10",
       "black           0.00 -     1.50 s  (1.50 s, darkest 0.008)\n"
       "washed out      2.00 -     2.40 s  (0.40 s, brightest 0.980)\n"
       "frozen          3.00 -     5.50 s  (2.50 s, brightness 0.502)\n"
       "81 frames at 10 fps (0.00 - 8.10 s): 1 washed out, 1 black, 1 frozen\n"},
      {"5",
       "black           0.00 -     3.00 s  (3.00 s, darkest 0.008)\n"
       "washed out      4.00 -     4.80 s  (0.80 s, brightest 0.980)\n"
       "washed out      5.20 -     5.60 s  (0.40 s, brightest 0.980)\n"
       "frozen          6.00 -    11.00 s  (5.00 s, brightness 0.502)\n"
       "black          12.20 -    14.20 s  (2.00 s, darkest 0.008)\n"
       "81 frames at 5 fps (0.00 - 16.20 s): 2 washed out, 2 black, 1 frozen\n"},
  };
  for (const Case& c : cases) {
    const ProgramRun run = ShowReport(capture.Path() + " --fps " + c.fps);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, c.expected) << "at " << c.fps << " fps";
  }
  // A capture started later in the show reports show times.
  const ProgramRun later = ShowReport(capture.Path() + " --fps 10 --start 60");
  // --start adds 60 s to each time, so the first black run reads 60.00 - 61.50.
  EXPECT_NE(later.output.find("black          60.00 -    61.50 s"), std::string::npos) << later.output;
}

TEST(ShowReport, ACleanCaptureReportsNothing) {
  ScratchDir capture;
  WriteFrames(capture, {{Moving, 40}, {Black, 10}, {Held, 20}, {White, 3}});
  const ProgramRun run = ShowReport(capture.Path());
  EXPECT_EQ(run.status, 0);
  // 73 frames at the default 30 fps span 2.43 s. Black for 0.33 s, held for 0.67 s and white for
  // 0.1 s are each too short to list.
  EXPECT_EQ(run.output, "73 frames at 30 fps (0.00 - 2.43 s): 0 washed out, 0 black, 0 frozen\n");
}

TEST(ShowReport, RefusesAFolderWithoutFramesAndBadArguments) {
  ScratchDir empty, broken;
  // Named like a frame but holding text, so the decode fails and the error names the file.
  std::FILE* bad = std::fopen((broken / "frame000000.png").c_str(), "wb");
  ASSERT_NE(bad, nullptr);
  std::fputs("not a picture", bad);
  std::fclose(bad);
  struct Case {
    std::string arguments;
    int status;
    const char* says;
  } cases[] = {
      {empty.Path(), 1, "no captured frames"},
      {broken.Path(), 1, "frame000000.png"},
      {"", 2, "usage"},
      {empty.Path() + " --fps 0", 2, "--fps takes a number"},
      {empty.Path() + " --fps", 2, "--fps needs a value"},
      {empty.Path() + " --colour", 2, "unknown option --colour"},
  };
  for (const Case& c : cases) {
    const ProgramRun run = ShowReport(c.arguments);
    EXPECT_EQ(run.status, c.status) << c.arguments;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << c.arguments << ": " << run.output;
  }
}

// A missing or unreadable frame anywhere is a gap, named, and the capture is
// not reported; a frame declaring another size is refused without decoding.
TEST(ShowReport, NamesEveryGapOfACapture) {
  struct Case {
    const char* what;
    std::function<void(const ScratchDir&)> change;
    std::vector<std::string> says;
  } cases[] = {
      {"missing frames",
       [](const ScratchDir& d) {
         // Frame 3 is reported alone; frames 6 and 7 are adjacent, so they are reported as one
         // range of 2.
         for (const char* name : {"frame000003.png", "frame000006.png", "frame000007.png"}) fs::remove(d / name);
       },
       {"the capture has gaps (3 of its 10 frames)", "frame000003.png: missing",
        "frame000006.png to frame000007.png: missing (2 frames)"}},
      {"a forged size",
       [](const ScratchDir& d) { ASSERT_TRUE(WriteForgedPng(d / "frame000004.png", 37000, 37000)); },
       {"frame000004.png: declares 37000 x 37000 pixels, not the capture's 8 x 6"}},
      {"a forged first frame",
       [](const ScratchDir& d) { ASSERT_TRUE(WriteForgedPng(d / "frame000000.png", 37000, 37000)); },
       {"frame000000.png: declares 37000 x 37000 pixels; a capture's frames are at most 16384 x 16384"}},
      {"another size",
       [](const ScratchDir& d) {
         const std::vector<uint8_t> wide(16 * kH * 3, 90);
         WritePng((d / "frame000005.png").c_str(), wide.data(), 16, kH, 3, false);
       },
       {"frame000005.png: declares 16 x 6 pixels, not the capture's 8 x 6"}},
      {"a folder and a pipe",
       [](const ScratchDir& d) {
         // A folder and a FIFO placed where frames 2 and 8 should be.
         fs::remove(d / "frame000002.png");
         fs::create_directory(d / "frame000002.png");
         fs::remove(d / "frame000008.png");
         mkfifo((d / "frame000008.png").c_str(), 0600);
       },
       {"frame000002.png: is a folder", "frame000008.png: is not a regular file"}},
      {"fewer than capture.txt records",
       [](const ScratchDir& d) {
         // capture.txt records 12 frames while 10 exist, so frames 10 and 11 are missing.
         CaptureInfo info;
         info.frames = 12, info.width = kW, info.height = kH;
         std::string error;
         ASSERT_TRUE(WriteCaptureInfo(d.Path(), info, error)) << error;
       },
       {"(2 of its 12 frames)", "frame000010.png to frame000011.png: missing (2 frames)"}},
      {"a frame count no capture can have",
       [](const ScratchDir& d) {
         CaptureInfo info;
         // 2^40 frames exceeds 2147483647, the most the report accepts.
         info.frames = uint64_t{1} << 40, info.width = kW, info.height = kH;
         std::string error;
         ASSERT_TRUE(WriteCaptureInfo(d.Path(), info, error)) << error;
       },
       {"capture.txt: records 1099511627776 frames, more than a capture can hold (2147483647)"}},
  };
  for (const Case& c : cases) {
    ScratchDir capture;
    WriteFrames(capture, {{Moving, 10}});
    c.change(capture);
    const ProgramRun run = ShowReport(capture.Path());
    EXPECT_EQ(run.status, 1) << c.what << ": " << run.output;
    for (const std::string& says : c.says)
      EXPECT_NE(run.output.find(says), std::string::npos) << c.what << ": " << run.output;
    EXPECT_EQ(run.output.find("frames at"), std::string::npos) << c.what << ": no report of a capture with gaps";
  }
}
