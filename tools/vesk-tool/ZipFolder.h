#pragma once
// Zip archives of a release, written and read with libzip.
#include <cstddef>
#include <string>

// Writes a new archive `zipPath` holding `folder` under its own name
// (unzipping it gives that folder back), every file and folder with its Unix
// permissions. False with the reason when it cannot; `zipPath` must not exist.
bool ZipFolder(const std::string& folder, const std::string& zipPath, std::string& error);

// The contents of the file `entry` in the archive `zipPath`; false when the
// archive cannot be read or holds no such file of at most `maxBytes`.
bool ReadZipEntry(const std::string& zipPath, const std::string& entry, size_t maxBytes, std::string& contents);
