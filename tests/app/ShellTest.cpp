#include "app/VKL_Shell.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/VKL_DisplayWindow.h"
#include "platform/VKL_Clock.h"
#include "platform/VKL_Display.h"
#include "support/ScratchDir.h"


namespace {
const char* const kHeadlessLine = "vesk: playing headless";

CommandLine WindowedLine() {
  CommandLine line;
  line.skipDialog = true;
  line.window = true;
  line.width = 320;
  line.height = 200;
  return line;
}

TEST(Shell, CommandLineChoicesReplaceTheDialog) {
  CommandLine line;
  line.skipDialog = true;
  line.loop = true;
  int width = 0;
  int height = 0;
  SetupOptions options = OptionsFromCommandLine(line, width, height);
  EXPECT_EQ(width, 640);  // the dialog's default
  EXPECT_EQ(height, 480);
  EXPECT_TRUE(options.fullScreen);
  EXPECT_TRUE(options.showLoop);
  EXPECT_EQ(options.colorBits, 32);
  EXPECT_TRUE(options.detailMaps);
  line = WindowedLine();
  options = OptionsFromCommandLine(line, width, height);
  EXPECT_EQ(width, 320);
  EXPECT_EQ(height, 200);
  EXPECT_FALSE(options.fullScreen);
  EXPECT_FALSE(options.showLoop);
}

// The shell run in this process on the headless display, with the events
// that end it already waiting. The clock is virtual so the loading pause
// takes no time.
class ShellRun : public testing::Test {
 protected:
  void SetUp() override {
    scratch.EnterIt();  // an empty data folder
    ASSERT_TRUE(DisplayVideoInit());
    ClockUseVirtual(1000000);
  }
  void TearDown() override { ClockUseReal(); }

  int Run(const std::vector<SDL_Event>& events, const CommandLine& line = WindowedLine()) {
    for (SDL_Event event : events) SDL_PushEvent(&event);
    testing::internal::CaptureStderr();
    const int code = RunShell(*engine, line);
    err = testing::internal::GetCapturedStderr();
    return code;
  }

  ScratchDir scratch;
  std::unique_ptr<DemoEngine> engine = std::make_unique<DemoEngine>();
  std::string err;
};

SDL_Event KeyDown(SDL_Keycode key) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.keysym.sym = key;
  return event;
}

SDL_Event WindowClose() {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = SDL_WINDOWEVENT_CLOSE;
  return event;
}

TEST_F(ShellRun, StartsTheShowAndEndsCleanlyOnEscape) {
  engine->currentScene = 5;
  EXPECT_EQ(Run({KeyDown(SDLK_a), KeyDown(SDLK_ESCAPE)}), 0);
  EXPECT_NE(err.find(kHeadlessLine), std::string::npos);
  EXPECT_EQ(engine->updateRate, 30);    // the show was built
  EXPECT_EQ(engine->currentScene, 0);   // and set to its first scene
  EXPECT_FALSE(DisplayHasWindow());
  EXPECT_GE(ClockTicks(), 1000000u + 2000u);  // the pause on the loading picture
}

TEST_F(ShellRun, EndsCleanlyWhenTheWindowIsClosed) {
  EXPECT_EQ(Run({WindowClose()}), 0);
  EXPECT_FALSE(DisplayHasWindow());
}

TEST_F(ShellRun, DesktopFillsTheScreenAndPutsTheFrameBetweenBars) {
  SDL_DisplayMode desktop;
  ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
  CommandLine line;
  line.skipDialog = true;
  line.desktop = true;
  line.width = desktop.w;  // a frame of another shape than the screen's
  line.height = desktop.w * 9 / 16;
  EXPECT_EQ(Run({KeyDown(SDLK_ESCAPE)}, line), 0);
  EXPECT_EQ(err.find("Not Supported"), std::string::npos) << err;  // no mode change to refuse
  const FramePlacement place = FitFrame(line.width, line.height, desktop.w, desktop.h);
  ASSERT_GT(place.y, 0);
  EXPECT_EQ(engine->renderTarget.placeX, place.x);
  EXPECT_EQ(engine->renderTarget.placeY, place.y);
  EXPECT_EQ(engine->renderTarget.viewWidth, place.width);
  EXPECT_EQ(engine->renderTarget.viewHeight, place.height);
}

// The real program, run headless as a user would.
struct Outcome {
  int status = -1;  // exit status, or -1 when it did not exit normally
  std::string err;
};

