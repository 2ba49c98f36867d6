#pragma once

// A small borderless window, centred and in front, whose content is drawn
// with Dear ImGui by the caller: `drawFrame` is called once per frame
// between ImGui::NewFrame and ImGui::Render, and returns false to close the
// window. The window is gone again when this returns.
enum class DialogEnd {
  Finished,  // drawFrame returned false
  Closed,    // the user closed the window (or asked the program to quit)
  Failed,    // no window could be opened (the reason is on stderr)
};
DialogEnd RunDialogWindow(const char* title, int width, int height, bool (*drawFrame)(void* user), void* user);
