// vesk-tool import MODEL -o SCENE.v3d [--fps N] [--scale S] [--up y|z]:
// a model from a 3D package into a V3D scene. The import runs in a child
// process (vesk-tool import-worker with the same arguments) whose memory
// and time are capped: whatever a file does to the model library (a crash,
// a runaway recursion, an allocation failure) ends that process, and this
// one reports it in one line.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "platform/VKL_ChildProcess.h"
#include "platform/VKL_MemoryLimit.h"
#include "platform/VKL_Program.h"
#include "platform/VKL_RegularFile.h"
#include "platform/VKL_StopRequest.h"
#include "tools/vesk-tool/ToolCommands.h"
#include "tools/authoring/ModelImport.h"
#include "tools/authoring/OutputFile.h"

namespace {

// The longest an import may take before it is ended.
constexpr int kImportSeconds = 300;
std::chrono::steady_clock::time_point importDeadline;

bool StopOrLate() { return StopRequested() || std::chrono::steady_clock::now() > importDeadline; }

// The largest model file an import reads.
constexpr long long kMaxModelBytes = 1ll << 30;

const char kUsage[] = "import MODEL -o SCENE.v3d [--fps N] [--scale S] [--up y|z]";

bool ParseReal(const std::string& text, double low, double high, double* value) {
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (text.empty() || *end != '\0' || !std::isfinite(v) || v < low || v > high) return false;
  *value = v;
  return true;
}

std::string ParseArguments(const Args& args, std::string* model, std::string* output, ImportOptions* o) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "-o" || a == "--fps" || a == "--scale" || a == "--up") {
      if (i + 1 == args.size()) return a + " needs a value";
      const std::string& v = args[++i];
      double number = 0.0;
      if (a == "-o") {
        *output = v;
      } else if (a == "--fps") {
        if (!ParseReal(v, 1, 240, &number)) return "--fps takes frames per second from 1 to 240";
        o->fps = number;
      } else if (a == "--scale") {
        if (!ParseReal(v, 1e-6, 1e6, &number)) return "--scale takes a positive number (scene units per metre)";
        o->scale = number;
      } else if (v == "y" || v == "z") {
        o->zUp = v == "z";
      } else {
        return "--up takes y or z";
      }
    } else if (!a.empty() && a[0] == '-') {
      return "unknown option " + a;
    } else if (model->empty()) {
      *model = a;
    } else {
      return "more than one model given";
    }
  }
  if (model->empty()) return "no model given";
  if (output->empty()) return "no output file given (-o SCENE.v3d)";
  return "";
}

// A few bytes of a damaged model can declare billions of vertices, and the
// importer allocates what a file declares. The import's memory is
// capped (2 GB and 64 bytes per byte of the model) so such a file is refused
// at once instead of taking the machine's memory.
uint64_t CapImportMemory(uintmax_t modelBytes) {
  const uint64_t cap = (uint64_t{2} << 30) + 64 * static_cast<uint64_t>(modelBytes);
  LimitProcessMemory(cap);
  return cap;
}

// The model's size; -1 with a message printed when it is not a regular
// file an import reads.
long long ModelBytes(const std::string& model) {
  FileRefusal refusal;
  FILE* file = OpenRegularFile(model.c_str(), kMaxModelBytes, &refusal);
  if (!file) {
    if (refusal.missing)
      std::fprintf(stderr, "vesk-tool import: %s: no such model file\n", model.c_str());
    else
      std::fprintf(stderr, "vesk-tool import: cannot import %s: %s\n", model.c_str(), refusal.text);
    return -1;
  }
  std::fseek(file, 0, SEEK_END);
  const long long bytes = std::ftell(file);
  std::fclose(file);
  return bytes;
}

// Parses the arguments, or prints the problem and the usage (status 2).
bool Parse(const Args& args, std::string* model, std::string* output, ImportOptions* options) {
  const std::string problem = ParseArguments(args, model, output, options);
  if (problem.empty()) return true;
  std::fprintf(stderr, "vesk-tool import: %s\nusage: vesk-tool %s\n", problem.c_str(), kUsage);
  return false;
}

}  // namespace

int RunImport(const Args& args) {
  std::string model, output;
  ImportOptions options;
  if (!Parse(args, &model, &output, &options)) return 2;
  if (ModelBytes(model) < 0) return 1;
  CatchStopRequests();
  std::vector<std::string> arguments = {ProgramFolder() + "/vesk-tool", "import-worker"};
  arguments.insert(arguments.end(), args.begin(), args.end());
  ChildProcess worker;
  std::string why;
  if (!worker.Start(arguments, false, why)) {
    std::fprintf(stderr, "vesk-tool import: %s\n", why.c_str());
    return 1;
  }
  importDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(kImportSeconds);
  int status = 1;
  switch (worker.Wait(StopOrLate, status, why)) {
    case ChildEnd::Exited:
      return status;
    case ChildEnd::Stopped:
      why = StopRequested() ? "stopped" : "it took more than " + std::to_string(kImportSeconds) + " s";
      break;
    case ChildEnd::Killed:
      why = "the model library crashed on it (" + why + ")";
      break;
    case ChildEnd::Lost:
      break;
  }
  std::fprintf(stderr, "vesk-tool import: cannot import %s: the model could not be read: %s\n", model.c_str(),
               why.c_str());
  return 1;
}

int RunImportWorker(const Args& args) {
  std::string model, output;
  ImportOptions options;
  if (!Parse(args, &model, &output, &options)) return 2;
  const long long bytes = ModelBytes(model);
  if (bytes < 0) return 1;
  const uint64_t cap = CapImportMemory(static_cast<uintmax_t>(bytes));
  ImportResult result;
  std::string error;
  bool imported = false;
  try {
    imported = ImportModel(model, options, result, error);
  } catch (const std::bad_alloc&) {
    error = "std::bad_alloc";
  }
  if (!imported) {
    if (error.size() >= 14 && error.compare(error.size() - 14, 14, "std::bad_alloc") == 0)
      error = "it needs more than the " + std::to_string(cap >> 20) +
              " MB an import may use (a count in the file is probably damaged)";
    std::fprintf(stderr, "vesk-tool import: cannot import %s: %s\n", model.c_str(), error.c_str());
    return 1;
  }
  for (const std::string& w : result.warnings) std::fprintf(stderr, "vesk-tool import: warning: %s\n", w.c_str());
  error = OutputProblem(output, result.filesRead);
  if (!error.empty() || !SaveV3D(result.scene, output, &error)) {
    std::fprintf(stderr, "vesk-tool import: %s\n", error.c_str());
    return 1;
  }
  std::printf("%s -> %s: %s (scale %g%s)\n", model.c_str(), output.c_str(), ImportSummary(result).c_str(), result.scale,
              options.scale ? "" : ", fitted to the view");
  return 0;
}
