// Programs started through the platform layer, as the capture runs ffmpeg:
// fed through a pipe, waited for, stopped and killed, found on PATH.
#include "platform/VKL_ChildProcess.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include "platform/VKL_WindowsCommandLine.h"
#include "support/RunProgram.h"
#include "support/ScopedVariable.h"

namespace fs = std::filesystem;

namespace {
bool Never() { return false; }
// A stop requested once the script has said it is ready (its traps set).
bool OnceReady() { return fs::exists("ready"); }

std::vector<std::string> Shell(const std::string& script) { return {"/bin/sh", "-c", script}; }
}  // namespace

// More than the pipe holds, so the writes wait for the program to read.
TEST(ChildProcess, FeedsTheInputAndGivesTheExitStatus) {
  std::vector<uint8_t> bytes(3 << 20);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + i / 251);
  ChildProcess child;
  std::string error;
  ASSERT_TRUE(child.Start(Shell("cat > received; exit 7"), true, error)) << error;
  EXPECT_EQ(child.WriteInput(bytes.data(), bytes.size()), 0);
  child.CloseInput();
  int status = -1;
  std::string why;
  EXPECT_EQ(child.Wait(Never, status, why), ChildEnd::Exited);
  EXPECT_EQ(status, 7);
  EXPECT_FALSE(child.Running());
  EXPECT_TRUE(FileBytes("received") == std::string(bytes.begin(), bytes.end()));
}

TEST(ChildProcess, TellsHowAProgramEnded) {
  const struct {
    const char* script;
    bool (*stop)();
    ChildEnd end;
  } cases[] = {
      {"exit 0", Never, ChildEnd::Exited},
      {"kill -KILL $$", Never, ChildEnd::Killed},
      {"touch ready; exec sleep 30", OnceReady, ChildEnd::Stopped},
      // Deaf to the request to terminate: killed after the grace period.
      {"trap '' TERM; touch ready; while :; do sleep 0.1; done", OnceReady, ChildEnd::Stopped},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    fs::remove("ready");
    ChildProcess child;
    std::string error;
    ASSERT_TRUE(child.Start(Shell(c.script), false, error)) << error;
    int status = -1;
    std::string why;
    EXPECT_EQ(child.Wait(c.stop, status, why), c.end);
    if (c.end == ChildEnd::Exited) {
      EXPECT_EQ(status, 0);
    }
  }
}

TEST(ChildProcess, AProgramThatCannotStartIsNamedWithTheReason) {
  ChildProcess child;
  std::string error;
  EXPECT_FALSE(child.Start({"/no-such-folder/ffmpeg", "-y"}, true, error));
  EXPECT_EQ(error, "cannot run /no-such-folder/ffmpeg: No such file or directory");
  EXPECT_FALSE(child.Running());
}

// The capture kills ffmpeg from the main thread while the writer thread
// may wait on the full pipe: the write must fail, not hang or end us.
TEST(ChildProcess, KillEndsAWriteBlockedOnTheFullPipe) {
  ChildProcess child;
  std::string error;
  ASSERT_TRUE(child.Start(Shell("exec sleep 30"), true, error)) << error;
  auto written = std::async(std::launch::async, [&child] {
    FailWritesToClosedPipes();
    std::vector<uint8_t> frame(8 << 20);
    return child.WriteInput(frame.data(), frame.size());
  });
  EXPECT_EQ(written.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);  // blocked
  child.Kill();
  EXPECT_EQ(written.get(), EPIPE);
  int status = -1;
  std::string why;
  EXPECT_EQ(child.Wait(Never, status, why), ChildEnd::Killed);
  EXPECT_EQ(why, "Killed") << "the signal that ended it";
}

// Each test runs in a scratch working directory of its own.
TEST(ChildProcess, FindOnPathTakesAnEmptyEntryForTheWorkingDirectory) {
  std::ofstream("vesk-probe") << "#!/bin/sh\n";
  std::ofstream("vesk-plain") << "not a program\n";
  fs::permissions("vesk-probe", fs::perms::owner_all);
  fs::create_directory("bin");
  std::ofstream("bin/vesk-probe") << "#!/bin/sh\n";
  fs::permissions("bin/vesk-probe", fs::perms::owner_all);
  const std::string bin = fs::absolute("bin").string();
  const struct {
    std::string path;
    const char* name;
    std::string found;
  } cases[] = {
      {"/no-such-folder::/usr/bin", "vesk-probe", "./vesk-probe"},
      {"/no-such-folder:", "vesk-probe", "./vesk-probe"},
      {":/no-such-folder", "vesk-probe", "./vesk-probe"},
      {bin + "::", "vesk-probe", bin + "/vesk-probe"},
      {"/no-such-folder", "vesk-probe", ""},
      {"/no-such-folder::", "vesk-plain", ""},  // not executable
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const ScopedVariable path("PATH", c.path);
    EXPECT_EQ(FindOnPath(c.name), c.found);
  }
}

// Windows starts a program with one command line, which its C runtime
// splits again: quotes and the backslashes before them must survive.
TEST(ChildProcess, TheWindowsCommandLineSplitsBackIntoTheArguments) {
  const struct {
    std::vector<std::string> arguments;
    const char* line;
  } cases[] = {
      {{"C:\\ffmpeg\\ffmpeg.exe", "-y", "pipe:0"}, R"(C:\ffmpeg\ffmpeg.exe -y pipe:0)"},
      {{"C:\\Program Files\\ffmpeg.exe", ""}, R"("C:\Program Files\ffmpeg.exe" "")"},
      {{"my out\\video.mp4"}, R"("my out\video.mp4")"},
      {{"C:\\my out\\"}, R"("C:\my out\\")"},
      {{"say \"hi\""}, R"("say \"hi\"")"},
      {{"a\\\"b"}, R"("a\\\"b")"},
      {{"a\\\\b c"}, R"("a\\b c")"},
      {{"tab\there"}, "\"tab\there\""},
      {{"pad=16:16", "x\\y"}, R"(pad=16:16 x\y)"},
  };
  for (const auto& c : cases) EXPECT_EQ(WindowsCommandLine(c.arguments), c.line);
}
