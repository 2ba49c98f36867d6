// The Windows form of the programs the capture starts (ffmpeg.exe): run
// through CreateProcessW with a quoted command line, fed, waited for.
#ifdef _WIN32
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/VKL_ChildProcess.h"

namespace {
// Never asks a wait to stop, so Wait returns only once the program itself has ended.
bool Never() { return false; }

// Builds the command interpreter's path from SystemRoot, and falls back to the usual Windows
// folder when that variable is unset.
std::string CommandPrompt() {
  const char* root = std::getenv("SystemRoot");
  return std::string(root ? root : "C:\\windows") + "\\system32\\cmd.exe";
}
}  // namespace

TEST(ChildProcessWindows, RunsAProgramFedThroughItsInputAndGivesItsExitStatus) {
  ChildProcess child;
  std::string error;
  // cmd /c runs one command and ends with its code, so exit 7 must come back as status 7 even
  // though the command reads none of the input written below.
  ASSERT_TRUE(child.Start({CommandPrompt(), "/c", "exit 7"}, true, error)) << error;
  const std::string text = "some input \"quoted\"\n";
  child.WriteInput(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  child.CloseInput();
  int status = -1;
  std::string why;
  EXPECT_EQ(child.Wait(Never, status, why), ChildEnd::Exited) << why;
  EXPECT_EQ(status, 7);
  EXPECT_FALSE(child.Running());
}

TEST(ChildProcessWindows, AProgramThatCannotStartIsRefusedAndFoundOnPathWithExe) {
  ChildProcess child;
  std::string error;
  // The folder does not exist, so Start must fail with an error that names the path.
  EXPECT_FALSE(child.Start({"C:\\no-such-folder\\ffmpeg.exe", "-version"}, false, error));
  EXPECT_NE(error.find("C:\\no-such-folder\\ffmpeg.exe"), std::string::npos) << error;
  // Only the bare name is given, so finding cmd shows the lookup adds the .exe extension.
  EXPECT_FALSE(FindOnPath("cmd").empty());
  EXPECT_TRUE(FindOnPath("no-such-program-of-vesk").empty());
}
#endif
