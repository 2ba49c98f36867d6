#pragma once
// The tools' way to read a whole file into memory, through the same
// regular-file check as the player's loaders.
#include <cstdint>
#include <string>
#include <vector>

// The bytes of `path`, a regular file of at most maxBytes. False with
// "PATH: reason" in `error` (a folder, a pipe, a device, too large, missing,
// unreadable).
bool ReadInputFile(const std::string& path, long long maxBytes, std::vector<uint8_t>& bytes, std::string& error);
