/*
 * Helpers for running the build's programs through the shell and reading files back. popen
 * captures stdout, and ShellQuote wraps each argument in single quotes so the shell passes it on
 * as one word.
 */
#include "support/RunProgram.h"

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>

ProgramRun RunShellCommand(const std::string& command) {
  ProgramRun run{-1, ""};
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.output.append(buffer, n);
  const int status = pclose(pipe);
  // A program stopped by a signal reports -1 rather than its signal number.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

std::string ShellQuote(const std::string& text) {
  std::string quoted = "'";
  // Each single quote becomes '\'' (close the quote, add an escaped quote, reopen it). For
  // example, it's becomes 'it'\''s'.
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string BuiltProgram(const std::string& name) { return ShellQuote(std::string(VESK_BINARY_DIR) + "/" + name); }

std::string FileBytes(const std::string& path) {
  // A missing file gives an empty string.
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
