#pragma once
#include <vector>

#include "console/VKL_AuthorConsole.h"

// Draws the author's console over the show with Dear ImGui and turns its
// clicks and keys into the console's controls. `waveform` holds the song's
// peak levels (VKL_Waveform).
struct AuthorConsoleView {
  AuthorConsole* console = nullptr;
  std::vector<float> waveform;
  int actionInput = 0;
};

// The main loop's beforePresent hook: counts the frame and, while the
// console is open, draws it (`user` is the AuthorConsoleView).
void DrawAuthorConsole(void* user);

// Runs the main loop with the author's console: F12 opens and closes it over
// the show (built as `build` says). Without an ImGui overlay (no GL window)
// the show runs without it.
void RunMainLoopWithConsole(MainLoop& loop, const ShowBuild& build);
