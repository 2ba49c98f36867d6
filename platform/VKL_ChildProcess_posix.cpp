/*
 * Runs a program through posix_spawn in a process group of its own, with SIGINT, SIGTERM and
 * SIGPIPE at their defaults and no signals blocked. When asked, its standard input is a
 * close-on-exec pipe whose write end this process keeps. Start spawns it and closes the read end
 * here; WriteInput and CloseInput use the write end; Wait polls waitpid every 10 ms and turns a
 * stop request into SIGTERM, then SIGKILL once the grace period has passed. `process` and `input`
 * hold the pid and the descriptor, or kNone, and each call checks them first.
 */
#include "platform/VKL_ChildProcess.h"

#include <fcntl.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/VKL_FileWrite.h"
#include "platform/VKL_Paths.h"

// posix_spawn gets this process's environment, so the program sees the same variables.
extern char** environ;

namespace {
// The pipe's buffer: the bigger, the fewer switches to the program per write.
constexpr int kPipeBytes = 1 << 20;
constexpr auto kWaitStep = std::chrono::milliseconds(10);
constexpr auto kGraceAfterStop = std::chrono::seconds(2);

// Starts the program in its own process group (a Ctrl+C on the terminal
// reaches this process alone), with `input` as its standard input when
// given. Returns the process id, or -1 with the errno in `code`.
pid_t Spawn(const std::vector<std::string>& arguments, int input, int& code) {
  // The pointers point into `arguments`' strings, which outlive the posix_spawn call that reads
  // them.
  std::vector<char*> argv;
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // dup2 clears close-on-exec on the new descriptor 0, so stdin survives the exec while the pipe's
  // own read end closes.
  if (input >= 0) posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // An empty mask undoes signals blocked in this thread (FailWritesToClosedPipes blocks SIGPIPE);
  // the defaults undo handlers or ignores set here.
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGTERM);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  // Group 0 means a new group whose id is the child's pid.
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t child = -1;
  code = posix_spawn(&child, argv[0], &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns its error number itself rather than setting errno.
  return code == 0 ? child : -1;
}

// 10 steps nicer than the calling thread, at most the nicest (19); `who`
// 0 is the calling thread alone on Linux.
void RunNicer(id_t who) {
  constexpr int kNicer = 10;
  constexpr int kNicest = 19;
  errno = 0;
  // getpriority may return -1 as a real value, so errno is cleared before and checked after. Own 5
  // gives 15; own 12 gives 19, not 22.
  const int own = getpriority(PRIO_PROCESS, 0);
  if (errno == 0) setpriority(PRIO_PROCESS, who, std::min(own + kNicer, kNicest));
}
}  // namespace

bool ChildProcess::Start(const std::vector<std::string>& arguments, bool pipeInput, std::string& error) {
  int ends[2] = {-1, -1};
  if (pipeInput) {
    if (pipe2(ends, O_CLOEXEC) != 0) {
      error = "cannot make a pipe for " + Utf8FromPath(PathFromUtf8(arguments[0]).stem()) + ": " + std::strerror(errno);
      return false;
    }
    // F_SETPIPE_SZ is Linux-only; its failure is ignored.
    fcntl(ends[1], F_SETPIPE_SZ, kPipeBytes);  // a hint; the default size works too
  }
  int code = 0;
  const pid_t child = Spawn(arguments, ends[0], code);
  // The read end must close here too: while this process holds it, writes would not fail with
  // EPIPE after the program quits.
  if (ends[0] >= 0) ::close(ends[0]);
  if (child < 0) {
    if (ends[1] >= 0) ::close(ends[1]);
    error = "cannot run " + arguments[0] + ": " + std::strerror(code);
    return false;
  }
  process = child;
  input = ends[1] >= 0 ? ends[1] : kNone;
  return true;
}

int ChildProcess::WriteInput(const uint8_t* data, size_t size) {
  return input == kNone ? EBADF : WriteAll(static_cast<int>(input), data, size);
}

void ChildProcess::CloseInput() {
  if (input != kNone) ::close(static_cast<int>(input));
  input = kNone;
}

ChildEnd ChildProcess::Wait(bool (*stopRequested)(), int& status, std::string& why) {
  const pid_t child = static_cast<pid_t>(process);
  bool stopping = false;
  auto stopTime = std::chrono::steady_clock::now();
  int wait = 0;
  for (;;) {
    const pid_t done = waitpid(child, &wait, WNOHANG);
    if (done == child) break;
    // EINTR just loops again; any other error (such as ECHILD) means the pid can no longer be
    // waited for.
    if (done < 0 && errno != EINTR) {
      why = std::strerror(errno);
      process = kNone;  // no longer ours to signal
      return ChildEnd::Lost;
    }
    // stopRequested is asked only until it first says yes; from then on SIGKILL is sent on each
    // step after the 2 s grace.
    if (!stopping && stopRequested()) {
      stopping = true;
      stopTime = std::chrono::steady_clock::now();
      kill(child, SIGTERM);
    } else if (stopping && std::chrono::steady_clock::now() - stopTime > kGraceAfterStop) {
      kill(child, SIGKILL);
    }
    std::this_thread::sleep_for(kWaitStep);
  }
  process = kNone;
  // Stopped whenever a stop was requested, even if the program then exited by itself with a
  // status.
  if (stopping) return ChildEnd::Stopped;
  if (!WIFEXITED(wait)) {
    why = WIFSIGNALED(wait) ? strsignal(WTERMSIG(wait)) : "ended by a signal";
    return ChildEnd::Killed;
  }
  status = WEXITSTATUS(wait);
  return ChildEnd::Exited;
}

void ChildProcess::Kill() {
  if (process != kNone) kill(static_cast<pid_t>(process), SIGKILL);
}

void ChildProcess::KillAndWait() {
  CloseInput();
  if (process == kNone) return;
  kill(static_cast<pid_t>(process), SIGKILL);
  // A blocking waitpid, retried on EINTR, reaps the killed program so no zombie remains.
  while (waitpid(static_cast<pid_t>(process), nullptr, 0) < 0 && errno == EINTR) {
  }
  process = kNone;
}

void ChildProcess::LowerPriority() {
  if (process != kNone) RunNicer(static_cast<id_t>(process));
}

void LowerThreadPriority() { RunNicer(0); }

void FailWritesToClosedPipes() {
  sigset_t pipeSignal;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  // Only the calling thread's mask changes; its writes into a readerless pipe then return EPIPE.
  pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
}

std::string FindOnPath(const char* name) {
  const char* path = std::getenv("PATH");
  if (!path) return "";
  std::string folders(path);
  size_t begin = 0;
  // `<=` also visits the empty entry after a final colon: "/bin:" tries "/bin" and then ".".
  while (begin <= folders.size()) {
    size_t end = folders.find(':', begin);
    if (end == std::string::npos) end = folders.size();
    const std::string folder = end > begin ? folders.substr(begin, end - begin) : ".";
    const std::string candidate = folder + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    begin = end + 1;
  }
  return "";
}

std::string PasteableCommandLine(const std::vector<std::string>& arguments) {
  std::string line;
  for (const std::string& a : arguments) {
    if (!line.empty()) line += ' ';
    // An empty argument is not plain, so it comes out as ''.
    const bool plain = !a.empty() && a.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                         "0123456789-_./:+%=") == std::string::npos;
    if (plain) {
      line += a;
      continue;
    }
    line += '\'';
    // A quote ends the quoted part, adds an escaped quote and reopens: it's becomes 'it'\''s'.
    for (char c : a) line += c == '\'' ? std::string("'\\''") : std::string(1, c);
    line += '\'';
  }
  return line;
}
