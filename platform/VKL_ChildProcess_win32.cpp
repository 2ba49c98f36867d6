#include "platform/VKL_ChildProcess.h"

#define WIN32_LEAN_AND_MEAN 1
#define NOMINMAX 1
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <cwchar>
#include <cstdlib>

#include "platform/VKL_Paths.h"
#include "platform/VKL_Win32Convert.h"
#include "platform/VKL_WindowsCommandLine.h"

namespace {
// The pipe's buffer: the bigger, the fewer switches to the program per write.
constexpr DWORD kPipeBytes = 1 << 20;
constexpr DWORD kWaitStepMs = 10;
// The exit code of a program this process ended; with the top bits of an
// error status it reads as killed, not as an exit status.
constexpr UINT kKilledExitCode = 0xC000013A;  // STATUS_CONTROL_C_EXIT

HANDLE AsHandle(intptr_t value) { return reinterpret_cast<HANDLE>(value); }
intptr_t FromHandle(HANDLE handle) { return reinterpret_cast<intptr_t>(handle); }

std::string Reason(DWORD code) { return std::strerror(ErrnoFromWindowsError(code)); }

// An inheritable copy of one of this process's standard handles; null when
// it has none (a program without a console).
HANDLE InheritableCopy(DWORD which) {
  const HANDLE own = GetStdHandle(which);
  HANDLE copy = nullptr;
  if (own && own != INVALID_HANDLE_VALUE)
    DuplicateHandle(GetCurrentProcess(), own, GetCurrentProcess(), &copy, 0, TRUE, DUPLICATE_SAME_ACCESS);
  return copy;
}

// Starts the program with these standard handles, which alone it inherits
// (not whatever else of this process is inheritable), without a console
// window. False with the system's error code.
bool Create(const std::vector<std::string>& arguments, HANDLE handles[3], PROCESS_INFORMATION& started,
            DWORD& code) {
  std::vector<HANDLE> inherited;
  for (int i = 0; i < 3; ++i)
    if (handles[i] && std::find(inherited.begin(), inherited.end(), handles[i]) == inherited.end())
      inherited.push_back(handles[i]);
  STARTUPINFOEXW info = {};
  info.StartupInfo.cb = sizeof info;
  info.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  info.StartupInfo.hStdInput = handles[0];
  info.StartupInfo.hStdOutput = handles[1];
  info.StartupInfo.hStdError = handles[2];
  SIZE_T listBytes = 0;
  InitializeProcThreadAttributeList(nullptr, 1, 0, &listBytes);
  std::vector<char> list(listBytes);
  info.lpAttributeList = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(list.data());
  const bool inherits = !inherited.empty();
  if (!InitializeProcThreadAttributeList(info.lpAttributeList, 1, 0, &listBytes) ||
      (inherits && !UpdateProcThreadAttribute(info.lpAttributeList, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST,
                                              inherited.data(), inherited.size() * sizeof(HANDLE), nullptr,
                                              nullptr))) {
    code = GetLastError();
    return false;
  }
  const std::wstring program = WideFromUtf8(arguments[0]);
  std::wstring line = WideFromUtf8(WindowsCommandLine(arguments));
  const BOOL created = CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, inherits ? TRUE : FALSE,
                                      CREATE_NO_WINDOW | EXTENDED_STARTUPINFO_PRESENT, nullptr, nullptr,
                                      &info.StartupInfo, &started);
  code = created ? 0 : GetLastError();
  DeleteProcThreadAttributeList(info.lpAttributeList);
  return created;
}
}  // namespace

bool ChildProcess::Start(const std::vector<std::string>& arguments, bool pipeInput, std::string& error) {
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  if (pipeInput) {
    SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
    if (!CreatePipe(&readEnd, &writeEnd, &inheritable, kPipeBytes)) {
      error = "cannot make a pipe for " + Utf8FromPath(PathFromUtf8(arguments[0]).stem()) + ": " +
              Reason(GetLastError());
      return false;
    }
    SetHandleInformation(writeEnd, HANDLE_FLAG_INHERIT, 0);  // our end stays ours
  }
  HANDLE handles[3] = {pipeInput ? readEnd : InheritableCopy(STD_INPUT_HANDLE), InheritableCopy(STD_OUTPUT_HANDLE),
                       InheritableCopy(STD_ERROR_HANDLE)};
  PROCESS_INFORMATION started = {};
  DWORD code = 0;
  const bool created = Create(arguments, handles, started, code);
  for (HANDLE handle : handles)
    if (handle) CloseHandle(handle);
  if (!created) {
    if (writeEnd) CloseHandle(writeEnd);
    error = "cannot run " + arguments[0] + ": " + Reason(code);
    return false;
  }
  CloseHandle(started.hThread);
  process = FromHandle(started.hProcess);
  input = writeEnd ? FromHandle(writeEnd) : kNone;
  return true;
}

