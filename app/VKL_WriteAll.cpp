/*
 * Loops write until every byte is out, retrying EINTR.
 */
#include "app/VKL_WriteAll.h"

#include <unistd.h>

#include <cerrno>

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
      // A write of zero bytes is reported as ENOSPC, so the loop cannot spin.
      error = n < 0 ? errno : ENOSPC;
      break;
    }
  }
  if (written) *written = done;
  return error;
}
