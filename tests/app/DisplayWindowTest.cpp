#include "app/VKL_DisplayWindow.h"

#include <GL/gl.h>
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/VKL_Display.h"
#include "platform/VKL_Notify.h"

namespace {
class DisplayWindow : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(DisplayVideoInit()); }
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
  EXPECT_NE(glGetString(GL_VERSION), nullptr);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
  CloseDisplayWindow();
  EXPECT_FALSE(DisplayHasWindow());
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
  CloseDisplayWindow();  // again, with nothing open
}

// The headless display offers no full-screen modes, so every one is refused.
TEST_F(DisplayWindow, ARefusedFullScreenModeAsksWhetherToGoOnInAWindow) {
  ASSERT_FALSE(DisplayModeSupported(640, 480, 32));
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
  EXPECT_FALSE(OpenDisplayWindow("vesk test", 640, 480, 32, true));
  const std::string no = testing::internal::GetCapturedStderr();
  EXPECT_NE(no.find("ERROR: Program Will Now Close."), std::string::npos);
  EXPECT_FALSE(DisplayHasWindow());
}
}  // namespace
