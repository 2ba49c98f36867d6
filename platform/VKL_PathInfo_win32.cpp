/*
 * Classifies a path on Windows by opening it with no access rights and then asking the open
 * handle. Anything that is not a disk file is Special, and a directory is Folder. Anything else is
 * a RegularFile, identified by its volume serial number and 64-bit file index. A reparse point
 * gets its target from the handle's final path; any other name keeps the path it was given. When
 * the open fails, a reparse point at the name is BrokenLink, a not-found code is Missing, and any
 * other code is Unknown, with Windows codes turned into errno values.
 */
#include "platform/VKL_PathInfo.h"

#define WIN32_LEAN_AND_MEAN 1
#define NOMINMAX 1
#include <windows.h>

#include <vector>

#include "platform/VKL_Win32Convert.h"

namespace {
PathInfo Of(PathKind kind, DWORD code = 0) {
  PathInfo info;
  info.kind = kind;
  info.error = code ? ErrnoFromWindowsError(code) : 0;
  return info;
}

bool IsLink(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());  // of a link itself, not where it leads
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// Where the open file really is, as a plain "C:\..." path when it has one.
std::string FinalPath(HANDLE file) {
  const DWORD flags = FILE_NAME_NORMALIZED | VOLUME_NAME_DOS;
  // Called without a buffer, it returns the size needed including the terminator. If the path
  // grows between the two calls, the second call returns a length at least the buffer's size, and
  // the result is empty.
  std::vector<wchar_t> buffer(GetFinalPathNameByHandleW(file, nullptr, 0, flags) + 1);
  const DWORD length = GetFinalPathNameByHandleW(file, buffer.data(), static_cast<DWORD>(buffer.size()), flags);
  if (length == 0 || length >= buffer.size()) return {};
  std::wstring path(buffer.data(), length);
  if (path.rfind(L"\\\\?\\", 0) == 0 && path.size() > 6 && path[5] == L':') path.erase(0, 4);
  return Utf8FromWide(path);
}

PathInfo OfOpenFile(HANDLE file, const std::wstring& wide, const std::string& path) {
  BY_HANDLE_FILE_INFORMATION held;
  if (GetFileType(file) != FILE_TYPE_DISK) return Of(PathKind::Special);
  if (!GetFileInformationByHandle(file, &held)) return Of(PathKind::Unknown, GetLastError());
  if (held.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return Of(PathKind::Folder);
  PathInfo info = Of(PathKind::RegularFile);
  info.volume = held.dwVolumeSerialNumber;
  info.file = (static_cast<uint64_t>(held.nFileIndexHigh) << 32) | held.nFileIndexLow;
  info.target = IsLink(wide) ? FinalPath(file) : path;
  // An empty target means FinalPath failed, so the whole answer turns Unknown with the last error.
  return info.target.empty() ? Of(PathKind::Unknown, GetLastError()) : info;
}
}  // namespace

// Opened for no access at all: enough to ask what the path is, and a device
// such as NUL is not touched.
PathInfo InspectPath(const std::string& path) {
  const std::wstring wide = WideFromUtf8(path);
  const HANDLE file = CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    if (IsLink(wide)) return Of(PathKind::BrokenLink, code);
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) return Of(PathKind::Missing);
    return Of(PathKind::Unknown, code);
  }
  const PathInfo info = OfOpenFile(file, wide, path);
  CloseHandle(file);
  return info;
}