int ChildProcess::WriteInput(const uint8_t* data, size_t size) {
  if (input == kNone) return EBADF;
  size_t done = 0;
  while (done < size) {
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(size - done, 1u << 30));
    DWORD written = 0;
    if (!WriteFile(AsHandle(input), data + done, chunk, &written, nullptr)) return ErrnoFromWindowsError(GetLastError());
    done += written;
  }
  return 0;
}

void ChildProcess::CloseInput() {
  if (input != kNone) CloseHandle(AsHandle(input));
  input = kNone;
}

// Windows has no polite request to end for a program without a window:
// a stop ends it at once.
ChildEnd ChildProcess::Wait(bool (*stopRequested)(), int& status, std::string& why) {
  const HANDLE child = AsHandle(process);
  bool stopping = false;
  for (;;) {
    const DWORD waited = WaitForSingleObject(child, kWaitStepMs);
    if (waited == WAIT_OBJECT_0) break;
    if (waited == WAIT_FAILED) {
      why = Reason(GetLastError());
      CloseHandle(child);
      process = kNone;
      return ChildEnd::Lost;
    }
    if (!stopping && stopRequested()) {
      stopping = true;
      TerminateProcess(child, kKilledExitCode);
    }
  }
  DWORD code = 0;
  const bool known = GetExitCodeProcess(child, &code);
  if (!known) why = Reason(GetLastError());
  CloseHandle(child);
  process = kNone;
  if (stopping) return ChildEnd::Stopped;
  if (!known) return ChildEnd::Lost;
  // An error status (0xC...) is the end of a program that crashed or was killed.
  if (code >= 0xC0000000u) {
    char text[32];
    std::snprintf(text, sizeof text, "exception 0x%08lX", static_cast<unsigned long>(code));
    why = text;
    return ChildEnd::Killed;
  }
  status = static_cast<int>(code);
  return ChildEnd::Exited;
}

void ChildProcess::Kill() {
  if (process != kNone) TerminateProcess(AsHandle(process), kKilledExitCode);
}

void ChildProcess::KillAndWait() {
  CloseInput();
  if (process == kNone) return;
  TerminateProcess(AsHandle(process), kKilledExitCode);
  WaitForSingleObject(AsHandle(process), INFINITE);
  CloseHandle(AsHandle(process));
  process = kNone;
}

// Normal or higher: below normal; below normal already: idle.
void ChildProcess::LowerPriority() {
  if (process == kNone) return;
  const DWORD own = GetPriorityClass(GetCurrentProcess());
  const bool low = own == BELOW_NORMAL_PRIORITY_CLASS || own == IDLE_PRIORITY_CLASS;
  SetPriorityClass(AsHandle(process), low ? IDLE_PRIORITY_CLASS : BELOW_NORMAL_PRIORITY_CLASS);
}

void LowerThreadPriority() { SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_LOWEST); }

// A write into a pipe without a reader fails with ERROR_NO_DATA on Windows.
void FailWritesToClosedPipes() {}

std::string FindOnPath(const char* name) {
  const wchar_t* path = _wgetenv(L"PATH");
  if (!path) return "";
  const std::wstring folders(path);
  const std::wstring file = WideFromUtf8(name) + L".exe";
  size_t begin = 0;
  while (begin <= folders.size()) {
    size_t end = folders.find(L';', begin);
    if (end == std::wstring::npos) end = folders.size();
    std::wstring folder = end > begin ? folders.substr(begin, end - begin) : L".";
    // An entry may be quoted ("C:\Program Files\...").
    if (folder.size() >= 2 && folder.front() == L'"' && folder.back() == L'"') folder = folder.substr(1, folder.size() - 2);
    const std::wstring candidate = folder + L"\\" + file;
    const DWORD attributes = GetFileAttributesW(candidate.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return Utf8FromWide(candidate);
    begin = end + 1;
  }
  return "";
}

std::string PasteableCommandLine(const std::vector<std::string>& arguments) { return WindowsCommandLine(arguments); }
