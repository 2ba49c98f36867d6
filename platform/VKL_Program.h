#pragma once
#include <string>
#include <vector>

// The program's own arguments as UTF-8, argv[0] first. On Windows main's
// argv is in the ANSI code page, which cannot hold every file name: they
// are read again from the wide command line.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// The Windows player is a window program, so that starting it from the
// desktop opens no console; started from a console it writes its messages
// to that console when its output is not redirected already. Nothing to do
// on POSIX.
void UseParentConsole();

// The folder the running program's file is in; empty when unknown.
std::string ProgramFolder();
