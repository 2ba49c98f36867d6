#pragma once

// The show's window with its current GL context. Full screen changes the
// display mode; a mode the display refuses leads to a Yes/No question
// (continue in a window, or close). The mouse cursor is hidden over the
// window in both modes. Failures are reported with Notify; the window is
// then gone again and false is returned.
bool OpenDisplayWindow(const char* title, int width, int height, int colorBits, bool fullScreen);

// --desktop: the window fills the screen at the desktop's own resolution; no
// mode change, so nothing to refuse. Failures as above.
bool OpenDesktopWindow(const char* title, int colorBits);

// Where a frame of aspect frameWidth : frameHeight goes on a screen of the
// given size: the largest rectangle of that aspect, centred, with bars on
// two sides.
struct FramePlacement {
  int x, y, width, height;
};
FramePlacement FitFrame(int frameWidth, int frameHeight, int screenWidth, int screenHeight);

// Undoes OpenDisplayWindow (display mode, cursor, context, window); safe to
// call with nothing open.
void CloseDisplayWindow();
