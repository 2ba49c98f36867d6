// libFuzzer target: the model import front end, reading a model with the
// model library and turning it into a V3D scene. The first byte picks the
// file's extension (the library goes by it), the rest is the file. Every
// input must be imported or refused with a message, and an imported scene
// must encode.
//
// vesk-tool import reads every model in a child process, so a crash or an
// endless loop of the model library is one message there. Here each of the
// library's steps runs first in a forked copy of this process: when the copy
// ends normally the step runs again in this process (coverage, sanitizers),
// otherwise the model is refused as the tool refuses it. Everything of the
// project's own runs in this process.
#include <fcntl.h>
#include <sanitizer/common_interface_defs.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "fuzz/FuzzInput.h"
#include "tools/authoring/ModelImport.h"
#include "tools/authoring/V3DWriter.h"

namespace {
// The main formats an author brings.
const char* const kExtensions[] = {".obj", ".gltf", ".glb", ".dae", ".3ds", ".fbx"};
constexpr size_t kExtensionCount = sizeof kExtensions / sizeof kExtensions[0];

// CPU seconds a library step may take in the copy: a step on a file of a
// few kilobytes takes milliseconds, a loop without end is ended here.
// Counted in CPU time, so a busy machine does not change the outcome.
constexpr rlim_t kStepSeconds = 2;

// The copy ends quietly whatever ends it: the signals' default actions
// (without a core file) instead of the sanitizers' and the fuzzer's reports,
// which would write a crash file for the copy; a sanitizer's report goes to
// /dev/null.
void EndQuietly() {
  for (int s : {SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL}) std::signal(s, SIG_DFL);
  __sanitizer_set_death_callback([] { _exit(3); });
  static int nothing = open("/dev/null", O_WRONLY);
  __sanitizer_set_report_fd(reinterpret_cast<void*>(static_cast<intptr_t>(nothing)));
}

// Runs the library's step in a copy of this process (ImportOptions::
// tryLibraryStep): empty when the copy ended normally, else what ended it
// in the words vesk-tool import uses. Left out of the fuzzer's coverage and
// comparisons: it is not under test, and whether the fuzzer's alarm breaks
// into its wait depends on the time, which would change the inputs of a
// run with a fixed seed.
__attribute__((no_sanitize("coverage"))) std::string TryInCopy(const std::function<void()>& step) {
  std::fflush(nullptr);
  const pid_t copy = fork();
  if (copy < 0) {
    std::perror("ModelImportFuzz: fork");
    std::abort();
  }
  if (copy == 0) {
    EndQuietly();
    const rlimit cpu{kStepSeconds, kStepSeconds + 1}, noCore{0, 0};
    setrlimit(RLIMIT_CPU, &cpu);
    setrlimit(RLIMIT_CORE, &noCore);
    step();
    _exit(0);
  }
  int status = 0;
  while (waitpid(copy, &status, 0) < 0)
    if (errno != EINTR) return std::string("the model library's step was lost: ") + std::strerror(errno);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return "";
  if (WIFSIGNALED(status) && (WTERMSIG(status) == SIGXCPU || WTERMSIG(status) == SIGKILL))
    return "the model library took more than " + std::to_string(kStepSeconds) + " s of CPU on it";
  return std::string("the model library crashed on it (") +
         (WIFSIGNALED(status) ? strsignal(WTERMSIG(status)) : "a sanitizer's report") + ")";
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const char* path = InputFile(data + 1, size - 1, kExtensions[data[0] % kExtensionCount]);
  if (!path) return 0;
  ImportOptions options;
  options.fps = 10;
  options.tryLibraryStep = TryInCopy;
  ImportResult result;
  std::string error;
  if (ImportModel(path, options, result, error)) {
    if (EncodeV3D(result.scene).empty()) std::abort();
  } else if (error.empty()) {
    std::abort();  // a refusal always says why
  }
  return 0;
}
