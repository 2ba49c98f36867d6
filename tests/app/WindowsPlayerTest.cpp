// A release of the sample show, unzipped into a folder with a non-ASCII
// name: its Windows player, run under Wine, captures the frames and the
// sound its Linux player captures. Runs when VESK_WINDOWS_PLAYER names the
// Windows player's folder (scripts/test-windows.sh sets it, with Wine on an
// X display); skipped otherwise.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "capture/VKL_Capture.h"
#include "support/PngFile.h"
#include "support/RunProgram.h"
#include "support/SuiteShow.h"

namespace fs = std::filesystem;

namespace {
// Stretches of the sample show: the loading and first scene, and later
// scenes reached with --start.
struct Span {
  const char* start;
  const char* seconds;
};
constexpr Span kSpans[] = {{"0", "2"}, {"21", "1"}, {"47", "1"}};
constexpr const char* kCaptureOptions = " --mode 320x240 --fps 5";
// Drivers may round a blend differently by one step.
constexpr int kMaxChannelDifference = 1;

const char* WindowsPlayerFolder() { return std::getenv("VESK_WINDOWS_PLAYER"); }

class WindowsPlayer : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (WindowsPlayerFolder()) show.Make(60);
  }
  static void TearDownTestSuite() { show.Drop(); }
  static SuiteShow show;
};
SuiteShow WindowsPlayer::show;

// Both players find escena/ in the folder above their own.
std::string CaptureArguments(const std::string& out, const Span& span) {
  return " --capture " + ShellQuote(out) + kCaptureOptions + " --start " + span.start + " --seconds " + span.seconds;
}

std::vector<std::string> Frames(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().extension() == ".png") names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The largest difference of one channel between the two pictures, and how
// many pixels differ at all.
struct Difference {
  int largest = 0;
  size_t pixels = 0;
  int firstX = -1;
  int firstY = -1;
};

Difference Compare(const PngPicture& a, const PngPicture& b) {
  Difference d;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      int largest = 0;
      for (int c = 0; c < 3; ++c) largest = std::max(largest, std::abs(a.Pixel(x, y)[c] - b.Pixel(x, y)[c]));
      if (largest == 0) continue;
      if (d.pixels++ == 0) d.firstX = x, d.firstY = y;
      d.largest = std::max(d.largest, largest);
    }
  return d;
}
}  // namespace

TEST_F(WindowsPlayer, AReleaseCapturesTheSameFramesAndSoundOnWindowsAndLinux) {
  if (!WindowsPlayerFolder()) GTEST_SKIP() << "VESK_WINDOWS_PLAYER is not set (scripts/test-windows.sh sets it)";
  ASSERT_TRUE(show.Made());
  const std::string name = "show-\xC3\xB1\xC3\xA9";
  // A stand-in for the browser player, which a release also carries.
  const std::string web = show / "web-player";
  fs::create_directory(web);
  for (const char* file : {"index.html", "vesk-page.js", "vesk.js", "vesk.wasm"})
    std::ofstream(web + "/" + file) << "the page's " << file << "\n";
  std::ofstream(web + "/libraries.txt") << "libjpeg-turbo 2.1.5 (vesk.wasm): IJG + BSD-3-Clause\n";
  const ProgramRun release = RunShellCommand(BuiltProgram("vesk-tool") + " release " + ShellQuote(show.Path()) +
                                             " --windows " + ShellQuote(WindowsPlayerFolder()) + " --web " +
                                             ShellQuote(web) + " -o " + ShellQuote(show / name) + " 2>&1");
  ASSERT_EQ(release.status, 0) << release.output;
  const std::string unzipped = show / "unzipped";
  fs::create_directory(unzipped);
  const ProgramRun unzip = RunShellCommand("unzip -q " + ShellQuote(show / (name + ".zip")) + " -d " + ShellQuote(unzipped));
  ASSERT_EQ(unzip.status, 0) << unzip.output;
  const std::string folder = unzipped + "/" + name;
  for (const Span& span : kSpans) {
    SCOPED_TRACE(std::string("start ") + span.start + " s");
    const std::string linuxOut = show / ("linux-" + std::string(span.start));
    const std::string windowsOut = show / ("windows-" + std::string(span.start));
    const ProgramRun linuxRun =
        RunShellCommand("PATH=/nonexistent " + ShellQuote(folder + "/linux/vesk") + CaptureArguments(linuxOut, span) + " 2>&1");
    ASSERT_EQ(linuxRun.status, 0) << linuxRun.output;
    // Not the tests' offscreen driver, which SDL has not on Windows.
    const ProgramRun windowsRun =
        RunShellCommand("env -u SDL_VIDEODRIVER wine " + ShellQuote(folder + "/windows/vesk.exe") + CaptureArguments(windowsOut, span) + " 2>&1");
    ASSERT_EQ(windowsRun.status, 0) << windowsRun.output;

    const std::vector<std::string> frames = Frames(linuxOut);
    ASSERT_FALSE(frames.empty());
    ASSERT_EQ(Frames(windowsOut), frames);
    for (const std::string& frame : frames) {
      const PngPicture a = ReadPng(linuxOut + "/" + frame);
      const PngPicture b = ReadPng(windowsOut + "/" + frame);
      ASSERT_FALSE(a.rgb.empty());
      ASSERT_EQ(b.width, a.width);
      ASSERT_EQ(b.height, a.height);
      const Difference d = Compare(a, b);
      EXPECT_LE(d.largest, kMaxChannelDifference)
          << frame << ": " << d.pixels << " pixels differ, the first at (" << d.firstX << ", " << d.firstY << ")";
      if (d.pixels > 0)
        std::printf("[ windows  ] start %s s, %s: %zu pixels differ by at most %d, the first at (%d, %d)\n",
                    span.start, frame.c_str(), d.pixels, d.largest, d.firstX, d.firstY);
    }
    EXPECT_EQ(FileBytes(windowsOut + "/" + kCaptureAudioFile), FileBytes(linuxOut + "/" + kCaptureAudioFile));
  }
}
