/*
 * Holds an exclusive lock on one byte of a lock file while the object lives. The constructor opens
 * or creates the file and waits in LockFileEx until the lock is granted, or stores an errno in
 * `error`. The destructor does nothing while `handle` is -1, and otherwise unlocks and closes.
 */
#include "platform/VKL_FileLock.h"

#define WIN32_LEAN_AND_MEAN 1
#define NOMINMAX 1
#include <windows.h>

#include "platform/VKL_Win32Convert.h"

FileLock::FileLock(const char* path) {
  // Every sharing flag is given, so other processes can still open the file; only the byte lock
  // keeps them out.
  const HANDLE file = CreateFileW(WideFromUtf8(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    error = ErrnoFromWindowsError(GetLastError());
    return;
  }
  OVERLAPPED at = {};
  if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &at)) {
    error = ErrnoFromWindowsError(GetLastError());
    CloseHandle(file);
    return;
  }
  handle = reinterpret_cast<intptr_t>(file);
}

FileLock::~FileLock() {
  if (handle == -1) return;
  const HANDLE file = reinterpret_cast<HANDLE>(handle);
  OVERLAPPED at = {};
  UnlockFileEx(file, 0, 1, 0, &at);
  CloseHandle(file);
}
