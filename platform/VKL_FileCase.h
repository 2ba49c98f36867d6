#pragma once
#include <cstddef>

// The show's files were named on a case-insensitive file system, where
// "escena/Actions.bin" and "escena/actions.bin" are one file. This finds the
// file a path means there: the path itself when it exists, else an entry of
// its folder whose name differs only in letter case (the first in name
// order), else the path unchanged. The result is written to `resolved`
// (zero-terminated); false, with `resolved` unusable, when it does not fit.
bool ResolveFileNameCase(const char* path, char* resolved, size_t size);
