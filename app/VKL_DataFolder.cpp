#include "app/VKL_DataFolder.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {
bool HoldsShow(const fs::path& folder) {
  std::error_code ignored;
  return fs::is_directory(folder / "escena", ignored);
}

std::string ProgramDir() {
  std::error_code error;
  const fs::path program = fs::read_symlink("/proc/self/exe", error);
  return error ? std::string() : program.parent_path().string();
}
}  // namespace

bool ChooseDataFolder(const std::string& option, const std::string& workingDir, const std::string& programDir,
                      std::string& chosen, std::string& error) {
  if (!option.empty()) {
    std::error_code ignored;
    if (!fs::is_directory(option, ignored)) {
      error = "--data " + option + ": no such folder";
      return false;
    }
    if (!HoldsShow(option)) {
      error = "--data " + option + ": it holds no escena/ folder";
      return false;
    }
    chosen = option;
    return true;
  }
  chosen = (!HoldsShow(workingDir) && !programDir.empty() && HoldsShow(programDir)) ? programDir : workingDir;
  return true;
}

bool EnterDataFolder(const std::string& option) {
  std::error_code ignored;
  const std::string workingDir = fs::current_path(ignored).string();
  std::string chosen;
  std::string error;
  if (!ChooseDataFolder(option, workingDir, ProgramDir(), chosen, error)) {
    std::fprintf(stderr, "vesk: %s\n", error.c_str());
    return false;
  }
  std::error_code changeError;
  fs::current_path(chosen, changeError);
  if (changeError) {
    std::fprintf(stderr, "vesk: can't enter the data folder %s: %s\n", chosen.c_str(), changeError.message().c_str());
    return false;
  }
  return true;
}
