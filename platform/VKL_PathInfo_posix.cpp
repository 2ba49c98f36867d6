/*
 * Classifies a path by calling lstat on the name itself, which tells whether it exists and whether
 * it is a link, then stat on what it leads to, which picks folder, special or regular file. Only a
 * regular file gets its device and inode numbers and a target path.
 */
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

#include "platform/VKL_PathInfo.h"

namespace {
PathInfo Of(PathKind kind, int error = 0) {
  PathInfo info;
  info.kind = kind;
  info.error = error;
  return info;
}
}  // namespace

PathInfo InspectPath(const std::string& path) {
  struct stat self, followed;
  if (lstat(path.c_str(), &self) != 0) return errno == ENOENT ? Of(PathKind::Missing) : Of(PathKind::Unknown, errno);
  const bool link = S_ISLNK(self.st_mode);
  // When stat fails on a link, the link leads nowhere usable, so the result is BrokenLink; any
  // other stat failure stays Unknown with its errno.
  if (stat(path.c_str(), &followed) != 0) return Of(link ? PathKind::BrokenLink : PathKind::Unknown, errno);
  if (S_ISDIR(followed.st_mode)) return Of(PathKind::Folder);
  if (!S_ISREG(followed.st_mode)) return Of(PathKind::Special);
  PathInfo info = Of(PathKind::RegularFile);
  info.volume = static_cast<uint64_t>(followed.st_dev);
  info.file = static_cast<uint64_t>(followed.st_ino);
  info.target = path;
  if (link) {
    // For a link, the target becomes the absolute path that realpath resolves.
    char* resolved = realpath(path.c_str(), nullptr);
    if (!resolved) return Of(PathKind::Unknown, errno);
    info.target = resolved;
    std::free(resolved);
  }
  return info;
}
