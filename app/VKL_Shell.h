#pragma once
#include "app/VKL_CommandLine.h"
#include "app/VKL_SetupOptions.h"
#include "app/VKL_ShowBuild.h"
#include "engine/VKL_DemoEngine.h"

// The program after its command line: setup dialog (unless the command line
// chose), display window, the show's start-up, the main loop, shutdown.
// Returns the process exit code.
int RunShell(DemoEngine& engine, const CommandLine& line);

// The choices the command line makes instead of the dialog.
SetupOptions OptionsFromCommandLine(const CommandLine& line, int& width, int& height);

// Start-up once the window is open: configuration, the show's build,
// warm-up, the pause on the loading picture, music and timeline. Returns how
// the show was built.
ShowBuild StartShow(DemoEngine& engine, const SetupOptions& options, int width, int height);

// After the main loop: the music stops and the window closes.
void EndShow(DemoEngine& engine);
