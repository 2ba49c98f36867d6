#pragma once

// The show's window with its current GL context. Full screen changes the
// display mode; a mode the display refuses leads to a Yes/No question
// (continue in a window, or close). The mouse cursor is hidden over the
// window in both modes. Failures are reported with Notify; the window is
// then gone again and false is returned.
bool OpenDisplayWindow(const char* title, int width, int height, int colorBits, bool fullScreen);

// Undoes OpenDisplayWindow (display mode, cursor, context, window); safe to
// call with nothing open.
void CloseDisplayWindow();
