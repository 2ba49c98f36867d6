#pragma once
#include <string>
#include <vector>

// The program's own arguments as UTF-8, argv[0] first. On Windows main's
// argv is in the ANSI code page, which cannot hold every file name: they
// are read again from the wide command line.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// The folder the running program's file is in; empty when unknown.
std::string ProgramFolder();

// This process's id.
int ProcessId();
