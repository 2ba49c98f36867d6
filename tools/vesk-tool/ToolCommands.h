#pragma once
// vesk-tool subcommands. Each takes the arguments after its name and returns
// the process exit status (0 success, 1 failure, 2 bad usage).
#include <cstdlib>
#include <string>
#include <vector>

using Args = std::vector<std::string>;

struct ToolCommand {
  const char* name;
  const char* usage;
  int (*run)(const Args& args);
};

// A decimal number from `low` to `high` (whole text); false otherwise.
inline bool ParseNumberIn(const std::string& text, double low, double high, double* value) {
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (text.empty() || *end != '\0' || !(v >= low && v <= high)) return false;
  *value = v;
  return true;
}

int RunShowReport(const Args& args);
int RunTimeline(const Args& args);
int RunV2dInfo(const Args& args);
int RunConfigInfo(const Args& args);
int RunMarksDump(const Args& args);
int RunMarksBuild(const Args& args);
int RunSceneInfo(const Args& args);
int RunRender(const Args& args);
int RunMakeShow(const Args& args);
int RunImport(const Args& args);
int RunImportWorker(const Args& args);  // the import itself, in the child process RunImport starts
int RunV2dBuild(const Args& args);
int RunMusic(const Args& args);
int RunRelease(const Args& args);
int RunJoin(const Args& args);
int RunWeb(const Args& args);
