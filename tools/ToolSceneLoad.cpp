#include "tools/ToolSceneLoad.h"

#include <unistd.h>

#include <filesystem>

#include "scene3d/VKL_Extensions.h"

namespace {
// Without a GL context: a driver that offers both extensions, so loading
// shows no extension notices.
const char* ToolExtensions() { return "GL_ARB_multitexture GL_NV_register_combiners"; }
void* ToolEntryPoint(const char*) { return reinterpret_cast<void*>(&ToolEntryPoint); }
const GLExtensionLoader kToolLoader = {ToolExtensions, ToolEntryPoint};
}  // namespace

bool LoadToolScene(const std::string& file, Scene3D& scene) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(file, error);
  const std::filesystem::path previous = std::filesystem::current_path(error);
  const std::filesystem::path scratch =
      std::filesystem::temp_directory_path(error) / ("vesk-tool-scene-" + std::to_string(getpid()));
  std::filesystem::create_directories(scratch, error);
  std::filesystem::current_path(scratch, error);
  SetGLExtensionLoader(&kToolLoader);
  scene.SceneLoad(absolute.c_str());
  std::filesystem::current_path(previous, error);
  std::filesystem::remove_all(scratch, error);
  return scene.LoadFault()[0] == '\0';
}
