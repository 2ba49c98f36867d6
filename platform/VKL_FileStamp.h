#pragma once
#include <cstdint>

// A file's size and the time it was last written, to tell whether it
// changed: two stamps of one path differ once the file was rewritten, even
// within the same second at the same size.
struct FileStamp {
  int64_t modified = 0;  // in the system's own units and epoch: compare only
  int64_t size = -1;     // -1: nothing there (or it cannot be looked at)
  bool operator==(const FileStamp&) const = default;
};

// The stamp of `path` (UTF-8).
FileStamp StampOf(const char* path);
