#pragma once
#include <string>

// Makes a new folder that only this user can enter, named `prefix` and
// random characters nobody can guess, in the temporary folder (TMPDIR, else
// /tmp; on Windows the user's own temporary folder). Returns its UTF-8
// path; empty when it cannot be made. The caller removes it.
std::string MakePrivateTempFolder(const char* prefix);

// MakePrivateTempFolder, the folder named `prefix`, this process's id, '-'
// and random characters, so that a later run can tell the folders of
// processes that ended without removing theirs (killed, crashed).
std::string MakeProcessTempFolder(const char* prefix);

// Removes the folders MakeProcessTempFolder made with `prefix` whose
// process is gone: only folders of this user, only names of that form,
// never the folder of a process that still runs. Returns how many went.
int RemoveOrphanedTempFolders(const char* prefix);
