#include "platform/VKL_TempFolder.h"

#define WIN32_LEAN_AND_MEAN 1
#define NOMINMAX 1
#include <windows.h>

#include <cwchar>
#include <filesystem>

#include "platform/VKL_Win32Convert.h"

namespace fs = std::filesystem;

namespace {
constexpr int kAttempts = 100;

// The user's own temporary folder (with its closing backslash); empty when unknown.
std::wstring TempRoot() {
  wchar_t temporary[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, temporary);
  if (length == 0 || length > MAX_PATH) return {};
  return std::wstring(temporary, length);
}

// The process id in "<prefix><id>-...", or 0 when the name is not of that form.
DWORD ProcessOfName(const std::wstring& name, const std::wstring& prefix) {
  if (name.compare(0, prefix.size(), prefix) != 0) return 0;
  wchar_t* end = nullptr;
  const unsigned long id = std::wcstoul(name.c_str() + prefix.size(), &end, 10);
  return end != name.c_str() + prefix.size() && *end == L'-' ? static_cast<DWORD>(id) : 0;
}

bool ProcessRuns(DWORD id) {
  const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
  if (!process) return GetLastError() != ERROR_INVALID_PARAMETER;  // denied: someone's, running
  DWORD code = 0;
  const bool runs = !GetExitCodeProcess(process, &code) || code == STILL_ACTIVE;
  CloseHandle(process);
  return runs;
}
}  // namespace

// The user's temporary folder is the user's own; a new name that fails
// when it exists already cannot land in a folder someone else prepared.
std::string MakePrivateTempFolder(const char* prefix) {
  const std::wstring root = TempRoot();
  if (root.empty()) return {};
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const std::wstring folder = root + WideFromUtf8(prefix) + RandomHexName();
    if (CreateDirectoryW(folder.c_str(), nullptr)) return Utf8FromWide(folder);
    if (GetLastError() != ERROR_ALREADY_EXISTS) return {};
  }
  return {};
}

std::string MakeProcessTempFolder(const char* prefix) {
  return MakePrivateTempFolder((std::string(prefix) + std::to_string(GetCurrentProcessId()) + "-").c_str());
}

int RemoveOrphanedTempFolders(const char* prefix) {
  const std::wstring root = TempRoot();
  if (root.empty()) return 0;
  const std::wstring wide = WideFromUtf8(prefix);
  int removed = 0;
  std::error_code error;
  for (fs::directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
    const DWORD owner = ProcessOfName(it->path().filename().wstring(), wide);
    std::error_code kindError;
    if (owner == 0 || owner == GetCurrentProcessId() || !it->is_directory(kindError) || it->is_symlink(kindError) ||
        ProcessRuns(owner))
      continue;
    std::error_code removeError;
    removed += fs::remove_all(it->path(), removeError) > 0 && !removeError;
  }
  return removed;
}
