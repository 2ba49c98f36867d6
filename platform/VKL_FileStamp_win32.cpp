#include "platform/VKL_FileStamp.h"

#define WIN32_LEAN_AND_MEAN 1
#define NOMINMAX 1
#include <windows.h>

#include "platform/VKL_Win32Convert.h"

namespace {
int64_t Join(DWORD high, DWORD low) { return static_cast<int64_t>((static_cast<uint64_t>(high) << 32) | low); }
}  // namespace

// The attributes keep the write time in 100 ns steps (_wstat64 only in
// seconds, too coarse to see a quick rewrite of the same size).
FileStamp StampOf(const char* path) {
  WIN32_FILE_ATTRIBUTE_DATA info;
  if (!GetFileAttributesExW(WideFromUtf8(path).c_str(), GetFileExInfoStandard, &info)) return {};
  return {Join(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime),
          Join(info.nFileSizeHigh, info.nFileSizeLow)};
}
