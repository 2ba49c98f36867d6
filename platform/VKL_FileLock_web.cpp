#include "platform/VKL_FileLock.h"

// The browser player's files live in the page's own memory, which no other
// process shares: the lock is held at once.
FileLock::FileLock(const char*) {}

FileLock::~FileLock() = default;
