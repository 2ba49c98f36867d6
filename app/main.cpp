#include "app/VKL_Capture.h"
#include "app/VKL_CommandLine.h"
#include "app/VKL_DataFolder.h"
#include "app/VKL_Shell.h"
#include "engine/VKL_DemoEngine.h"

// The one engine of the program, for the whole life of the process.
static DemoEngine demoEngine;

int main(int argc, char** argv) {
  CommandLine line;
  switch (ParseCommandLine(argc, argv, line)) {
    case ParseResult::Done: return 0;
    case ParseResult::Error: return 2;
    case ParseResult::Run: break;
  }
  if (!CheckCaptureOptions(line)) return 2;
  if (const int status = EnterDataFolder(line.dataDir)) return status;
  if (!line.capture.folder.empty()) return RunCapture(demoEngine, line);
  return RunShell(demoEngine, line);
}
