#include "app/VKL_Shell.h"

#include "render/VKL_Renderer.h"

#include <cstdio>

#include "console/VKL_AuthorConsoleView.h"
#include "app/VKL_DisplayWindow.h"
#include "app/VKL_LoadingScreen.h"
#include "app/VKL_MainLoop.h"
#include "app/VKL_SetupDialogView.h"
#include "engine/VKL_Config.h"
#include "platform/VKL_Audio.h"
#include "platform/VKL_Clock.h"
#include "platform/VKL_Display.h"
#include "platform/VKL_EventPump.h"
#include "platform/VKL_Notify.h"

namespace {
// The loading picture stays on screen this long after the build.
constexpr uint32_t kLoadingPauseMs = 2000;

void ClearBuffers() { gfx.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT); }

// Present, clear, present twice, clear, present: both buffers end up cleared.
void ClearBothBuffers() {
  DisplaySwapBuffers();
  ClearBuffers();
  DisplaySwapBuffers();
  DisplaySwapBuffers();
  ClearBuffers();
  DisplaySwapBuffers();
}

// Asks the dialog for the options; false when the user quit it.
bool ChooseOptions(const CommandLine& line, SetupOptions& options, int& width, int& height) {
  if (line.skipDialog) {
    options = OptionsFromCommandLine(line, width, height);
    return true;
  }
  if (RunSetupDialog(options) == 0) return false;
  width = kResolutions[options.resolutionIndex].width;
  height = kResolutions[options.resolutionIndex].height;
  return true;
}

// The show's window as chosen, presenting in step with the display unless
// --novsync. With --desktop the frame keeps its aspect between bars: `width`
// and `height` become the frame's size there and `place` its position.
bool OpenShowWindow(const CommandLine& line, const SetupOptions& options, int& width, int& height,
                    FramePlacement& place) {
  const bool desktop = line.desktop && options.fullScreen;
  if (desktop ? !OpenDesktopWindow(kShowTitle, options.colorBits)
              : !OpenDisplayWindow(kShowTitle, width, height, options.colorBits, options.fullScreen))
    return false;
  if (!DisplaySetVsync(!line.novsync) && !line.novsync && !DisplayIsHeadless())
    std::fprintf(stderr, "vesk: the display driver does not sync to the refresh; frames are drawn unthrottled\n");
  place = {0, 0, width, height};
  if (desktop) {
    int screenWidth = 0;
    int screenHeight = 0;
    DisplayClientSize(&screenWidth, &screenHeight);
    place = FitFrame(width, height, screenWidth, screenHeight);
    width = place.width;
    height = place.height;
    // The loading picture goes where the frames will.
    gfx.Viewport(place.x, place.y, place.width, place.height);
  }
  return true;
}
}  // namespace

SetupOptions OptionsFromCommandLine(const CommandLine& line, int& width, int& height) {
  SetupOptions options;
  options.fullScreen = !line.window;
  options.showLoop = line.loop;
  width = line.width > 0 ? line.width : kResolutions[options.resolutionIndex].width;
  height = line.height > 0 ? line.height : kResolutions[options.resolutionIndex].height;
  return options;
}

ShowBuild StartShow(DemoEngine& engine, const SetupOptions& options, int width, int height) {
  ShowLoadingScreen(width, height);
  const ShowBuild build = BuildShowFromFiles(engine, options, width, height);
  ClockSleep(kLoadingPauseMs);  // the loading picture stays on screen
  ClearBothBuffers();
  StartShowPlayback(engine);
  return build;
}

void EndShow(DemoEngine& engine) {
  engine.StopMusic();
  CloseDisplayWindow();
}

int RunShell(DemoEngine& engine, const CommandLine& line) {
  const bool hasVideo = DisplayVideoInit();
  const bool headless = hasVideo && DisplayIsHeadless();
  if (!hasVideo || (headless && !DisplayHeadlessRequested())) {
    std::fprintf(stderr, "vesk: no display to show the show on; render it to files with --capture DIR\n");
    DisplayVideoQuit();
    return 1;
  }
  if (headless && !line.skipDialog) {
    std::fprintf(stderr,
                 "vesk: no screen for the setup dialog; choose with --mode WxH, --window and --loop, "
                 "or render to files with --capture DIR\n");
    DisplayVideoQuit();
    return 2;
  }
  NotifyUseDialogs(!headless);
  AudioSetOffset(line.audioOffsetMs);
  SetupOptions options;
  int width = 0;
  int height = 0;
  FramePlacement place{};
  if (!ChooseOptions(line, options, width, height)) {
    DisplayVideoQuit();
    return 0;
  }
  // No window (refused full screen answered No, or no GL): the show never ran.
  if (!OpenShowWindow(line, options, width, height, place)) {
    DisplayVideoQuit();
    return 1;
  }
  ShowBuild build = StartShow(engine, options, width, height);
  engine.renderTarget.SetPlacement(place.x, place.y);
  build.placeX = place.x;
  build.placeY = place.y;
  if (headless) std::fprintf(stderr, "vesk: playing headless, nothing is shown; Ctrl+C ends the show\n");
  WindowInput input;
  MainLoop loop;
  loop.engine = &engine;
  loop.input = &input;
  if (line.author || engine.keyboardRecording)
    RunMainLoopWithConsole(loop, build);
  else
    RunMainLoop(loop);
  EndShow(engine);
  DisplayVideoQuit();
  return 0;
}
