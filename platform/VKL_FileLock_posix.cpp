#include "platform/VKL_FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

// flock locks belong to the open file, so two holders in one process
// exclude each other as two processes do.
FileLock::FileLock(const char* path) {
  const int fd = open(path, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (fd < 0) {
    error = errno;
    return;
  }
  int result;
  do result = flock(fd, LOCK_EX);
  while (result != 0 && errno == EINTR);
  if (result != 0) {
    error = errno;
    close(fd);
    return;
  }
  handle = fd;
}

FileLock::~FileLock() {
  if (handle >= 0) close(static_cast<int>(handle));  // closing gives the lock back
}
