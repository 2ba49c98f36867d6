#include "platform/VKL_MemoryLimit.h"

#include <sys/resource.h>

// AddressSanitizer builds reserve terabytes of shadow memory up front, so
// they run without the cap.
void LimitProcessMemory([[maybe_unused]] uint64_t bytes) {
#if !defined(__SANITIZE_ADDRESS__)
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) == 0 && (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > bytes)) {
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_AS, &limit);
  }
#endif
}
