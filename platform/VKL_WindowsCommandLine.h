#pragma once
#include <string>
#include <vector>

// The command line that a Windows program's C runtime splits back into
// exactly `arguments`: an argument that is empty or holds a space, tab,
// newline or quote is quoted; inside the quotes a quote gets a backslash,
// and the backslashes right before a quote or the closing quote are
// doubled (other backslashes stay single). Windows starts programs with
// one line, not an argument vector.
std::string WindowsCommandLine(const std::vector<std::string>& arguments);
