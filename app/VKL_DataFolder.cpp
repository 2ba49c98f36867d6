/*
 * Picks the folder that holds escena/ and makes it the working directory. An explicit --data
 * folder is checked and either used or refused with status 2. Otherwise the working directory, the
 * program's folder and its parent are tried in that order, and the first holding escena/ wins. If
 * none does, status is 1 and the message names every place tried.
 */
#include "app/VKL_DataFolder.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/VKL_Paths.h"
#include "platform/VKL_Program.h"

namespace fs = std::filesystem;

namespace {
bool HoldsShow(const std::string& folder) {
  // A filesystem error counts as no show.
  std::error_code ignored;
  return fs::is_directory(PathFromUtf8(folder) / "escena", ignored);
}
}  // namespace

int ChooseDataFolder(const std::string& option, const std::string& workingDir, const std::string& programDir,
                     std::string& chosen, std::string& error) {
  if (!option.empty()) {
    std::error_code ignored;
    // Existence and being a folder are tested separately, so the message can tell a missing path
    // from a file.
    if (!fs::exists(PathFromUtf8(option), ignored)) {
      error = "--data " + option + ": no such folder";
      return 2;
    }
    if (!fs::is_directory(PathFromUtf8(option), ignored)) {
      error = "--data " + option + ": not a folder";
      return 2;
    }
    if (!HoldsShow(option)) {
      error = "--data " + option + ": it holds no escena/ folder";
      return 2;
    }
    chosen = option;
    return 0;
  }
  // The working directory, the program's folder, and the folder above it
  // (a release keeps its players in linux/ and windows/ beside escena/).
  std::vector<std::string> places{workingDir};
  if (!programDir.empty()) {
    // Duplicates are dropped, so when the program runs from the working directory, that folder is
    // tested and named only once.
    for (const std::string& place : {programDir, Utf8FromPath(PathFromUtf8(programDir).parent_path())})
      if (std::find(places.begin(), places.end(), place) == places.end()) places.push_back(place);
  }
  for (const std::string& place : places) {
    if (HoldsShow(place)) {
      chosen = place;
      return 0;
    }
  }
  error = "no show to play: no escena/ folder in " + places[0];
  for (size_t i = 1; i < places.size(); ++i) error += " nor in " + places[i];
  error += ". Make the sample show with 'vesk-tool make-show DIR' and play it with 'vesk --data DIR'";
  return 1;
}

int EnterDataFolder(const std::string& option) {
  std::error_code ignored;
  const std::string workingDir = Utf8FromPath(fs::current_path(ignored));
  std::string chosen;
  std::string error;
  if (const int status = ChooseDataFolder(option, workingDir, ProgramFolder(), chosen, error)) {
    std::fprintf(stderr, "vesk: %s\n", error.c_str());
    return status;
  }
  std::error_code changeError;
  // The engine opens its files as relative 'escena/...' paths, so they resolve only after this
  // change.
  fs::current_path(PathFromUtf8(chosen), changeError);
  if (changeError) {
    std::fprintf(stderr, "vesk: can't enter the data folder %s: %s\n", chosen.c_str(), changeError.message().c_str());
    return 1;
  }
  return 0;
}
