/*
 * Starts the program: rebuilds argv from ProgramArguments, parses it, checks the capture options,
 * enters the data folder and selects the renderer, then runs a capture when a capture folder is
 * given, otherwise the shell.
 */
#include "capture/VKL_Capture.h"
#include "app/VKL_CommandLine.h"
#include "app/VKL_DataFolder.h"
#include "app/VKL_Shell.h"
#include "engine/VKL_DemoEngine.h"
#include "platform/VKL_Program.h"
#include "render/VKL_Renderer.h"

#include <string>
#include <vector>

// The one engine of the program, for the whole life of the process.
static DemoEngine demoEngine;

int main(int argc, char** argv) {
  UseParentConsole();
  const std::vector<std::string> arguments = ProgramArguments(argc, argv);
  std::vector<const char*> utf8Argv;
  for (const std::string& argument : arguments) utf8Argv.push_back(argument.c_str());
  // A null entry ends the array, as argv does.
  utf8Argv.push_back(nullptr);
  CommandLine line;
  switch (ParseCommandLine(static_cast<int>(arguments.size()), utf8Argv.data(), line)) {
    case ParseResult::Done: return 0;
    case ParseResult::Error: return 2;
    case ParseResult::Run: break;
  }
  if (!CheckCaptureOptions(line)) return 2;
  // A nonzero status ends the program with it.
  if (const int status = EnterDataFolder(line.dataDir)) return status;
  SelectRenderer(line.renderer);
  if (!line.capture.folder.empty()) return RunCapture(demoEngine, line);
  return RunShell(demoEngine, line);
}
