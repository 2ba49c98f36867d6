// vesk-tool release: the folder and the zip a party plays.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "support/RunProgram.h"
#include "support/ScratchDir.h"
#include "support/SuiteShow.h"
#include "tools/AuthorFiles.h"

namespace fs = std::filesystem;

namespace {

const char kWindowsLibraries[] = "SDL2 2.26.5 (SDL2.dll): Zlib\r\n";
const char kWebLibraries[] = "libjpeg-turbo 2.1.5 (vesk.wasm): IJG + BSD-3-Clause\n";

// Every file and folder under `folder`, by its path from there.
std::set<std::string> Listing(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    names.insert(entry.path().lexically_relative(folder).generic_string());
  return names;
}

// The files of two capture folders are the same, byte for byte.
void ExpectSameCapture(const std::string& a, const std::string& b) {
  ASSERT_EQ(Listing(a), Listing(b));
  EXPECT_GE(Listing(a).size(), 2u);  // frames and the WAV
  for (const std::string& name : Listing(a)) EXPECT_EQ(FileBytes(a + "/" + name), FileBytes(b + "/" + name)) << name;
}

class Release : public testing::Test {
 protected:
  static void SetUpTestSuite() { show_.Make(4); }
  static void TearDownTestSuite() { show_.Drop(); }

  // Windows and browser player folders as scripts/build-windows.sh and
  // scripts/build-web.sh leave them.
  void SetUp() override {
    ASSERT_TRUE(show_.Made());
    fs::create_directory(scratch / "windows-player");
    WriteTextFile(scratch / "windows-player/vesk.exe", "MZ: the program");
    WriteTextFile(scratch / "windows-player/SDL2.dll", "MZ: a library");
    WriteTextFile(scratch / "windows-player/libraries.txt", kWindowsLibraries);
    fs::create_directory(scratch / "web-player");
    for (const char* name : {"index.html", "vesk-page.js", "vesk.js", "vesk.wasm"})
      WriteTextFile(scratch / (std::string("web-player/") + name), std::string("the page's ") + name);
    WriteTextFile(scratch / "web-player/libraries.txt", kWebLibraries);
  }

  // The options that name those players.
  std::string Players() {
    return " --windows " + ShellQuote(scratch / "windows-player") + " --web " + ShellQuote(scratch / "web-player");
  }

  // vesk-tool release of the suite's show with those players.
  ProgramRun MakeRelease(const std::string& arguments) {
    return VeskTool("release " + ShellQuote(show_.Path()) + Players() + " " + arguments);
  }

  static inline SuiteShow show_;
  ScratchDir scratch;
};

// Unzipped anywhere, the release's Linux player runs on the libraries it
// carries and finds the show beside its folder: its capture is the build's.
TEST_F(Release, UnzipsIntoAPlayableFolderThatCapturesWhatTheBuildCaptures) {
  const std::string release = scratch / "party demo";
  // The lock file of the author's saves stays behind.
  WriteTextFile(show_.Path() + "/escena/actions.bin.lock", "");
  const ProgramRun made = MakeRelease("-o " + ShellQuote(release));
  fs::remove(show_.Path() + "/escena/actions.bin.lock");
  ASSERT_EQ(made.status, 0) << made.output;
  EXPECT_FALSE(fs::exists(release + "/escena/actions.bin.lock"));
  EXPECT_EQ(FileBytes(release + "/web/show.json").find("actions.bin.lock"), std::string::npos);

  // libraries.txt names every library in lib/ with its version and licence;
  // README.txt lists the libraries of both players.
  const std::string libraries = FileBytes(release + "/linux/libraries.txt");
  EXPECT_TRUE(std::regex_search(libraries, std::regex(R"((^|\n)SDL2 [0-9.]+ \(libSDL2-2\.0\.so\.0\): Zlib\n)")))
      << libraries;
  for (const auto& library : fs::directory_iterator(release + "/linux/lib"))
    EXPECT_NE(libraries.find(" (" + library.path().filename().string() + "): "), std::string::npos) << libraries;
  const std::string readme = FileBytes(release + "/README.txt");
  std::istringstream lines(libraries + kWindowsLibraries + kWebLibraries);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    EXPECT_NE(readme.find("\n  " + line + "\n"), std::string::npos) << line << " in\n" << readme;
  }
  for (const char* says : {"party demo\n==========\n", "Escape ends the show", "--data DIR "})
    EXPECT_NE(readme.find(says), std::string::npos) << says << " in\n" << readme;
  EXPECT_EQ(FileBytes(release + "/windows/vesk.exe"), "MZ: the program");
  // The browser player with the show packed for it.
  EXPECT_EQ(FileBytes(release + "/web/vesk.wasm"), "the page's vesk.wasm");
  EXPECT_NE(FileBytes(release + "/web/show.json").find("\"path\": \"escena/Config.ini\""), std::string::npos);
  EXPECT_TRUE(fs::is_regular_file(release + "/web/show.data"));

  if (RunShellCommand("command -v unzip").status != 0) GTEST_SKIP() << "unzip is not installed";
  const std::string unzipped = scratch / "unzipped";
  fs::create_directory(unzipped);
  const ProgramRun unzip = RunShellCommand("unzip -q " + ShellQuote(release + ".zip") + " -d " + ShellQuote(unzipped));
  ASSERT_EQ(unzip.status, 0) << unzip.output;
  EXPECT_EQ(Listing(unzipped + "/party demo"), Listing(release));

