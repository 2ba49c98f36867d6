#include "app/VKL_MainLoop.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/VKL_Clock.h"
#include "support/HeadlessGL.h"
#include "render/VKL_Renderer.h"

namespace {
constexpr uint32_t kStartTick = 100000;

void PushKey(uint32_t type, SDL_Keycode key) {
  SDL_Event event{};
  event.type = type;
  event.key.keysym.sym = key;
  SDL_PushEvent(&event);
}

void PushWindowEvent(uint8_t what) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = what;
  SDL_PushEvent(&event);
}

class MainLoopTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gl.ok());
    DiscardPendingEvents();
    ClockUseVirtual(kStartTick);
    engine->updateRate = 30;
    loop.engine = engine.get();
    loop.input = &input;
    loop.afterPresent = [](void* user) { ++*static_cast<int*>(user); };
    loop.afterPresentUser = &presents;
    BeginMainLoop(loop);
  }
  void TearDown() override {
    ClockUseReal();
    DiscardPendingEvents();
  }

  // Runs one turn that takes `milliseconds` on the clock; returns whether an
  // update pass ran in it.
  bool Turn(uint32_t milliseconds) {
    const uint64_t before = loop.updatePasses;
    EXPECT_TRUE(RunLoopTurn(loop));
    ClockAdvance(milliseconds);
    EXPECT_LE(loop.updatePasses, before + 1);  // never two in one turn
    return loop.updatePasses != before;
  }

  // Ticks at which update passes began over `turns` turns of `milliseconds`.
  std::vector<uint32_t> UpdateTicks(int turns, uint32_t milliseconds) {
    std::vector<uint32_t> ticks;
    for (int i = 0; i < turns; ++i) {
      const uint32_t now = ClockTicks();
      if (Turn(milliseconds)) ticks.push_back(now);
    }
    return ticks;
  }

  HeadlessGL gl;
  std::unique_ptr<DemoEngine> engine = std::make_unique<DemoEngine>();
  WindowInput input;
  MainLoop loop;
  int presents = 0;
};

// Turns at `fps` on the millisecond clock, as a display or an unthrottled
// machine gives them, for `seconds`; returns the update passes run.
uint64_t PassesAtFrameRate(MainLoop& loop, int fps, int seconds) {
  const uint64_t before = loop.updatePasses;
  const uint32_t start = ClockTicks();
  for (int frame = 0; frame < fps * seconds; ++frame) {
    ClockSetVirtual(start + static_cast<uint32_t>(frame * 1000LL / fps));
    const uint64_t passes = loop.updatePasses;
    EXPECT_TRUE(RunLoopTurn(loop));
    EXPECT_LE(loop.updatePasses, passes + 1);  // never two in one turn
  }
  ClockSetVirtual(start + seconds * 1000);
  return loop.updatePasses - before;
}

TEST_F(MainLoopTest, UpdatePassesFollowShowTimeAtEveryFrameRate) {
  constexpr int kSeconds = 4;
  for (int rate : {25, 30, 35}) {
    for (int fps : {10, 24, 30, 60, 144, 1000}) {
      SCOPED_TRACE(testing::Message() << fps << " fps, rate " << rate);
      engine->updateRate = rate;
      PassesAtFrameRate(loop, fps, 1);  // settle after the rate change
      const uint64_t passes = PassesAtFrameRate(loop, fps, kSeconds);
      if (fps >= rate) {
        EXPECT_NEAR(static_cast<double>(passes), rate * kSeconds, 1.0);  // the show's rate, whatever the display
      } else {
        EXPECT_EQ(passes, static_cast<uint64_t>(fps * kSeconds));  // one pass on every turn, none made up
      }
    }
  }
}

TEST_F(MainLoopTest, ALateTurnRunsOneUpdateAndDoesNotCatchUp) {
  const std::vector<uint32_t> ticks = UpdateTicks(10, 100);
  ASSERT_EQ(ticks.size(), 10u);  // one per 100 ms turn, not three
  for (size_t i = 1; i < ticks.size(); ++i) EXPECT_EQ(ticks[i] - ticks[i - 1], 100u);
  // Back to fast frames: the next update is due 33.3 ms after the last one began.
  EXPECT_TRUE(Turn(33));
  EXPECT_FALSE(Turn(1));
  EXPECT_TRUE(Turn(1));
}

TEST_F(MainLoopTest, ARateChangeTakesEffectAtTheNextComparison) {
  ASSERT_TRUE(Turn(0));  // the first turn updates at once
  engine->updateRate = 10;
  ClockAdvance(50);  // due at 30 per second, not at 10
  EXPECT_FALSE(Turn(0));
  ClockAdvance(50);
  EXPECT_TRUE(Turn(0));
  engine->updateRate = 50;
  ClockAdvance(20);
  EXPECT_TRUE(Turn(0));
  engine->updateRate = 0;  // no updates at all, rather than a division by zero
  ClockAdvance(10000);
  EXPECT_FALSE(Turn(0));
}

