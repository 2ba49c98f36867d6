/*
 * Tests opening and closing the SDL OpenGL display window and the arithmetic that fits a frame on
 * the screen. The fixture starts video for each test. TearDown closes any window, resets the
 * unattended answer to no and quits video, so a test may leave a window open. A refused
 * full-screen mode raises a question, answered here without a person through
 * NotifySetUnattendedAnswer. FitFrame needs no window and is checked as plain arithmetic.
 */
#include "app/VKL_DisplayWindow.h"

#include "platform/VKL_GL.h"
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/VKL_Display.h"
#include "platform/VKL_Notify.h"
#include "render/VKL_Renderer.h"

namespace {
class DisplayWindow : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(DisplayVideoInit()); }
  // The window is closed before video shuts down, and the answer is reset so a "yes" cannot leak
  // into the next test.
  void TearDown() override {
    CloseDisplayWindow();
    NotifySetUnattendedAnswer(false);
    DisplayVideoQuit();
  }
};

TEST_F(DisplayWindow, OpensAWindowWithACurrentContextAndNoCursor) {
  ASSERT_TRUE(OpenDisplayWindow("vesk test", 400, 300, 32, false));
  int width = 0;
  int height = 0;
  DisplayClientSize(&width, &height);
  EXPECT_EQ(width, 400);
  EXPECT_EQ(height, 300);
  EXPECT_NE(SDL_GL_GetCurrentContext(), nullptr);
  EXPECT_NE(gfx.GetString(GL_VERSION), nullptr);
  // The cursor is hidden while the window is open and shown again once it closes.
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
  CloseDisplayWindow();
  EXPECT_FALSE(DisplayHasWindow());
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
  CloseDisplayWindow();  // again, with nothing open
}

// The headless display offers no full-screen modes, so every one is refused.
TEST_F(DisplayWindow, ARefusedFullScreenModeAsksWhetherToGoOnInAWindow) {
  ASSERT_FALSE(DisplayModeSupported(640, 480, 32));
  // With the answer set to yes, the question goes to stderr and a window of the requested size
  // opens instead of full screen.
  NotifySetUnattendedAnswer(true);
  testing::internal::CaptureStderr();
  ASSERT_TRUE(OpenDisplayWindow("vesk test", 640, 480, 32, true));
  const std::string yes = testing::internal::GetCapturedStderr();
  EXPECT_NE(yes.find("The Requested Fullscreen Mode Is Not Supported By\nYour Video Card. Use Windowed Mode Instead?"),
            std::string::npos);
  int width = 0;
  int height = 0;
  DisplayClientSize(&width, &height);
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 480);
  CloseDisplayWindow();

  NotifySetUnattendedAnswer(false);
  testing::internal::CaptureStderr();
  // With the answer set to no, opening fails, the closing error is printed and no window is left
  // behind.
  EXPECT_FALSE(OpenDisplayWindow("vesk test", 640, 480, 32, true));
  const std::string no = testing::internal::GetCapturedStderr();
  EXPECT_NE(no.find("ERROR: Program Will Now Close."), std::string::npos);
  EXPECT_FALSE(DisplayHasWindow());
}
TEST_F(DisplayWindow, TheDesktopWindowFillsTheScreenWithoutAskingAnything) {
  SDL_DisplayMode desktop;
  ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
  testing::internal::CaptureStderr();
  ASSERT_TRUE(OpenDesktopWindow("vesk test", 32));
  // The desktop window asks nothing, since stderr stays empty, and takes the desktop mode's size.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  int width = 0;
  int height = 0;
  DisplayClientSize(&width, &height);
  EXPECT_EQ(width, desktop.w);
  EXPECT_EQ(height, desktop.h);
  EXPECT_NE(SDL_GL_GetCurrentContext(), nullptr);
}

// The frame is scaled by the smaller of the width and height ratios and centred. For 640x480 on
// 1920x1080 that is min(3, 2.25) = 2.25, giving 1440x1080 with x = (1920-1440)/2 = 240. For the
// tall case, 333*1080/777 = 462.86 is rounded down to 462, and x = (1920-462)/2 = 729.
TEST(FitFrame, TheFrameKeepsItsAspectCentredBetweenBars) {
  struct Case {
    int frameWidth, frameHeight, screenWidth, screenHeight;
    FramePlacement expected;
  };
  const Case cases[] = {
      {640, 480, 1920, 1080, {240, 0, 1440, 1080}},  // 4:3 on 16:9: bars left and right
      {640, 480, 1280, 1024, {0, 32, 1280, 960}},    // 4:3 on 5:4: bars above and below
      {1280, 720, 1024, 768, {0, 96, 1024, 576}},    // 16:9 on 4:3
      {800, 600, 800, 600, {0, 0, 800, 600}},        // the same shape: no bars
      {333, 777, 1920, 1080, {729, 0, 462, 1080}},   // tall
  };
  for (const Case& c : cases) {
    const FramePlacement p = FitFrame(c.frameWidth, c.frameHeight, c.screenWidth, c.screenHeight);
    EXPECT_EQ(p.x, c.expected.x) << c.frameWidth << "x" << c.frameHeight << " on " << c.screenWidth;
    EXPECT_EQ(p.y, c.expected.y) << c.frameWidth << "x" << c.frameHeight << " on " << c.screenWidth;
    EXPECT_EQ(p.width, c.expected.width) << c.frameWidth << "x" << c.frameHeight << " on " << c.screenWidth;
    EXPECT_EQ(p.height, c.expected.height) << c.frameWidth << "x" << c.frameHeight << " on " << c.screenWidth;
  }
}
}  // namespace
