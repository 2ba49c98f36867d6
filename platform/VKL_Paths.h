#pragma once
#include <filesystem>
#include <string>

// Paths are UTF-8 strings everywhere above the platform layer. These turn
// them into std::filesystem paths and back without the system's narrow code
// page: on Windows the name reaches the system as UTF-16, on POSIX the
// bytes pass through unchanged (a name that is no valid UTF-8 stays usable).
std::filesystem::path PathFromUtf8(const std::string& path);
std::string Utf8FromPath(const std::filesystem::path& path);
