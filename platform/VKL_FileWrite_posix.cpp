#include "platform/VKL_FileWrite.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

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
