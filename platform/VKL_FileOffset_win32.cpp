/*
 * Uses the Windows runtime's _ftelli64 and _fseeki64 for 64-bit positions.
 */
#include "platform/VKL_FileOffset.h"

int64_t FileTell(FILE* file) { return _ftelli64(file); }

bool FileSeek(FILE* file, int64_t offset, int whence) { return _fseeki64(file, offset, whence) == 0; }
