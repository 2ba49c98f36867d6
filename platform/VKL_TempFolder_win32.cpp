#include "platform/VKL_TempFolder.h"

#define WIN32_LEAN_AND_MEAN 1
#define NOMINMAX 1
#include <windows.h>

#include "platform/VKL_Win32Convert.h"

namespace {
constexpr int kAttempts = 100;
}  // namespace

// The user's temporary folder is the user's own; a new name that fails
// when it exists already cannot land in a folder someone else prepared.
std::string MakePrivateTempFolder(const char* prefix) {
  wchar_t temporary[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, temporary);
  if (length == 0 || length > MAX_PATH) return {};
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const std::wstring folder = std::wstring(temporary, length) + WideFromUtf8(prefix) + RandomHexName();
    if (CreateDirectoryW(folder.c_str(), nullptr)) return Utf8FromWide(folder);
    if (GetLastError() != ERROR_ALREADY_EXISTS) return {};
  }
  return {};
}
