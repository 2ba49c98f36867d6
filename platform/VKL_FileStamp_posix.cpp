/*
 * Stamps a path with stat: the write time in nanoseconds since the epoch, and the size.
 */
#include "platform/VKL_FileStamp.h"

#include <sys/stat.h>

FileStamp StampOf(const char* path) {
  struct stat info;
  if (stat(path, &info) != 0) return {};
  return {static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
          static_cast<int64_t>(info.st_size)};
}
