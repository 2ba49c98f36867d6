/*
 * Arguments come from argv unchanged, there is no console to attach, and the program's folder is
 * read from the /proc/self/exe link.
 */
#include "platform/VKL_Program.h"

#include <filesystem>

#include "platform/VKL_Paths.h"

std::vector<std::string> ProgramArguments(int argc, char** argv) { return std::vector<std::string>(argv, argv + argc); }

void UseParentConsole() {}

std::string ProgramFolder() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : Utf8FromPath(program.parent_path());
}
