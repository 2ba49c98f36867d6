#include "app/VKL_DisplayWindow.h"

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

void CloseDisplayWindow() {
  DisplayShowCursor(true);
  DisplayDestroyWindow();
}