TEST_F(MainLoopTest, EscapeEndsTheTurnBeforePresentAndUpdate) {
  ASSERT_TRUE(Turn(5000));  // an update is due again when Escape comes
  const uint64_t passes = loop.updatePasses;
  const uint32_t drawn = loop.framesDrawn;
  PushKey(SDL_KEYDOWN, SDLK_ESCAPE);
  EXPECT_TRUE(RunLoopTurn(loop));  // the key event alone: nothing else happens
  EXPECT_EQ(presents, 1);
  EXPECT_EQ(loop.framesDrawn, drawn);
  EXPECT_FALSE(RunLoopTurn(loop));
  EXPECT_TRUE(loop.quitRequested);
  EXPECT_EQ(loop.framesDrawn, drawn + 1);  // the frame of that turn was drawn...
  EXPECT_EQ(presents, 1);           // ...but not shown
  EXPECT_EQ(loop.updatePasses, passes);
}

TEST_F(MainLoopTest, EscapeIsHonouredWhileMinimised) {
  PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
  PushKey(SDL_KEYDOWN, SDLK_ESCAPE);
  EXPECT_TRUE(RunLoopTurn(loop));
  EXPECT_TRUE(RunLoopTurn(loop));
  EXPECT_FALSE(RunLoopTurn(loop));
  EXPECT_EQ(presents, 0);
  EXPECT_EQ(loop.framesDrawn, 0u);
}

TEST_F(MainLoopTest, WhileMinimisedFramesArePresentedAndUpdatesRunButNothingIsDrawn) {
  PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
  EXPECT_FALSE(Turn(0));  // the event's turn
  EXPECT_FALSE(input.windowActive);
  const std::vector<uint32_t> ticks = UpdateTicks(10, 50);
  EXPECT_EQ(ticks.size(), 10u);
  EXPECT_EQ(presents, 10);
  EXPECT_EQ(loop.framesDrawn, 0u);
  PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
  Turn(0);
  EXPECT_TRUE(input.windowActive);
  Turn(0);
  EXPECT_EQ(loop.framesDrawn, 1u);
}

TEST_F(MainLoopTest, TheRenderPassDrawsOnlyWhileActive) {
  gfx.ClearColor(0, 0, 1, 1);
  const auto drawRed = [] {
    gfx.ClearColor(1, 0, 0, 1);
    gfx.Clear(GL_COLOR_BUFFER_BIT);
    gfx.ClearColor(0, 0, 1, 1);
  };
  // Read the back buffer from the present hook, before the next frame.
  std::vector<uint8_t> seen;
  struct Probe { HeadlessGL* gl; std::vector<uint8_t>* seen; } probe{&gl, &seen};
  loop.afterPresentUser = &probe;
  loop.afterPresent = [](void* user) {
    auto* p = static_cast<Probe*>(user);
    *p->seen = p->gl->ReadPixel(1, 1);
  };
  drawRed();
  Turn(0);
  EXPECT_EQ(seen, (std::vector<uint8_t>{0, 0, 255, 255}));  // the render pass cleared it
  PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
  Turn(0);
  drawRed();
  Turn(0);
  EXPECT_EQ(seen, (std::vector<uint8_t>{255, 0, 0, 255}));  // untouched while minimised
}

TEST_F(MainLoopTest, TitleShowsTheFrameRateOnUpdateTurnsAtMostEveryTwoSeconds) {
  EXPECT_EQ(std::string(loop.title), kShowTitle);
  PushKey(SDL_KEYDOWN, SDLK_a);
  Turn(10);  // an event turn changes nothing
  EXPECT_EQ(std::string(loop.title), kShowTitle);
  std::vector<uint32_t> refreshTicks;
  std::string title = loop.title;
  float lastTitleTime = loop.lastTitleTime;
  for (int i = 0; i < 700; ++i) {  // 10 ms frames for 7 s
    const uint32_t now = ClockTicks();
    const bool updated = Turn(10);
    if (loop.lastTitleTime != lastTitleTime) {
      EXPECT_TRUE(updated);
      refreshTicks.push_back(now);
      lastTitleTime = loop.lastTitleTime;
    }
  }
  ASSERT_GE(refreshTicks.size(), 3u);
  EXPECT_EQ(refreshTicks[0], kStartTick + 10);  // the first update turn refreshes
  for (size_t i = 1; i < refreshTicks.size(); ++i) {
    EXPECT_GE(refreshTicks[i] - refreshTicks[i - 1], 2000u);
    EXPECT_LT(refreshTicks[i] - refreshTicks[i - 1], 2050u);
  }
  EXPECT_EQ(std::string(loop.title), "veskGL 100.00 fps");
}
}  // namespace
