#pragma once
#include <cstdint>

// An exclusive lock shared by every process (and every holder in one
// process) that locks the same lock file: the file is created when missing
// and left in place, so that all holders lock one and the same file. The
// lock is taken when the object is made, waiting while another holder has
// it, and given back when the object goes (also when the process ends).
class FileLock {
 public:
  explicit FileLock(const char* path);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  bool Held() const { return error == 0; }
  // Why the lock could not be taken (an errno value); 0 while held.
  int Error() const { return error; }

 private:
  [[maybe_unused]] intptr_t handle = -1;  // the browser's form holds no file
  int error = 0;
};
