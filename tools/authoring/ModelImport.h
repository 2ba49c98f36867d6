#pragma once
// Turns a model in any format the Open Asset Import Library reads (3DS, OBJ
// with MTL, glTF 2.0, FBX, Collada, ...) into a V3D scene description:
// triangle meshes baked into the file's Z-up axes, or with a pivot and
// per-frame tracks when they move; materials with their diffuse texture as
// JPEG; cameras and lights where the loader finds them, with one of each
// made up when the model has none, so every import is visible when played.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tools/authoring/V3DWriter.h"

struct ImportOptions {
  double fps = 30.0;            // animation samples per second
  std::optional<double> scale;  // metres to scene units; unset: fit the model to the engine's view
  bool zUp = false;             // the model's up axis is Z (after the importer's own conversion)
  // Runs each of the model library's own steps (reading the file,
  // post-processing what it read) once apart before it runs here, where a
  // crash or an endless loop of the library cannot end this process: empty
  // when the step ended normally there, else what ended it, which refuses
  // the model. Unset: the steps run here only (vesk-tool import runs the
  // whole import in a child process instead).
  std::function<std::string(const std::function<void()>& step)> tryLibraryStep;
};

struct ImportResult {
  V3DScene scene;
  std::vector<std::string> warnings;  // one line per thing not carried over
  size_t textures = 0;                // pictures stored
  double scale = 1.0;                 // scene units per model unit used
  std::vector<std::string> filesRead;  // the model and every file it brought in
};

// False, with one line in `error`, when the model cannot be read or holds
// no triangles.
bool ImportModel(const std::string& path, const ImportOptions& options, ImportResult& result, std::string& error);

// One line: objects, vertices, faces, materials, textures, cameras, lights, frames.
std::string ImportSummary(const ImportResult& result);
