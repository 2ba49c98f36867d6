/*
 * Opens files for reading, but only after checking on the opened descriptor that it is a regular
 * file within the size limit, so the checks and the read concern the same file. A relative path is
 * joined to the folder kept by ReadRelativePathsFrom. Every refusal closes the descriptor and
 * writes a reason into the optional FileRefusal.
 */
#include "platform/VKL_RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {
std::string relativeRoot;  // empty: the working directory

FILE* Refuse(FileRefusal* refusal, int fd, const char* text) {
  if (fd >= 0) close(fd);
  if (refusal) std::snprintf(refusal->text, sizeof refusal->text, "%s", text);
  return nullptr;
}
}  // namespace

void ReadRelativePathsFrom(const char* folder) { relativeRoot = folder ? folder : ""; }

FILE* OpenRegularFile(const char* path, long long maxBytes, FileRefusal* refusal) {
  // The refusal starts cleared, so neither missing nor text is left over from an earlier call.
  if (refusal) *refusal = FileRefusal();
  const std::string rooted = relativeRoot.empty() || path[0] == '/' ? path : relativeRoot + "/" + path;
  // Non-blocking, so that opening a pipe returns at once; cleared below.
  const int fd = open(rooted.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    if (refusal) refusal->missing = (error == ENOENT);
    return Refuse(refusal, -1, std::strerror(error));
  }
  struct stat info;
  if (fstat(fd, &info) != 0) return Refuse(refusal, fd, std::strerror(errno));
  if (S_ISDIR(info.st_mode)) return Refuse(refusal, fd, "is a folder, not a file");
  if (!S_ISREG(info.st_mode)) return Refuse(refusal, fd, "is not a regular file (a device, pipe or socket)");
  if (info.st_size > maxBytes) {
    char text[160];
    std::snprintf(text, sizeof text, "is %lld bytes, more than the %lld bytes such a file can hold",
                  static_cast<long long>(info.st_size), maxBytes);
    return Refuse(refusal, fd, text);
  }
  // Blocking mode is restored so that reads through the FILE wait for data as usual.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  FILE* file = fdopen(fd, "rb");
  if (!file) return Refuse(refusal, fd, std::strerror(errno));
  return file;
}
