/*
 * Maps the 64-bit offsets onto ftello and fseeko, whose off_t holds the position.
 */
#include "platform/VKL_FileOffset.h"

#include <sys/types.h>

int64_t FileTell(FILE* file) { return ftello(file); }

bool FileSeek(FILE* file, int64_t offset, int whence) { return fseeko(file, static_cast<off_t>(offset), whence) == 0; }
