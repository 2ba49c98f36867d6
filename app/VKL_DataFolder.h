#pragma once
#include <string>

// The data folder is the one that holds escena/; the engine opens every file
// as "escena/...", relative to the working directory.

// Which folder to use: `option` (--data; empty when not given), else
// `workingDir` if it holds escena/, else `programDir` if it does, else
// `workingDir`. Returns false with a one-line reason in `error` when the
// --data folder does not exist or holds no escena/.
bool ChooseDataFolder(const std::string& option, const std::string& workingDir, const std::string& programDir,
                      std::string& chosen, std::string& error);

// Chooses the data folder for this process and makes it the working
// directory. Prints the reason to stderr and returns false when it cannot.
bool EnterDataFolder(const std::string& option);
