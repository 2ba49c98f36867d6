#pragma once
#include <string>

// The data folder is the one that holds escena/; the engine opens every file
// as "escena/...", relative to the working directory.

// Which folder to use: `option` (--data; empty when not given), else
// `workingDir` if it holds escena/, else `programDir` if it does, else the
// folder above `programDir` if that one does. Returns
// the exit status to end with, 0 when a folder was chosen; otherwise one
// line in `error` says why: 2 for a --data value that is no folder or holds
// no escena/, 1 when none of those holds a show (the line says where it
// looked and how to make the sample show).
int ChooseDataFolder(const std::string& option, const std::string& workingDir, const std::string& programDir,
                     std::string& chosen, std::string& error);

// Chooses the data folder for this process and makes it the working
// directory. Prints the reason to stderr and returns the exit status to end
// with when it cannot; 0 when it did.
int EnterDataFolder(const std::string& option);
