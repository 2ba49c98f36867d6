// rand_s is declared only when this comes before the first C runtime header.
#define _CRT_RAND_S
#include "platform/VKL_TempFolder.h"

#include <stdlib.h>

#define WIN32_LEAN_AND_MEAN 1
#define NOMINMAX 1
#include <windows.h>

#include "platform/VKL_Win32Convert.h"

namespace {
constexpr int kAttempts = 100;

// Sixteen hex digits from the system's cryptographic generator.
std::wstring RandomName() {
  static const wchar_t kDigits[] = L"0123456789abcdef";
  std::wstring name;
  for (int half = 0; half < 2; ++half) {
    unsigned value = 0;
    rand_s(&value);
    for (int i = 0; i < 8; ++i, value >>= 4) name += kDigits[value & 0xF];
  }
  return name;
}
}  // namespace

// The user's temporary folder is the user's own; a new name that fails
// when it exists already cannot land in a folder someone else prepared.
std::string MakePrivateTempFolder(const char* prefix) {
  wchar_t temporary[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, temporary);
  if (length == 0 || length > MAX_PATH) return {};
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const std::wstring folder = std::wstring(temporary, length) + WideFromUtf8(prefix) + RandomName();
    if (CreateDirectoryW(folder.c_str(), nullptr)) return Utf8FromWide(folder);
    if (GetLastError() != ERROR_ALREADY_EXISTS) return {};
  }
  return {};
}
