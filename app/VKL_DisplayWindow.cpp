/*
 * Opens and closes the show's window and GL context through the display layer, reporting failures
 * with Notify. Both open paths run video init, hide the cursor, then create the window and
 * context, make the context current and show the window. A failure after the window step goes
 * through Fail, which undoes the partial work. FitFrame separately computes the letterboxed
 * placement.
 */
#include "app/VKL_DisplayWindow.h"

#include <cstdint>

#include "platform/VKL_Display.h"
#include "platform/VKL_Notify.h"

namespace {
bool Fail(const char* message) {
  CloseDisplayWindow();
  Notify("ERROR", message, NotifyKind::Exclamation);
  return false;
}
}  // namespace

bool OpenDisplayWindow(const char* title, int width, int height, int colorBits, bool fullScreen) {
  if (!DisplayVideoInit()) {
    Notify("ERROR", "Failed To Register The Window Class.", NotifyKind::Exclamation);
    return false;
  }
  // Only full screen changes the display mode, so only it is checked. A Yes answer carries on at
  // the same size in a window.
  if (fullScreen && !DisplayModeSupported(width, height, colorBits)) {
    if (!AskYesNo("Tavro GL",
                  "The Requested Fullscreen Mode Is Not Supported By\nYour Video Card. Use Windowed Mode Instead?")) {
      Notify("ERROR", "Program Will Now Close.", NotifyKind::Stop);
      return false;
    }
    fullScreen = false;
  }
  DisplayShowCursor(false);
  if (!DisplayCreateWindow(title, width, height, fullScreen)) return Fail("Window Creation Error.");
  if (!DisplayCreateContext(colorBits)) return Fail("Can't Create A GL Rendering Context.");
  if (!DisplayMakeWindowCurrent()) return Fail("Can't Activate The GL Rendering Context.");
  DisplayShowWindow();
  return true;
}

bool OpenDesktopWindow(const char* title, int colorBits) {
  if (!DisplayVideoInit()) {
    Notify("ERROR", "Failed To Register The Window Class.", NotifyKind::Exclamation);
    return false;
  }
  DisplayShowCursor(false);
  if (!DisplayCreateDesktopWindow(title)) return Fail("Window Creation Error.");
  if (!DisplayCreateContext(colorBits)) return Fail("Can't Create A GL Rendering Context.");
  if (!DisplayMakeWindowCurrent()) return Fail("Can't Activate The GL Rendering Context.");
  DisplayShowWindow();
  return true;
}

FramePlacement FitFrame(int frameWidth, int frameHeight, int screenWidth, int screenHeight) {
  if (frameWidth <= 0 || frameHeight <= 0) return {0, 0, screenWidth, screenHeight};
  // Full height unless that is too wide for the screen; then full width.
  const int64_t widthAtFullHeight = static_cast<int64_t>(screenHeight) * frameWidth / frameHeight;
  FramePlacement place{0, 0, screenWidth, screenHeight};
  if (widthAtFullHeight <= screenWidth) {
    place.width = static_cast<int>(widthAtFullHeight);
  } else {
    // For 1920x1080 on 1280x1024: full height would be 1820 wide, so height = 1280*1080/1920 = 720
    // and y = 152.
    place.height = static_cast<int>(static_cast<int64_t>(screenWidth) * frameHeight / frameWidth);
  }
  place.x = (screenWidth - place.width) / 2;
  place.y = (screenHeight - place.height) / 2;
  return place;
}

void CloseDisplayWindow() {
  DisplayShowCursor(true);
  DisplayDestroyWindow();
}
