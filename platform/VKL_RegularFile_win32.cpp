/*
 * The Windows form of the regular-file open. A path without a root is joined to the relative-path
 * folder, converted to UTF-16 and opened with _wopen. The descriptor's own stat then decides
 * whether it is a folder, something other than a regular file, or too large. Each refusal closes
 * any open descriptor and records a reason in the optional FileRefusal; a FILE comes back only on
 * success.
 */
#include "platform/VKL_RegularFile.h"

#define WIN32_LEAN_AND_MEAN 1
#define NOMINMAX 1
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/VKL_Win32Convert.h"

namespace {
std::string relativeRoot;  // empty: the working directory

FILE* Refuse(FileRefusal* refusal, int fd, const char* text) {
  if (fd >= 0) _close(fd);
  if (refusal) std::snprintf(refusal->text, sizeof refusal->text, "%s", text);
  return nullptr;
}

bool IsFolder(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// "C:\...", "C:/...", "\\server\..." and "\..." are not relative to the
// working directory.
bool HasRoot(const char* path) {
  // A colon as the second character counts as a drive, so both "C:\x" and "C:x" count as rooted.
  // The first-character test stops path[1] from being read past the end of an empty string.
  return path[0] == '/' || path[0] == '\\' || (path[0] != '\0' && path[1] == ':');
}
}  // namespace

void ReadRelativePathsFrom(const char* folder) { relativeRoot = folder ? folder : ""; }

FILE* OpenRegularFile(const char* path, long long maxBytes, FileRefusal* refusal) {
  if (refusal) *refusal = FileRefusal();
  const std::string rooted = relativeRoot.empty() || HasRoot(path) ? path : relativeRoot + "/" + path;
  const std::wstring wide = WideFromUtf8(rooted);
  // Opening a named pipe or a device does not wait on Windows.
  const int fd = _wopen(wide.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
  if (fd < 0) {
    const int error = errno;
    // Windows refuses to open a folder as a file.
    if (IsFolder(wide)) return Refuse(refusal, -1, "is a folder, not a file");
    if (refusal) refusal->missing = (error == ENOENT);
    return Refuse(refusal, -1, std::strerror(error));
  }
  struct _stat64 info;
  if (_fstat64(fd, &info) != 0) return Refuse(refusal, fd, std::strerror(errno));
  if ((info.st_mode & _S_IFMT) == _S_IFDIR) return Refuse(refusal, fd, "is a folder, not a file");
  if ((info.st_mode & _S_IFMT) != _S_IFREG) return Refuse(refusal, fd, "is not a regular file (a device, pipe or socket)");
  if (info.st_size > maxBytes) {
    char text[160];
    std::snprintf(text, sizeof text, "is %lld bytes, more than the %lld bytes such a file can hold",
                  static_cast<long long>(info.st_size), maxBytes);
    return Refuse(refusal, fd, text);
  }
  FILE* file = _fdopen(fd, "rb");
  if (!file) return Refuse(refusal, fd, std::strerror(errno));
  return file;
}
