/*
 * Loads a V3D scene for the tool's commands without touching the user's working directory.
 * LoadSceneInScratch makes the file's path absolute, switches into a fresh private temporary
 * folder for the load, then switches back and deletes the folder. LoadToolScene first installs an
 * extension loader that reports both extensions and returns a non-null entry point for every name,
 * so the scene code can be set up without a GL context.
 */
#include "tools/vesk-tool/ToolSceneLoad.h"

#include <filesystem>

#include "platform/VKL_Paths.h"
#include "platform/VKL_TempFolder.h"
#include "scene3d/VKL_Extensions.h"
#include "scene3d/VKL_Scene3D.h"

namespace {
const char* ToolExtensions() { return "GL_ARB_multitexture GL_NV_register_combiners"; }
// Returns its own address for any name asked for, so every lookup comes back non-null.
void* ToolEntryPoint(const char*) { return reinterpret_cast<void*>(&ToolEntryPoint); }
const GLExtensionLoader kToolLoader = {ToolExtensions, ToolEntryPoint};
}  // namespace

bool LoadSceneInScratch(const std::string& file, Scene3D& scene) {
  namespace fs = std::filesystem;
  std::error_code error;
  // The path is made absolute before the working directory changes; a relative path would
  // otherwise be looked up inside the scratch folder.
  const std::string absolute = Utf8FromPath(fs::absolute(PathFromUtf8(file), error));
  const fs::path previous = fs::current_path(error);
  const std::string scratch = MakePrivateTempFolder("vesk-tool-");
  const bool inScratch = !scratch.empty();
  // If no scratch folder could be made, the scene loads in the current directory instead.
  if (inScratch) fs::current_path(PathFromUtf8(scratch), error);
  scene.SceneLoad(absolute.c_str());
  if (inScratch) {
    // Returns to the previous directory before removing the scratch folder and anything the loader
    // wrote there.
    fs::current_path(previous, error);
    fs::remove_all(PathFromUtf8(scratch), error);
  }
  return scene.LoadFault()[0] == '\0';
}

bool LoadToolScene(const std::string& file, Scene3D& scene) {
  // This must be installed before the load, because the scene code asks the loader for its
  // extensions during loading.
  SetGLExtensionLoader(&kToolLoader);
  return LoadSceneInScratch(file, scene);
}
