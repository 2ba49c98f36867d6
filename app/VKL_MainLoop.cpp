#include "app/VKL_MainLoop.h"

#include "render/VKL_Renderer.h"

#include <cstdio>
#include <limits>

#include "platform/VKL_Clock.h"
#include "platform/VKL_Display.h"

namespace {
// The title shows a new rate at most every 2000 ms (1.2 units of tick x 0.0006).
constexpr float kTitleTimeScale = 0.0006f;
constexpr float kTitleInterval = 1.2f;
constexpr double kDueSlackMs = 1e-6;

void SetTitle(MainLoop& loop, const char* text) {
  std::snprintf(loop.title, sizeof loop.title, "%s", text);
  DisplaySetTitle(loop.title);
}

// Frames drawn per second since the last refresh.
void RefreshTitle(MainLoop& loop, uint32_t tick) {
  const uint32_t elapsed = tick - loop.rateStartTick;
  const float rate = elapsed > 0 ? loop.framesDrawn * 1000.0f / elapsed : 0.0f;
  char text[sizeof loop.title];
  std::snprintf(text, sizeof text, "veskGL %2.2f fps", rate);
  SetTitle(loop, text);
  loop.rateStartTick = tick;
  loop.framesDrawn = 0;
}
}  // namespace

double NextUpdateDue(const MainLoop& loop) {
  const int rate = loop.engine->updateRate;
  if (rate <= 0) return std::numeric_limits<double>::infinity();  // a stopped show runs no update passes
  if (!loop.updatesStarted) return -std::numeric_limits<double>::infinity();
  return loop.lastUpdateDue + 1000.0 / rate;
}

namespace {
// The end of the music: true when the show is to quit; in loop mode the
// show starts again.
bool EndOfMusic(MainLoop& loop) {
  if (!loop.restartShow) return loop.engine->CheckMusicEnd();
  SoundSys& sound = loop.engine->soundSys;
  const bool quit = sound.PollEnd();
  if (sound.Ended()) loop.restartShow(loop.restartShowUser);
  return quit;
}

// The keys the engine records this frame (while the loop records keys):
// those held, and those pressed since the last frame even when they were
// let go already. Presses while keys are not recorded are passed over.
void RecordKeys(MainLoop& loop) {
  bool keys[kKeyCount];
  const WindowInput& input = *loop.input;
  for (int k = 0; k < kKeyCount; ++k) {
    keys[k] = input.keyDown[k] || input.keyPresses[k] != loop.keyPressesSeen[k];
    loop.keyPressesSeen[k] = input.keyPresses[k];
  }
  if (loop.recordKeys) loop.engine->RecordKeys(keys);
}
}  // namespace

void RunUpdateTurn(MainLoop& loop, double now) {
  const double due = NextUpdateDue(loop);
  const int rate = loop.engine->updateRate;
  // A pass more than a whole period late is not made up: the schedule starts
  // again from this turn. Otherwise the next pass keeps the show's phase. The
  // slack absorbs rounding when a turn is late by exactly one period.
  const bool behind = rate <= 0 || now - due > 1000.0 / rate + kDueSlackMs;
  if (EndOfMusic(loop)) loop.quitRequested = true;
  loop.engine->UpdatePass();
  loop.lastUpdateDue = behind ? now : due;
  loop.updatesStarted = true;
  ++loop.updatePasses;
  const uint32_t tick = ClockTicks();
  const float t = tick * kTitleTimeScale;
  if (t - loop.lastTitleTime > kTitleInterval) {
    loop.lastTitleTime = t;
    RefreshTitle(loop, tick);
  }
}

void BeginMainLoop(MainLoop& loop) {
  gfx.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  loop.rateStartTick = ClockTicks();
  loop.framesDrawn = 0;
  std::snprintf(loop.title, sizeof loop.title, "%s", kShowTitle);  // the window opened with it
}

bool RunLoopTurn(MainLoop& loop) {
  switch (PumpOneEvent(*loop.input)) {
    case PumpResult::Quit: loop.quitRequested = true; return false;
    case PumpResult::Handled: return !loop.quitRequested;
    case PumpResult::None: break;
  }
  DemoEngine& engine = *loop.engine;
  if (loop.input->windowActive) {
    engine.RenderPass();
    if (!loop.showHeld) engine.PlayActions();
    ++loop.framesDrawn;
  }
  // Escape ends the show before the frame is shown or the show moves on.
  if (loop.input->keyDown[kVkEscape]) {
    loop.quitRequested = true;
    return false;
  }
  if (loop.beforePresent) loop.beforePresent(loop.beforePresentUser);
  if (loop.frameReady) loop.frameReady(loop.frameReadyUser);
  if (loop.presentFrames) DisplaySwapBuffers();
  if (loop.afterPresent) loop.afterPresent(loop.afterPresentUser);
  RecordKeys(loop);
  const double now = ClockTicks();
  if (!loop.showHeld && now >= NextUpdateDue(loop)) RunUpdateTurn(loop, now);
  return !loop.quitRequested;
}

void RunMainLoop(MainLoop& loop) {
  BeginMainLoop(loop);
  while (RunLoopTurn(loop)) {
  }
}
