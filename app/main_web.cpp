// The player in a browser page. The page has downloaded the show's files
// into the virtual file system before this runs, and passes its options as
// a command line (--mode, --loop, --start). A page cannot block, so the
// start-up runs as steps of the browser's frame loop: the loading picture,
// the show's build, the wait for the music's decoding, the minimum time on
// the loading picture and the viewer's start (sound needs a gesture), then
// one loop turn with a drawn frame per browser frame.
//
// With the page's test option the show runs on the virtual clock and
// virtual audio as a frame-exact capture does, and the page asks for frames
// of a capture's grid (vesk_test_frame) instead of playing.
#include <emscripten/emscripten.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "capture/VKL_CaptureSteps.h"
#include "app/VKL_CommandLine.h"
#include "app/VKL_DisplayWindow.h"
#include "app/VKL_LoadingScreen.h"
#include "app/VKL_MainLoop.h"
#include "app/VKL_ShowBuild.h"
#include "engine/VKL_Config.h"
#include "engine/VKL_DemoEngine.h"
#include "platform/VKL_Audio.h"
#include "platform/VKL_AudioPrepare.h"
#include "platform/VKL_Clock.h"
#include "platform/VKL_Display.h"
#include "platform/VKL_Notify.h"
#include "render/VKL_Renderer.h"

