/*
 * Implements the file calls with the Windows runtime and Win32, turning UTF-8 paths into wide
 * strings. RenameFile and ReplaceFileContents move with MoveFileExW, which replaces an existing
 * target and writes through. ReplaceFileContents writes the bytes through a Win32 handle to a new
 * file beside the target that no one else can open. It then flushes and closes that file and moves
 * it over the target, deleting it after any failure.
 */
#include "platform/VKL_FileWrite.h"

#define WIN32_LEAN_AND_MEAN 1
#define NOMINMAX 1
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <string>

#include "platform/VKL_Win32Convert.h"

FILE* OpenFileStream(const char* path, const char* mode) {
  return _wfopen(WideFromUtf8(path).c_str(), WideFromUtf8(mode).c_str());
}

int CreateBinaryFile(const char* path) {
  return _wopen(WideFromUtf8(path).c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY | _O_NOINHERIT,
                _S_IREAD | _S_IWRITE);
}

int WriteAll(int fd, const uint8_t* data, size_t size, size_t* written) {
  size_t done = 0;
  int error = 0;
  while (done < size) {
    // _write takes an unsigned count and returns an int, so each call is capped at INT_MAX bytes;
    // a 3 GiB write goes as INT_MAX bytes and then the remaining 2^30 + 1.
    const unsigned chunk = static_cast<unsigned>(std::min<size_t>(size - done, INT_MAX));
    const int n = _write(fd, data + done, chunk);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else {
      // A write of zero bytes becomes ENOSPC, so the loop cannot spin.
      error = n < 0 ? errno : ENOSPC;
      break;
    }
  }
  if (written) *written = done;
  return error;
}

int WriteAllAt(int fd, uint64_t offset, const uint8_t* data, size_t size) {
  // The position is left just after the written bytes, so a later WriteAll carries on from there.
  if (_lseeki64(fd, static_cast<__int64>(offset), SEEK_SET) < 0) return errno;
  return WriteAll(fd, data, size);
}

// _chsize_s itself returns 0 or an errno value, so its result is passed on as it is.
int ResizeFile(int fd, uint64_t size) { return _chsize_s(fd, static_cast<__int64>(size)); }

int CloseFile(int fd) { return _close(fd) == 0 ? 0 : errno; }

int FlushToDisk(FILE* file) { return std::fflush(file) == 0 && _commit(_fileno(file)) == 0 ? 0 : errno; }

int RenameFile(const char* from, const char* to) {
  const DWORD flags = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
  if (MoveFileExW(WideFromUtf8(from).c_str(), WideFromUtf8(to).c_str(), flags)) return 0;
  return ErrnoFromWindowsError(GetLastError());
}

int RemoveFile(const char* path) { return _wremove(WideFromUtf8(path).c_str()) == 0 ? 0 : errno; }

namespace {
// The number of random names tried; only a clash with an existing file leads to another try.
constexpr int kNameAttempts = 100;

// A new file beside `target` that no one else may open while it is written.
HANDLE CreateFileBeside(const std::wstring& target, std::wstring* temporary) {
  const size_t slash = target.find_last_of(L"\\/");
  const size_t nameStart = slash == std::wstring::npos ? 0 : slash + 1;
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    *temporary = target.substr(0, nameStart) + L"." + target.substr(nameStart, 200) + L"." + RandomHexName();
    const HANDLE file =
        CreateFileW(temporary->c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    // Success, or any error other than a name clash, ends the search. Share mode 0 keeps other
    // opens out until the handle is closed.
    if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return file;
  }
  return INVALID_HANDLE_VALUE;
}
}  // namespace

int ReplaceFileContents(const char* path, const void* data, size_t size) {
  const std::wstring target = WideFromUtf8(path);
  std::wstring temporary;
  const HANDLE file = CreateFileBeside(target, &temporary);
  if (file == INVALID_HANDLE_VALUE) return ErrnoFromWindowsError(GetLastError());
  DWORD error = 0;
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  for (size_t done = 0; error == 0 && done < size;) {
    // WriteFile takes a DWORD count, so chunks of at most 1 GiB keep it in range. `done` grows by
    // what WriteFile reports, even when it fails.
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(size - done, 1u << 30));
    DWORD wrote = 0;
    if (!WriteFile(file, bytes + done, chunk, &wrote, nullptr)) error = GetLastError();
    done += wrote;
  }
  if (error == 0 && !FlushFileBuffers(file)) error = GetLastError();
  // The handle is closed before the move whether or not the writes succeeded.
  CloseHandle(file);
  if (error == 0 && !MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    error = GetLastError();
  if (error != 0) DeleteFileW(temporary.c_str());
  // Win32 error codes are kept until the end and turned into an errno only once.
  return error == 0 ? 0 : ErrnoFromWindowsError(error);
}
