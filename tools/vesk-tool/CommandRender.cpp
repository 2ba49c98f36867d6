// vesk-tool render: draws one V3D scene headless through the scene pass and
// writes the frame as PNG, so an author can look at an export without
// building a show.
#include "render/VKL_Renderer.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "capture/VKL_PngWriter.h"
#include "platform/VKL_Display.h"
#include "platform/VKL_Environment.h"
#include "platform/VKL_Paths.h"
#include "render/VKL_Lights.h"
#include "render/VKL_SceneLighting.h"
#include "render/VKL_ScenePass.h"
#include "scene3d/VKL_Scene3D.h"
#include "tools/vesk-tool/ToolCommands.h"
#include "tools/vesk-tool/ToolSceneLoad.h"
#include "tools/authoring/OutputFile.h"

namespace {

const char kUsage[] = "render FILE.v3d [--camera N] [--frame F] [--glows] [--mode WxH] -o OUT.png";

// The glow pictures of the lights, looked for beside the scene.
const char* const kGlowPictures[2] = {"raw.dat", "raw2.dat"};

struct RenderOptions {
  std::string input;
  std::string output;
  long camera = 0;
  long frame = 1;
  int width = 640;
  int height = 480;
  bool glows = false;  // refuse to draw without the lights' glows
};

bool ParseNumber(const std::string& text, long low, long high, long* value) {
  char* end = nullptr;
  long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || v < low || v > high) return false;
  *value = v;
  return true;
}

bool ParseMode(const std::string& text, int* width, int* height) {
  size_t x = text.find('x');
  long w = 0, h = 0;
  if (x == std::string::npos || !ParseNumber(text.substr(0, x), 1, 8192, &w) ||
      !ParseNumber(text.substr(x + 1), 1, 8192, &h))
    return false;
  *width = static_cast<int>(w);
  *height = static_cast<int>(h);
  return true;
}

// Returns an empty string when the arguments are sound, else what is wrong.
std::string ParseArguments(const Args& args, RenderOptions* options) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    bool hasValue = i + 1 < args.size();
    if (a == "-o" || a == "--camera" || a == "--frame" || a == "--mode") {
      if (!hasValue) return a + " needs a value";
      const std::string& v = args[++i];
      if (a == "-o") {
        options->output = v;
      } else if (a == "--camera") {
        if (!ParseNumber(v, 0, 255, &options->camera)) return "--camera takes a camera number from 0 to 255";
      } else if (a == "--frame") {
        if (!ParseNumber(v, 0, 65535, &options->frame)) return "--frame takes a frame number from 0 to 65535";
      } else if (!ParseMode(v, &options->width, &options->height)) {
        return "--mode takes WIDTHxHEIGHT, for example 640x480";
      }
    } else if (a == "--glows") {
      options->glows = true;
    } else if (!a.empty() && a[0] == '-') {
      return "unknown option " + a;
    } else if (options->input.empty()) {
      options->input = a;
    } else {
      return "more than one scene file given";
    }
  }
  if (options->input.empty()) return "no scene file given";
  if (options->output.empty()) return "no output file given (-o OUT.png)";
  return "";
}

// Lights as the show's set-up switches them on, with the scene-wide values
// the composition uses (glow base 100, no fog); their glows shown or not.
void SetUpLights(Scene3D& scene, bool glows) {
  SetSceneLightingAndFog(scene, 100.0f, 0.0122f, 90.0f, -797.0f, 617.0f, 0.05f, 0.3f, 0.3f, 0.3f);
  for (uint32_t i = 0; i < scene.lightCount; ++i) {
    SceneLight& light = scene.lights[i];
    SetGlowRange(light, 100.0f, 80.0f, 100.0f, 80.0f);
    SwitchLight(light, true);
    light.glowVisible = glows;
    light.inUse = true;
    SetSpot(light, scene.spotExponent, scene.spotCutoff);
  }
}

// Plays the loaded scene to `frame` as the show does: one update pass per
// frame, so accumulating tracks (rotations, glow spins) take every step.
void PlayToFrame(Scene3D& scene, long frame) {
  for (long i = 0; i < frame; ++i) scene.SceneUpdate();
}

std::string SceneFolder(const std::string& input) {
  const std::filesystem::path folder = PathFromUtf8(input).parent_path();
  return folder.empty() ? "." : Utf8FromPath(folder);
}

