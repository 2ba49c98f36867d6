#pragma once
#include <cstdint>
#include <string>

// What a UTF-8 path names, its links followed to their end.
enum class PathKind {
  Missing,      // nothing there (its folder may exist or not)
  RegularFile,  // a file, or a link that leads to one
  Folder,
  Special,     // a device, a named pipe or a socket
  BrokenLink,  // a link that leads nowhere or into a loop
  Unknown,     // cannot be looked at (no permission, a file used as a folder)
};

struct PathInfo {
  PathKind kind = PathKind::Missing;
  int error = 0;  // errno of why, for BrokenLink and Unknown
  // A regular file's identity: two paths with equal pairs name the same
  // file, also through links or hard links.
  uint64_t volume = 0, file = 0;
  // A regular file's own path: the path itself, or where its links lead.
  std::string target;
};

// Looks at `path` without opening anything for writing (nor for reading:
// a device or pipe is not opened at all).
PathInfo InspectPath(const std::string& path);
