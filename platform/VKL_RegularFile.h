#pragma once
#include <cstdio>

// Why a file was not opened, in words for a notice ("is a folder, not a
// file"); `missing` is set when nothing exists at the path.
struct FileRefusal {
  bool missing = false;
  char text[160] = {};
};

// The one way the engine and its tools open a file they read: only a
// regular file of at most maxBytes is opened ("rb"). A folder, a device, a
// pipe or a file larger than its format can need is refused with the reason
// in `refusal` (may be null). Opening never blocks, not even on a pipe that
// no one writes to.
FILE* OpenRegularFile(const char* path, long long maxBytes, FileRefusal* refusal);

// While a folder is set, OpenRegularFile looks up relative paths under it
// instead of the working directory (the author's console builds the show
// from its own copies of the show's files). Null: the working directory.
void ReadRelativePathsFrom(const char* folder);
