#pragma once
// Runs the project's programs from tests and reads files back whole.
#include <string>

struct ProgramRun {
  int status;          // exit status, -1 when the program did not exit normally
  std::string output;  // what it printed on stdout (append 2>&1 for stderr too)
};

// Runs `command` through /bin/sh.
ProgramRun RunShellCommand(const std::string& command);

// `text` as one shell word, whatever spaces or quotes it holds.
std::string ShellQuote(const std::string& text);

// The vesk-tool or vesk program of the build, quoted for a shell command.
std::string BuiltProgram(const std::string& name);

std::string FileBytes(const std::string& path);