bool AnyGlowPictureIn(const std::string& folder) {
  std::error_code error;
  for (const char* name : kGlowPictures)
    if (std::filesystem::exists(PathFromUtf8(folder + "/" + name), error)) return true;
  return false;
}

// Replaces the file as a whole, so a failed save keeps an earlier picture.
bool SavePicture(const std::string& path, const std::vector<uint8_t>& pixels, int width, int height) {
  std::vector<uint8_t> png;
  std::string why;
  if (!EncodePng(pixels.data(), width, height, 3, true, 6, png))
    why = "cannot write " + path + ": PNG encoding failed";
  else if (WriteOutputFile(path, png.data(), png.size(), &why))
    return true;
  std::fprintf(stderr, "vesk-tool render: %s\n", why.c_str());
  return false;
}

bool OpenHeadlessContext(int width, int height) {
  SetEnvironmentValue("SDL_VIDEODRIVER", "offscreen");
  return DisplayVideoInit() && DisplayCreateWindow("vesk-tool render", width, height, false) &&
         DisplayCreateContext(32) && DisplayMakeWindowCurrent();
}

int RenderScene(const RenderOptions& o) {
  Scene3D scene;
  if (!LoadSceneInScratch(o.input, scene)) {
    std::fprintf(stderr, "vesk-tool render: %s: %s\n", o.input.c_str(), scene.LoadFault());
    return 1;
  }
  const std::string folder = SceneFolder(o.input);
  // The glow pictures are read when asked for or when one is there; a scene
  // without them (an imported model) draws quietly without glows.
  scene.SetupTextures(o.glows || AnyGlowPictureIn(folder) ? folder.c_str() : nullptr);
  const bool glows = scene.rawPixels[0] && scene.rawPixels[1];
  if (scene.cameraCount == 0) {
    std::fprintf(stderr, "vesk-tool render: %s has no camera to draw through\n", o.input.c_str());
    return 1;
  }
  if (static_cast<uint32_t>(o.camera) >= scene.cameraCount) {
    std::fprintf(stderr, "vesk-tool render: camera %ld does not exist; %s has cameras 0 to %u\n", o.camera,
                 o.input.c_str(), scene.cameraCount - 1);
    return 2;
  }
  long lastFrame = scene.frameCount > 2 ? scene.frameCount - 2 : 0;
  if (o.frame > lastFrame) {
    std::fprintf(stderr, "vesk-tool render: frame %ld is beyond the animation; %s plays frames 0 to %ld\n",
                 o.frame, o.input.c_str(), lastFrame);
    return 2;
  }
  if (o.glows && !glows) {
    std::fprintf(stderr, "vesk-tool render: --glows: the lights' glows need raw.dat and raw2.dat in %s\n",
                 folder.c_str());
    return 1;
  }
  SetUpLights(scene, glows);
  SetViewport(scene, 0, 0, static_cast<float>(o.width), static_cast<float>(o.height), 32);
  scene.ActivateSceneState();
  PlayToFrame(scene, o.frame);
  scene.SelectCamera(static_cast<uint8_t>(o.camera));

  gfx.Viewport(0, 0, o.width, o.height);
  gfx.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  scene.DrawScene();
  gfx.Finish();
  std::vector<uint8_t> pixels(static_cast<size_t>(o.width) * o.height * 3);
  gfx.PixelStorei(GL_PACK_ALIGNMENT, 1);
  gfx.ReadPixels(0, 0, o.width, o.height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
  return SavePicture(o.output, pixels, o.width, o.height) ? 0 : 1;
}

}  // namespace

int RunRender(const Args& args) {
  RenderOptions options;
  std::string problem = ParseArguments(args, &options);
  if (!problem.empty()) {
    std::fprintf(stderr, "vesk-tool render: %s\nusage: vesk-tool %s\n", problem.c_str(), kUsage);
    return 2;
  }
  if (!std::filesystem::is_regular_file(options.input)) {
    std::fprintf(stderr, "vesk-tool render: %s: no such scene file\n", options.input.c_str());
    return 1;
  }
  if (const std::string unusable = OutputProblem(options.output, {options.input}); !unusable.empty()) {
    std::fprintf(stderr, "vesk-tool render: %s\n", unusable.c_str());
    return 1;
  }
  if (!OpenHeadlessContext(options.width, options.height)) {
    std::fprintf(stderr, "vesk-tool render: can't open a headless GL context\n");
    return 1;
  }
  int status = RenderScene(options);
  DisplayVideoQuit();
  return status;
}