namespace {
// The loading picture stays on screen this long after the build.
constexpr uint32_t kLoadingPauseMs = 2000;

enum class Stage { Loading, Building, Waiting, Started, Playing, Ended };

struct WebShow {
  Stage stage = Stage::Loading;
  bool test = false;
  CommandLine line;
  SetupOptions options;
  int width = 0;
  int height = 0;
  uint32_t builtAt = 0;
  bool startAsked = false;
  WindowInput input;
  MainLoop loop;
  bool presented = false;
  bool shownFirstFrame = false;
  // Test mode: the capture grid and the pixels of the last frame asked for.
  std::unique_ptr<CaptureSteps> steps;
  uint64_t nextFrame = 0;
  int stepsFps = 0;
  bool grabNext = false;
  std::vector<uint8_t> pixels;
};

DemoEngine demoEngine;
WebShow show;

EM_JS(void, vesk_page_stage, (const char* name), {
  if (Module.veskStage) Module.veskStage(UTF8ToString(name));
});
EM_JS(bool, vesk_page_test_mode, (), { return !!Module.veskTest; });

void AfterPresent(void* user) { static_cast<WebShow*>(user)->presented = true; }

// The frame as the viewer sees it, top row first (test mode).
void GrabFrame(void* user) {
  WebShow& s = *static_cast<WebShow*>(user);
  if (!s.grabNext) return;
  s.grabNext = false;
  const size_t row = static_cast<size_t>(s.width) * 4;
  std::vector<uint8_t> bottomUp(row * s.height);
  gfx.PixelStorei(GL_PACK_ALIGNMENT, 1);
  gfx.ReadPixels(0, 0, s.width, s.height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  s.pixels.resize(bottomUp.size());
  for (int y = 0; y < s.height; ++y) std::copy_n(&bottomUp[row * (s.height - 1 - y)], row, &s.pixels[row * y]);
}

// Music and marks to `seconds`, as a seek does; the actions due on the way
// fire at the next turn.
void SeekToStart(DemoEngine& engine, double seconds) {
  SoundSys& sound = engine.soundSys;
  if (sound.IsOpen() && seconds >= sound.LengthSeconds()) {
    char text[160];
    std::snprintf(text, sizeof text,
                  "The start %.3f s lies beyond the end of the music (%.3f s); the show starts at its beginning.",
                  seconds, sound.LengthSeconds());
    Notify("vesk", text, NotifyKind::Information);
    return;
  }
  const uint32_t bytes = sound.SecondsToBytes(static_cast<float>(seconds));
  engine.marks.SeekTo(bytes);
  sound.SetPositionBytes(bytes);
}

// The page shows what the build's warm-up drew last: the loading picture
// goes over it again, in a context of its own, so that no state the
// warm-up left changes it.
void RedrawLoadingScreen(const WebShow& s) {
  const DisplayGLContext context = DisplayCreateSharedContext();
  if (!context || !DisplayMakeCurrent(context)) return;
  gfx.Enable(GL_TEXTURE_2D);  // as the loading layer's set-up left the window's context
  gfx.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  DrawLoadingScreen(s.width, s.height);
  DisplayMakeWindowCurrent();
  DisplayDeleteContext(context);
}

void StartPlaying(WebShow& s) {
  gfx.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  StartShowPlayback(demoEngine);
  if (s.line.capture.startGiven && !s.test) SeekToStart(demoEngine, s.line.capture.startSeconds);
  s.loop.engine = &demoEngine;
  s.loop.input = &s.input;
  s.loop.recordKeys = false;  // no authoring in the browser
  s.loop.afterPresent = AfterPresent;
  s.loop.afterPresentUser = &s;
  s.loop.frameReady = GrabFrame;
  s.loop.frameReadyUser = &s;
  BeginMainLoop(s.loop);
  s.stage = Stage::Playing;
  if (s.test) vesk_page_stage("test");
}

void EndPlaying(WebShow& s) {
  demoEngine.StopMusic();
  s.stage = Stage::Ended;
  emscripten_cancel_main_loop();
  vesk_page_stage("ended");
}

// Turns of the main loop until one has presented a frame; the page hears
// of the first.
void PlayFrame(WebShow& s) {
  s.presented = false;
  while (!s.presented) {
    if (!RunLoopTurn(s.loop)) {
      EndPlaying(s);
      return;
    }
    if (!s.input.windowActive) return;  // a hidden page draws nothing
  }
  if (!s.shownFirstFrame) vesk_page_stage("playing");
  s.shownFirstFrame = true;
}

bool MusicDecoded(WebShow& s) {
  if (!demoEngine.useMusic) return true;
  const char* why = "";
  switch (AudioPrepared(&why)) {
    case AudioPrepareState::Decoding: return false;
    case AudioPrepareState::Ready: return true;
    case AudioPrepareState::Failed: break;
  }
  if (!s.test) Notify("vesk", (std::string("The music cannot be played: ") + why).c_str(), NotifyKind::Exclamation);
  return true;
}

void Frame() {
  WebShow& s = show;
  switch (s.stage) {
    case Stage::Loading:
      ShowLoadingScreen(s.width, s.height);
      s.stage = Stage::Building;
      vesk_page_stage("building");
      return;
    case Stage::Building:
      BuildShowFromFiles(demoEngine, s.options, s.width, s.height);
      if (demoEngine.useMusic) AudioPrepare(demoEngine.musicFile, kMusicDataOffset);
      ClockSleep(kLoadingPauseMs);  // virtual clock: as a capture
      if (!s.test) RedrawLoadingScreen(s);
      s.builtAt = ClockTicks();
      s.stage = Stage::Waiting;
      vesk_page_stage("built");
      return;
    case Stage::Waiting:
      if (!MusicDecoded(s)) return;
      if (!s.test && ClockTicks() - s.builtAt < kLoadingPauseMs) return;
      s.stage = Stage::Started;
      if (!s.test) vesk_page_stage("ready");
      return;
    case Stage::Started:
      if (s.test || s.startAsked) StartPlaying(s);
      return;
    case Stage::Playing:
      if (!s.test) PlayFrame(s);
      return;
    case Stage::Ended: return;
  }
}
}  // namespace

// The page's start button.
extern "C" EMSCRIPTEN_KEEPALIVE void vesk_start() { show.startAsked = true; }

// Test mode: draws the frames of a capture grid at `fps` up to `frame` (in
// increasing order, every frame drawn as a capture draws it) and returns the
// last one's pixels, RGBA with the top row first; null before the show has
// started or for a frame already passed.
extern "C" EMSCRIPTEN_KEEPALIVE const uint8_t* vesk_test_frame(int frame, int fps) {
  WebShow& s = show;
  if (!s.test || s.stage != Stage::Playing || frame < 0 || fps <= 0) return nullptr;
  if (!s.steps) {
    const SoundSys& sound = demoEngine.soundSys;
    s.steps = std::make_unique<CaptureSteps>(s.loop, fps, 1, sound.IsOpen() ? sound.Rate() : 44100,
                                             sound.IsOpen() ? sound.Channels() : 2);
    s.stepsFps = fps;
  }
  if (fps != s.stepsFps || static_cast<uint64_t>(frame) < s.nextFrame) return nullptr;
  for (; s.nextFrame <= static_cast<uint64_t>(frame); ++s.nextFrame) {
    if (!s.steps->Reach(s.nextFrame, nullptr)) return nullptr;
    s.grabNext = s.nextFrame == static_cast<uint64_t>(frame);
    s.presented = false;
    while (!s.presented)
      if (!RunLoopTurn(s.loop)) return nullptr;
  }
  return s.pixels.data();
}

int main(int argc, char** argv) {
  WebShow& s = show;
  if (ParseCommandLine(argc, argv, s.line) != ParseResult::Run) {
    vesk_page_stage("error");
    return 2;
  }
  s.test = vesk_page_test_mode();
  SelectRenderer(RendererKind::kGLES2);
  NotifyUseDialogs(true);
  if (s.test) {
    ClockUseVirtual(0);
    AudioUseVirtual(true);
  }
  s.options.fullScreen = false;
  s.options.showLoop = s.line.loop;
  s.width = s.line.width > 0 ? s.line.width : kResolutions[s.options.resolutionIndex].width;
  s.height = s.line.height > 0 ? s.line.height : kResolutions[s.options.resolutionIndex].height;
  if (!OpenDisplayWindow(kShowTitle, s.width, s.height, s.options.colorBits, false)) {
    vesk_page_stage("error");
    return 1;
  }
  emscripten_set_main_loop(Frame, 0, false);
  return 0;
}
