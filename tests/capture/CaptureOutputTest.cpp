/*
 * Runs the built vesk binary with --capture in a scratch folder that holds a music-only show, then
 * checks what lands in the output folder: PNG frames, music.wav and, when ffmpeg is on PATH, an
 * MP4 probed with ffprobe. CaptureOutput::Capture builds each shell command, and Probe turns
 * ffprobe's key=value lines into a map; both work on the fixture's ScratchDir, which SetUp fills
 * first. The other tests cover a second capture into a used folder, writes that fail, SIGTERM
 * while encoding and refusals made before rendering. CaptureProgressBar drives CaptureProgress on
 * a synthetic clock to check its time-left estimate.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "capture/VKL_CaptureProgress.h"
#include "capture/VKL_CaptureVideo.h"
#include "engine/VKL_Config.h"
#include "platform/VKL_ChildProcess.h"
#include "support/MusicOnlyShow.h"
#include "support/PngFile.h"
#include "support/RunProgram.h"
#include "support/ScratchDir.h"

namespace fs = std::filesystem;

namespace {
// Default PATH for Capture, under which the tests expect vesk to find no ffmpeg.
constexpr const char* kPathWithoutFfmpeg = "/nonexistent";
const std::string kVesk = std::string(VESK_BINARY_DIR) + "/vesk";

// Single quotes make a path with spaces one shell word; the text must not itself hold a single
// quote.
std::string Quote(const std::string& text) { return "'" + text + "'"; }

// Reads an unsigned 32-bit little-endian value at byte offset `at`, as WAV headers store their
// sizes; byte 3 is shifted in first, so bytes 2C 00 00 00 give 44. The caller keeps at + 4 within
// bytes.
uint32_t Read32(const std::string& bytes, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(bytes[at + i]);
  return v;
}

// The show of the capture tests, run from its folder.
class CaptureOutput : public testing::Test {
 protected:
  // Every test starts from a folder holding the music-only show; a failed write stops the test
  // before vesk runs.
  void SetUp() override { ASSERT_TRUE(WriteMusicOnlyShow(dir.Path())); }

  // Changes into the scratch folder, sets PATH for vesk only and folds stderr into stdout, so
  // run.output holds everything the program printed; arguments go in unquoted, so one string can
  // carry several options.
  ProgramRun Capture(const std::string& arguments, const std::string& path = kPathWithoutFfmpeg) {
    return RunShellCommand("cd " + Quote(dir.Path()) + " && PATH=" + Quote(path) + " " + Quote(kVesk) + " --capture " +
                           arguments + " 2>&1");
  }

  // key=value lines of ffprobe for one stream of out/video.mp4.
  std::map<std::string, std::string> Probe(const std::string& ffprobe, const char* stream) {
    // -count_frames makes ffprobe decode the stream to report nb_read_frames; noprint_wrappers
    // drops the [STREAM] lines, leaving only key=value lines.
    const ProgramRun run = RunShellCommand(Quote(ffprobe) + " -v error -count_frames -select_streams " + stream +
                                           " -show_entries stream=codec_type,width,height,r_frame_rate,nb_read_frames,"
                                           "duration -of default=noprint_wrappers=1 " + Quote(dir / "out/video.mp4"));
    std::map<std::string, std::string> values;
    std::istringstream lines(run.output);
    // Splits at the first '=', so a value may itself contain '='; lines without '=' are skipped,
    // and a key seen twice keeps its last value.
    for (std::string line; std::getline(lines, line);)
      if (const size_t equals = line.find('='); equals != std::string::npos)
        values[line.substr(0, equals)] = line.substr(equals + 1);
    return values;
  }

  ScratchDir dir;
};

// Normalised correlation of the left channels of two 16-bit stereo streams.
double Correlation(const std::string& a, const std::string& b) {
  // Steps 4 bytes per sample frame and reads only the first 2, the left channel of interleaved
  // s16le stereo, up to the shorter stream. It returns 0 when either channel is silent, which
  // avoids dividing by zero; otherwise the result lies in -1..1.
  double ab = 0, aa = 0, bb = 0;
  for (size_t i = 0; i + 4 <= std::min(a.size(), b.size()); i += 4) {
    int16_t x, y;
    std::memcpy(&x, a.data() + i, 2);
    std::memcpy(&y, b.data() + i, 2);
    ab += double(x) * y;
    aa += double(x) * x;
    bb += double(y) * y;
  }
  return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0.0;
}
}  // namespace

TEST_F(CaptureOutput, TheMp4HoldsEveryFrameAtItsRateWithTheSoundOfTheSpan) {
  const std::string ffmpeg = FindOnPath("ffmpeg");
  const std::string ffprobe = FindOnPath("ffprobe");
  if (ffmpeg.empty() || ffprobe.empty()) GTEST_SKIP() << "ffmpeg is not installed";
  // ffmpeg's folder comes first, then the system folders, so the shell tools used by the commands
  // still resolve.
  const std::string path = fs::path(ffmpeg).parent_path().string() + ":/usr/bin:/bin";
  struct Case {
    const char* mode;
    const char* videoWidth;
    const char* videoHeight;
  };
  // An odd size is padded for H.264, the frames keep theirs.
  for (const Case& c : {Case{"64x48", "64", "48"}, Case{"63x47", "64", "48"}}) {
    // 1 s at 24 fps must give exactly 24 frames.
    const ProgramRun run = Capture(std::string("out --fps 24 --seconds 1 --mode ") + c.mode, path);
    ASSERT_EQ(run.status, 0) << run.output;
    // The "padded" notice must appear for the odd mode and only for it.
    EXPECT_EQ(run.output.find("padded") != std::string::npos, std::strcmp(c.mode, "63x47") == 0) << run.output;
    auto video = Probe(ffprobe, "v:0");
    EXPECT_EQ(video["width"], c.videoWidth) << c.mode;
    EXPECT_EQ(video["height"], c.videoHeight) << c.mode;
    EXPECT_EQ(video["nb_read_frames"], "24") << c.mode;
    EXPECT_EQ(video["r_frame_rate"], "24/1") << c.mode;
    EXPECT_NEAR(std::stod(video["duration"]), 1.0, 0.001) << c.mode;
    auto audio = Probe(ffprobe, "a:0");
    EXPECT_EQ(audio["codec_type"], "audio") << c.mode;
    EXPECT_NEAR(std::stod(audio["duration"]), 1.0, 0.03) << c.mode;
    // Neither partial file is left after an encode that succeeded.
    for (const char* name : {"video.mp4.part", "video.mp4.video.part"}) EXPECT_FALSE(fs::exists(dir / ("out/" + std::string(name))));
  }

  // The MP4's sound is the music of the captured span (the WAV), not of
  // another stretch of the song.
  const ProgramRun sound = RunShellCommand(Quote(ffmpeg) + " -v error -i " + Quote(dir / "out/video.mp4") +
                                           " -map 0:a -f s16le -ac 2 -ar 44100 -");
  const std::string wav = FileBytes(dir / "out/music.wav").substr(44);
  // The decoded track must hold at least 90% of the WAV's bytes, so the correlation below covers
  // most of the span and not just a short prefix.
  ASSERT_GT(sound.output.size(), wav.size() * 9 / 10);
  EXPECT_GT(Correlation(sound.output, wav), 0.95);
  // 4 * 441 bytes is 441 stereo sample frames, 10 ms at 44100 Hz; a copy shifted by that much must
  // correlate clearly less, so the check tells the captured span apart from a neighbouring one.
  EXPECT_LT(Correlation(sound.output, wav.substr(4 * 441)), 0.9);  // 10 ms later: out of phase
}

TEST_F(CaptureOutput, ACaptureIntoAUsedFolderRemovesWhatItRewritesAndSaysSo) {
  // 0.5 s writes 15 frames, so captures run at 30 fps by default; the files written next stand in
  // the folder the way an earlier video and an unrelated file would.
  ASSERT_EQ(Capture("out --mode 32x24 --seconds 0.5").status, 0);
  ASSERT_EQ(CountPngs(dir / "out"), 15u);
  std::ofstream(dir / "out/video.mp4") << "an older video";
  std::ofstream(dir / "out/video.mp4.part") << "an older, unfinished video";
  std::ofstream(dir / "out/notes.txt") << "the author's";

  // At 30 fps, 0.2 s gives 6 frames, frame000000 to frame000005, and each frame carries 44100 / 30
  // = 1470 stereo 16-bit sample frames of 4 bytes, which gives the WAV size checked below.
  const ProgramRun run = Capture("out --mode 32x24 --seconds 0.2");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("removed 15 frames, "), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("of an earlier capture"), std::string::npos) << run.output;
  EXPECT_EQ(CountPngs(dir / "out"), 6u);
  EXPECT_FALSE(fs::exists(dir / "out/frame000006.png"));
  EXPECT_EQ(fs::file_size(dir / "out/music.wav"), 44u + 6 * 1470 * 4);
  EXPECT_FALSE(fs::exists(dir / "out/video.mp4"));
  EXPECT_FALSE(fs::exists(dir / "out/video.mp4.part"));
  // A file that the capture does not write stays untouched.
  EXPECT_EQ(FileBytes(dir / "out/notes.txt"), "the author's");
}

TEST_F(CaptureOutput, AFullDiskGivesTheReasonKeepsAValidWavAndNoBrokenFrame) {
  fs::create_directories(dir / "out");
  fs::create_directories(dir / "kept");
  // A 2 s capture at 64x48 would take 60 frames; each case runs it where writes start failing
  // partway.
  const std::string capture = "PATH=" + std::string(kPathWithoutFfmpeg) + " " + Quote(kVesk) +
                              " --capture out --mode 64x48 --seconds 2 2>&1";
  struct Case {
    const char* name;
    std::string command;
    const char* reason;
  };
  std::vector<Case> cases;
  // A small tmpfs in a private mount namespace, where the system lets us
  // make one; the files are copied out before the namespace goes.
  const std::string mountTmpfs = "mount -t tmpfs -o size=64k tmpfs out";
  // First tries whether an unprivileged user namespace may mount a tmpfs; where it may not, only
  // the file-size case runs.
  if (RunShellCommand("cd " + Quote(dir.Path()) + " && unshare -rm sh -c '" + mountTmpfs + "' 2>&1").status == 0)
    cases.push_back({"tmpfs", "cd " + Quote(dir.Path()) + " && unshare -rm sh -c '" + mountTmpfs + " && " + capture +
                                  "; s=$?; cp -a out/. kept/; exit $s'",
                     "No space left on device"});
  // A file size limit, with its signal ignored so that writes fail instead.
  cases.push_back({"file size limit",
                   "cd " + Quote(dir.Path()) + " && (trap '' XFSZ && ulimit -f 16 && " + capture +
                       "); s=$?; cp -a out/. kept/; exit $s",
                   "File too large"});

  for (const Case& c : cases) {
    fs::remove_all(dir / "kept");
    fs::create_directories(dir / "kept");
    const ProgramRun run = RunShellCommand(c.command);
    // A failed capture exits with 1, prints "cannot write" with the system's reason and never
    // prints its closing "captured" line.
    EXPECT_EQ(run.status, 1) << c.name << "\n" << run.output;
    EXPECT_NE(run.output.find(std::string("cannot write ")), std::string::npos) << c.name << "\n" << run.output;
    EXPECT_NE(run.output.find(c.reason), std::string::npos) << c.name << "\n" << run.output;
    EXPECT_EQ(run.output.find("captured"), std::string::npos) << c.name << "\n" << run.output;

    // The WAV's header counts exactly the whole sample frames it holds.
    const std::string wav = FileBytes(dir / "kept/music.wav");
    ASSERT_GE(wav.size(), 44u) << c.name;
    // The RIFF size at offset 4 is the file size minus 8, and the data size at offset 40 is the
    // file size minus 44; with 4 bytes per stereo 16-bit sample frame, the data length is a
    // multiple of 4.
    EXPECT_EQ(Read32(wav, 4), wav.size() - 8) << c.name;
    EXPECT_EQ(Read32(wav, 40), wav.size() - 44) << c.name;
    EXPECT_EQ((wav.size() - 44) % 4, 0u) << c.name;
    // Every frame left is a whole PNG.
    size_t frames = 0;
    for (const auto& entry : fs::directory_iterator(dir / "kept")) {
      if (entry.path().extension() != ".png") continue;
      ++frames;
      const std::string png = FileBytes(entry.path());
      // A PNG ends with the 12-byte IEND chunk (length, "IEND", CRC), so the chunk type sits 8
      // bytes before the end.
      EXPECT_TRUE(png.size() > 12 && png.compare(png.size() - 8, 4, "IEND") == 0) << c.name << " " << entry.path();
    }
    // Fewer than the 60 frames a full 2 s at 30 fps would give, so the limit was really reached.
    EXPECT_LT(frames, 60u) << c.name;
  }
}

TEST_F(CaptureOutput, SigtermWhileFfmpegRunsEndsItAndLeavesNoVideo) {
  // A stand-in ffmpeg that takes every frame, then works on and on.
  fs::create_directories(dir / "slow");
  // The script keeps its last argument. When the arguments mention pipe:0, it copies stdin into
  // that file, writes its pid and then execs sleep, which keeps the same pid, so the test can
  // later check whether it still runs; other calls write their arguments into the last argument.
  std::ofstream(dir / "slow/ffmpeg") << "#!/bin/sh\nfor a; do last=$a; done\n"
                                        "case \"$*\" in *pipe:0*) cat > \"$last\"; echo $$ > \"" + dir / "ffmpeg.pid" +
                                            "\"; exec sleep 60;; esac\necho \"$@\" > \"$last\"\n";
  fs::permissions(dir / "slow/ffmpeg", fs::perms::owner_all);
  const std::string pid = Quote(dir / "ffmpeg.pid");
  struct Case {
    const char* frames;
    size_t pngs;
  };
  for (const Case& c : {Case{"png", 6}, Case{"none", 0}}) {
    SCOPED_TRACE(c.frames);
    fs::remove(dir / "ffmpeg.pid");
    // Starts vesk in the background and polls up to 600 × 0.1 s for the pid file. It then sends
    // SIGTERM to vesk and reports its exit status, and kills a leftover encoder itself so that
    // none outlives the test.
    const ProgramRun run = RunShellCommand(
        "cd " + Quote(dir.Path()) + " || exit 9\n"
        "PATH=" + Quote(dir / "slow") + ":/usr/bin:/bin " + Quote(kVesk) + " --capture out --mode 16x16 --seconds 0.2"
        " --frames " + c.frames + " > log 2>&1 &\n"
        "v=$!\n"
        "i=0; while [ ! -s " + pid + " ] && [ $i -lt 600 ]; do sleep 0.1; i=$((i+1)); done\n"
        "kill -TERM $v; wait $v; echo \"status $?\"\n"
        "if kill -0 \"$(cat " + pid + ")\" 2>/dev/null; then\n"
        "  echo 'ffmpeg still runs'; kill \"$(cat " + pid + ")\"\n"
        "fi\n"
        "cat log");
    EXPECT_NE(run.output.find("status 1"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("stopped while"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("ffmpeg still runs"), std::string::npos) << run.output;
    for (const char* name : {"video.mp4", "video.mp4.part", "video.mp4.video.part"})
      EXPECT_FALSE(fs::exists(dir / ("out/" + std::string(name)))) << name;
    EXPECT_EQ(CountPngs(dir / "out"), c.pngs);  // frames and WAV were complete before ffmpeg was stopped
    // The WAV is whole: 6 frames of 1470 sample frames of 4 bytes after the 44-byte header.
    EXPECT_EQ(fs::file_size(dir / "out/music.wav"), 44u + 6 * 1470 * 4);
  }
}

TEST_F(CaptureOutput, WhatCannotBeCapturedIsRefusedBeforeRendering) {
  struct Case {
    const char* config;
    const char* arguments;
    const char* message;
  };
  const Case cases[] = {
      {nullptr, "out --mode 16384x16384 --seconds 1", "larger than ffmpeg encodes"},
  };
  for (const Case& c : cases) {
    // A case may bring its own config; the only one here writes none.
    if (c.config) std::ofstream(dir / kConfigFile) << c.config;
    const ProgramRun run = Capture(c.arguments);
    EXPECT_EQ(run.status, 1) << c.arguments;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << c.arguments << "\n" << run.output;
    // 16384x16384 must fail with exit status 1 before a single PNG is written.
    EXPECT_EQ(CountPngs(dir / "out"), 0u) << c.arguments;
  }
}

TEST(CaptureProgressBar, TheTimeLeftFallsSteadilyAfterAFastStart) {
  // 300 frames at 200 fps, then 60 fps to the end: once the fast start is
  // behind the rate's window, the estimate only falls, and tells the truth.
  using Clock = CaptureProgress::Clock;
  constexpr int kTotal = 6000;
  // A temporary file takes the bar's output, so nothing reaches the terminal.
  FILE* sink = std::tmpfile();
  ASSERT_NE(sink, nullptr);
  CaptureProgress progress(sink);
  const Clock::time_point start{};
  progress.Begin(kTotal, start);
  double seconds = 0.0;
  int previous = INT_MAX;
  for (int frames = 1; frames <= kTotal; ++frames) {
    // The first 300 frames take 1/200 s each, 1.5 s in all; every later frame takes 1/60 s.
    seconds += frames <= 300 ? 1.0 / 200 : 1.0 / 60;
    progress.Update(frames, start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds)));
    if (seconds < 12.0) continue;
    const int left = progress.SecondsLeft();
    ASSERT_LE(left, previous) << "at " << seconds << " s";
    // The estimate must be within 1 s of the frames left at 60 fps: at frame 1000 the clock reads
    // 1.5 + 700/60 ≈ 13.2 s, and 5000 / 60 ≈ 83.3 s are left.
    ASSERT_NEAR(left, (kTotal - frames) / 60.0, 1.0) << "at " << seconds << " s";
    previous = left;
  }
  std::fclose(sink);
}
