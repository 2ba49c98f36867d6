// rand_s is declared only when this comes before the first C runtime header.
#define _CRT_RAND_S
#include "platform/VKL_Win32Convert.h"

#include <stdlib.h>

#define WIN32_LEAN_AND_MEAN 1
#define NOMINMAX 1
#include <windows.h>

#include <cerrno>

std::wstring WideFromUtf8(const std::string& text) {
  // Empty input returns at once, because the conversion calls fail on a zero length.
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  // The first call measures the UTF-16 length and the second fills a string of exactly that size.
  // A length of 0 from a failed first call gives an empty result.
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
  return wide;
}

std::string Utf8FromWide(const std::wstring& text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  // The same measure-then-fill steps toward UTF-8; the UTF-8 code page requires the two
  // default-character arguments to be null.
  const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), size, utf8.data(), length, nullptr, nullptr);
  return utf8;
}

std::wstring RandomHexName() {
  static const wchar_t kDigits[] = L"0123456789abcdef";
  std::wstring name;
  // Each of two 32-bit rand_s values gives eight hex digits, lowest four bits first: 0x1234abcd
  // yields "dcba4321".
  for (int half = 0; half < 2; ++half) {
    unsigned value = 0;
    rand_s(&value);
    for (int i = 0; i < 8; ++i, value >>= 4) name += kDigits[value & 0xF];
  }
  return name;
}

int ErrnoFromWindowsError(unsigned long code) {
  // Codes are grouped by the errno meaning they share, and any code not listed becomes EIO.
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_NAME:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return EACCES;
    case ERROR_WRITE_PROTECT:
      return EROFS;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_NOT_SAME_DEVICE:
      return EXDEV;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
      return EPIPE;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    case ERROR_DIR_NOT_EMPTY:
      return ENOTEMPTY;
    case ERROR_BAD_EXE_FORMAT:
      return ENOEXEC;
    default:
      return EIO;
  }
}