  // Every library in lib/ is the one the program loads (RUNPATH $ORIGIN/lib,
  // and $ORIGIN for the libraries' own needs).
  const std::string player = unzipped + "/party demo/linux";
  EXPECT_TRUE(fs::is_regular_file(player + "/lib/libSDL2-2.0.so.0"));
  const ProgramRun loads = RunShellCommand("LD_TRACE_LOADED_OBJECTS=1 " + ShellQuote(player + "/vesk"));
  for (const auto& library : fs::directory_iterator(player + "/lib")) {
    const std::string name = library.path().filename().string();
    EXPECT_NE(loads.output.find(name + " => " + player + "/lib/" + name), std::string::npos) << loads.output;
  }

  // Started from elsewhere without --data; PATH without ffmpeg: frames and WAV only.
  fs::create_directory(scratch / "elsewhere");
  const auto capture = [&](const std::string& program, const std::string& into) {
    return RunShellCommand("cd " + ShellQuote(scratch / "elsewhere") + " && PATH=/nonexistent " + program +
                           " --capture " + ShellQuote(scratch / into) + " --seconds 1 --fps 4 --mode 160x120 2>&1");
  };
  const ProgramRun fromRelease = capture(ShellQuote(player + "/vesk"), "from-release");
  ASSERT_EQ(fromRelease.status, 0) << fromRelease.output;
  const ProgramRun fromBuild = capture(BuiltProgram("vesk") + " --data " + ShellQuote(show_.Path()), "from-build");
  ASSERT_EQ(fromBuild.status, 0) << fromBuild.output;
  ExpectSameCapture(scratch / "from-release", scratch / "from-build");
}

// A release takes the place of an empty folder, and a second one replaces
// the first whole, folder and zip, leaving no work folder behind.
TEST_F(Release, ReplacesAnEarlierReleaseWhole) {
  const std::string release = scratch / "demo";
  fs::create_directory(release);
  ASSERT_EQ(MakeRelease("-o " + ShellQuote(release)).status, 0);
  WriteTextFile(release + "/escena/left-over.txt", "from before");

  const ProgramRun again = MakeRelease("-o " + ShellQuote(release + "/") + " --title 'The Final Version'");
  ASSERT_EQ(again.status, 0) << again.output;
  EXPECT_FALSE(fs::exists(release + "/escena/left-over.txt"));
  EXPECT_EQ(FileBytes(release + "/README.txt").rfind("The Final Version\n=================\n", 0), 0u);
  if (RunShellCommand("command -v unzip").status == 0) {
    EXPECT_EQ(RunShellCommand("unzip -p " + ShellQuote(release + ".zip") + " demo/README.txt").output,
              FileBytes(release + "/README.txt"));
  }
  const std::set<std::string> expected{"windows-player", "web-player", "demo", "demo.zip"};
  std::set<std::string> present;
  for (const auto& entry : fs::directory_iterator(scratch.Path())) present.insert(entry.path().filename().string());
  EXPECT_EQ(present, expected);
}

// Each refusal says why and changes nothing on disk.
TEST_F(Release, RefusesWithoutChangingAnything) {
  fs::create_directories(scratch / "no-show");
  fs::create_directories(scratch / "someone");
  WriteTextFile(scratch / "someone/notes.txt", "mine");
  WriteTextFile(scratch / "archive.zip", "someone's archive");
  // A pipe in the show would hang the copy: refused by name.
  fs::create_directories(scratch / "piped/escena");
  ASSERT_EQ(RunShellCommand("mkfifo " + ShellQuote(scratch / "piped/escena/pipe")).status, 0);
  const std::string out = " -o " + ShellQuote(scratch / "new");
  const std::string windows = Players();
  const std::string show = ShellQuote(show_.Path()) + windows;
  struct Case {
    std::string arguments;
    int status;
    const char* says;
  } cases[] = {
      {ShellQuote(scratch / "no-show") + windows + out, 1, "holds no escena/ folder"},
      {ShellQuote(show_.Path()) + " --windows " + ShellQuote(scratch / "no-show") + out, 1,
       "bash scripts/build-windows.sh"},
      {show + " --linux " + ShellQuote(scratch / "windows-player") + out, 1, "no Linux player in"},
      {show + " --web " + ShellQuote(scratch / "windows-player") + out, 1, "bash scripts/build-web.sh"},
      {show + " -o " + ShellQuote(scratch / "someone"), 1, "is not a release made by vesk-tool release"},
      {show + " -o " + ShellQuote(scratch / "archive"), 1, "archive.zip exists and is not a release"},
      {show + " -o " + ShellQuote(show_ / "escena/new"), 1, "which it copies"},
      {show, 2, "no release name given"},
      {ShellQuote(scratch / "piped") + windows + out, 1, "escena/pipe: not a regular file or folder"},
  };
  const std::set<std::string> before = Listing(scratch.Path());
  for (const Case& c : cases) {
    const ProgramRun run = VeskTool("release " + c.arguments);
    EXPECT_EQ(run.status, c.status) << c.arguments;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << c.arguments << ": " << run.output;
  }
  EXPECT_FALSE(fs::exists(show_ / "escena/new"));
  EXPECT_EQ(Listing(scratch.Path()), before);
  EXPECT_EQ(FileBytes(scratch / "someone/notes.txt"), "mine");
}

}  // namespace
