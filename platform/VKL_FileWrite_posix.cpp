/*
 * Implements the file calls over POSIX descriptors and stdio, each giving back an errno on
 * failure. ReplaceFileContents chains them: a mkostemp file beside the target gets the bytes
 * through WriteAll and the target's permissions. It is then fsynced, closed and renamed over the
 * target, and any failure unlinks it.
 */
#include "platform/VKL_FileWrite.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

FILE* OpenFileStream(const char* path, const char* mode) { return std::fopen(path, mode); }

int CreateBinaryFile(const char* path) { return ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666); }

int WriteAll(int fd, const uint8_t* data, size_t size, size_t* written) {
  size_t done = 0;
  int error = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, data + done, size - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      // A write that returns 0 without an error is reported as ENOSPC, because looping again would
      // not move forward.
      error = n < 0 ? errno : ENOSPC;
      break;
    }
  }
  if (written) *written = done;
  return error;
}

int WriteAllAt(int fd, uint64_t offset, const uint8_t* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    // The position is offset plus the bytes done so far; for example, after 40 bytes at offset 100
    // the next write starts at 140.
    const ssize_t n = ::pwrite(fd, data + done, size - done, static_cast<off_t>(offset + done));
    if (n > 0)
      done += static_cast<size_t>(n);
    else if (n == 0)
      return ENOSPC;
    else if (errno != EINTR)
      return errno;
  }
  return 0;
}

int ResizeFile(int fd, uint64_t size) { return ::ftruncate(fd, static_cast<off_t>(size)) == 0 ? 0 : errno; }

int CloseFile(int fd) { return ::close(fd) == 0 ? 0 : errno; }

int FlushToDisk(FILE* file) { return std::fflush(file) == 0 && ::fsync(fileno(file)) == 0 ? 0 : errno; }

int RenameFile(const char* from, const char* to) { return std::rename(from, to) == 0 ? 0 : errno; }

int RemoveFile(const char* path) { return std::remove(path) == 0 ? 0 : errno; }

namespace {
// The replaced file's permissions (without set-id bits), else those of a new
// file: 0666 less the umask.
mode_t ReplacementMode(const char* path) {
  struct stat info;
  if (stat(path, &info) == 0) return info.st_mode & 0777;
  // umask can only be read by setting it, so it is set to 0 and put back at once; a mask of 022
  // gives 0644.
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}
}  // namespace

int ReplaceFileContents(const char* path, const void* data, size_t size) {
  const std::string target = path;
  const size_t slash = target.rfind('/');
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  // mkostemp makes the file with mode 0600 under a new random name.
  std::string temporary = target.substr(0, nameStart) + "." + target.substr(nameStart, 200) + ".XXXXXX";
  const int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return errno;
  int error = WriteAll(fd, static_cast<const uint8_t*>(data), size);
  if (error == 0 && fchmod(fd, ReplacementMode(path)) != 0) error = errno;
  if (error == 0 && fsync(fd) != 0) error = errno;
  // The descriptor is closed even after an error; a failed close counts only when every earlier
  // step succeeded.
  const int closeError = CloseFile(fd);
  if (error == 0) error = closeError;
  if (error == 0) error = RenameFile(temporary.c_str(), path);
  if (error != 0) ::unlink(temporary.c_str());
  return error;
}
