#pragma once
#include <string>

// Makes a new folder that only this user can enter, named `prefix` and
// random characters nobody can guess, in the temporary folder (TMPDIR, else
// /tmp; on Windows the user's own temporary folder). Returns its UTF-8
// path; empty when it cannot be made. The caller removes it.
std::string MakePrivateTempFolder(const char* prefix);