// Runs in a scratch folder holding an empty escena/ (every show file
// missing) unless `showFolder` is false.
Outcome RunVesk(const std::vector<std::string>& args, const char* videoDriver, int signalAfterStart = 0,
                bool showFolder = true) {
  const ScratchDir workDir;
  if (showFolder) std::filesystem::create_directory(workDir / "escena");
  // Everything the child needs is made before fork: it only redirects and execs.
  std::vector<std::string> envStrings{std::string("SDL_VIDEODRIVER=") + videoDriver, "SDL_AUDIODRIVER=dummy"};
  for (char** entry = environ; *entry; ++entry)
    if (std::strncmp(*entry, "SDL_", 4) != 0) envStrings.push_back(*entry);
  std::vector<char*> envp;
  for (std::string& entry : envStrings) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::string program = VESK_BINARY_DIR "/vesk";
  std::vector<std::string> argStrings = args;
  std::vector<char*> argv{program.data()};
  for (std::string& arg : argStrings) argv.push_back(arg.data());
  argv.push_back(nullptr);
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    const int devNull = open("/dev/null", O_WRONLY);
    dup2(devNull, STDOUT_FILENO);
    dup2(pipeFds[1], STDERR_FILENO);
    close(pipeFds[0]);
    if (chdir(workDir.Path().c_str()) != 0) _exit(127);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  close(pipeFds[1]);
  Outcome outcome;
  bool signalled = false;
  char buffer[256];
  pollfd readable{pipeFds[0], POLLIN, 0};
  while (poll(&readable, 1, 30000) > 0) {  // a hung program fails the test instead of hanging it
    const ssize_t got = read(pipeFds[0], buffer, sizeof buffer);
    if (got <= 0) break;
    outcome.err.append(buffer, static_cast<size_t>(got));
    if (signalAfterStart && !signalled && outcome.err.find(kHeadlessLine) != std::string::npos) {
      kill(child, signalAfterStart);
      signalled = true;
    }
  }
  close(pipeFds[0]);
  kill(child, SIGKILL);  // no-op when it has ended
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFEXITED(status)) outcome.status = WEXITSTATUS(status);
  return outcome;
}

TEST(VeskProgram, RunsHeadlessUntilAskedToStop) {
  for (int signal : {SIGINT, SIGTERM}) {
    const Outcome outcome = RunVesk({"--mode", "640x480", "--window"}, "offscreen", signal);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_NE(outcome.err.find(kHeadlessLine), std::string::npos);
  }
}

TEST(VeskProgram, AnswersOptionsAndRefusesBadOnes) {
  EXPECT_EQ(RunVesk({"--help"}, "offscreen").status, 0);
  EXPECT_EQ(RunVesk({"--version"}, "offscreen").status, 0);
  const Outcome bad = RunVesk({"--frobnicate"}, "offscreen");
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.err, "vesk: unknown option '--frobnicate' (see vesk --help)\n");
  EXPECT_EQ(RunVesk({"--data", "no-such-folder"}, "offscreen").status, 2);
  // Headless there is nobody to answer the dialog.
  const Outcome dialog = RunVesk({}, "offscreen");
  EXPECT_EQ(dialog.status, 2);
  EXPECT_NE(dialog.err.find("--capture"), std::string::npos);
  // A refused full-screen mode with nobody to answer closes the program:
  // the show did not run, so the status says so.
  const Outcome fullScreen = RunVesk({"--mode", "800x600"}, "offscreen");
  EXPECT_EQ(fullScreen.status, 1);
  EXPECT_NE(fullScreen.err.find("Program Will Now Close."), std::string::npos);
  // SDL's dummy driver has no OpenGL: the window cannot be made.
  const Outcome noGL = RunVesk({"--mode", "320x200", "--window"}, "dummy");
  EXPECT_EQ(noGL.status, 1);
  EXPECT_EQ(noGL.err, "ERROR: Window Creation Error.\n");
}

// Started where there is no show at all: one line says where it looked and
// how to make the sample show, instead of a notice for every file.
TEST(VeskProgram, WithoutAShowSaysOnceWhereItLookedAndExits1) {
  if (std::filesystem::exists(VESK_BINARY_DIR "/escena")) GTEST_SKIP() << "a show lies beside the program";
  const Outcome outcome = RunVesk({"--mode", "640x480", "--window"}, "offscreen", 0, false);
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
  EXPECT_EQ(outcome.err.rfind("vesk: no show to play: no escena/ folder in ", 0), 0u) << outcome.err;
  EXPECT_NE(outcome.err.find(" nor in " VESK_BINARY_DIR), std::string::npos) << outcome.err;
  EXPECT_NE(outcome.err.find("'vesk-tool make-show DIR'"), std::string::npos) << outcome.err;
}

// Every show file missing: each notice names its file, and nothing that
// only follows from a missing scene (its particle systems) is said.
TEST(VeskProgram, MissingFilesAreNamedAndReportedOnce) {
  const Outcome outcome = RunVesk({"--mode", "64x48", "--window"}, "offscreen", SIGTERM);
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  for (const char* line : {"V2D Loading ERROR: V2D Scene File Not Founde. (escena/load.v2d: No such file",
                           "Config Loading ERROR: Config.ini can't be read",
                           "V3D Loading ERROR: V3D Scene File Not Founde. (escena/vesk.v3d: No such file",
                           "V3D Loading ERROR: Glow Picture File Can't Be Read. (escena/raw.dat: No such file",
                           "(escena/raw2.dat: No such file"}) {
    EXPECT_NE(outcome.err.find(line), std::string::npos) << line << "\n" << outcome.err;
  }
  EXPECT_EQ(outcome.err.find("emits from light"), std::string::npos) << outcome.err;
  size_t glow = 0;
  for (size_t at = outcome.err.find("(escena/raw.dat:"); at != std::string::npos;
       at = outcome.err.find("(escena/raw.dat:", at + 1))
    ++glow;
  EXPECT_EQ(glow, 1u) << outcome.err;
}
}  // namespace
