#include "app/VKL_MainLoop.h"

#include <GL/gl.h>

#include <cstdio>

#include "platform/VKL_Clock.h"
#include "platform/VKL_Display.h"

namespace {
// The title shows a new rate at most every 2000 ms (1.2 units of tick x 0.0006).
constexpr float kTitleTimeScale = 0.0006f;
constexpr float kTitleInterval = 1.2f;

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

bool UpdateDue(const MainLoop& loop, uint32_t now) {
  const int rate = loop.engine->updateRate;
  if (rate <= 0) return false;  // a stopped show runs no update passes
  return !(1000.0f / rate > static_cast<float>(now) - loop.lastUpdateTick);
}

void RunUpdateTurn(MainLoop& loop, uint32_t now) {
  if (loop.engine->CheckMusicEnd()) loop.quitRequested = true;
  loop.engine->UpdatePass();
  loop.lastUpdateTick = static_cast<float>(now);
  const uint32_t tick = ClockTicks();
  const float t = tick * kTitleTimeScale;
  if (t - loop.lastTitleTime > kTitleInterval) {
    loop.lastTitleTime = t;
    RefreshTitle(loop, tick);
  }
}
}  // namespace

void BeginMainLoop(MainLoop& loop) {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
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
    engine.PlayActions();
    ++loop.framesDrawn;
  }
  // Escape ends the show before the frame is shown or the show moves on.
  if (loop.input->keyDown[kVkEscape]) {
    loop.quitRequested = true;
    return false;
  }
  DisplaySwapBuffers();
  if (loop.afterPresent) loop.afterPresent(loop.afterPresentUser);
  engine.RecordKeys(loop.input->keyDown);
  const uint32_t now = ClockTicks();
  if (UpdateDue(loop, now)) RunUpdateTurn(loop, now);
  return !loop.quitRequested;
}

void RunMainLoop(MainLoop& loop) {
  BeginMainLoop(loop);
  while (RunLoopTurn(loop)) {
  }
}
