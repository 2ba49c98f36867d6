// libFuzzer target: the model import front end, reading a model with the
// model library and turning it into a V3D scene. The first byte picks the
// file's extension (the library goes by it), the rest is the file. Every
// input must be imported or refused with a message, and an imported scene
// must encode.
#include <cstdint>
#include <cstdlib>

#include "fuzz/FuzzInput.h"
#include "tools/authoring/ModelImport.h"
#include "tools/authoring/V3DWriter.h"

namespace {
// The main formats an author brings.
const char* const kExtensions[] = {".obj", ".gltf", ".glb", ".dae", ".3ds", ".fbx"};
constexpr size_t kExtensionCount = sizeof kExtensions / sizeof kExtensions[0];
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const char* path = InputFile(data + 1, size - 1, kExtensions[data[0] % kExtensionCount]);
  if (!path) return 0;
  ImportOptions options;
  options.fps = 10;
  ImportResult result;
  std::string error;
  if (ImportModel(path, options, result, error)) {
    if (EncodeV3D(result.scene).empty()) std::abort();
  } else if (error.empty()) {
    std::abort();  // a refusal always says why
  }
  return 0;
}
