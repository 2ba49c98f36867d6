/*
 * Installs a fixed extension loader that reports two extension names and answers every entry-point
 * lookup with a non-null address. It then loads the scene with the working directory moved into a
 * fresh temporary folder, so files the loader writes beside it land there and are removed
 * afterwards.
 */
#include "tools/ToolSceneLoad.h"

#include <stdlib.h>

#include <filesystem>

#include "scene3d/VKL_Extensions.h"
#include "scene3d/VKL_Scene3D.h"

namespace {
const char* ToolExtensions() { return "GL_ARB_multitexture GL_NV_register_combiners"; }
// Returns its own address, so no lookup comes back null.
void* ToolEntryPoint(const char*) { return reinterpret_cast<void*>(&ToolEntryPoint); }
const GLExtensionLoader kToolLoader = {ToolExtensions, ToolEntryPoint};
}  // namespace

bool LoadSceneInScratch(const std::string& file, Scene3D& scene) {
  namespace fs = std::filesystem;
  std::error_code error;
  // The absolute path is taken before the directory changes, so a relative file name still
  // resolves.
  const fs::path absolute = fs::absolute(file, error);
  const fs::path previous = fs::current_path(error);
  std::string scratch = (fs::temp_directory_path(error) / "vesk-tool-XXXXXX").string();
  // mkdtemp fills in the XXXXXX in place; if it fails, the load runs in the current directory.
  const bool inScratch = mkdtemp(scratch.data()) != nullptr;
  if (inScratch) fs::current_path(scratch, error);
  scene.SceneLoad(absolute.c_str());
  if (inScratch) {
    fs::current_path(previous, error);
    fs::remove_all(scratch, error);
  }
  // Success means the scene's fault text is empty.
  return scene.LoadFault()[0] == '\0';
}

bool LoadToolScene(const std::string& file, Scene3D& scene) {
  SetGLExtensionLoader(&kToolLoader);
  return LoadSceneInScratch(file, scene);
}
