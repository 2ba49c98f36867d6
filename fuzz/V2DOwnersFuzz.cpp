// libFuzzer target: loads arbitrary bytes as a V2D container into every
// owner of V2D pictures (a picture layer, a flash overlay, a lens flare and
// a particle system), each uploading its pictures to a real GL context, then
// draws the layer and the flash. Every input must load or be refused without
// touching memory outside the file's data, the pictures' buffers or the
// owners' arrays.
#include "platform/VKL_GL.h"

#include <cstdint>
#include <cstdlib>
#include <cstdio>

#include "fuzz/FuzzInput.h"
#include "fx2d/VKL_FlashOverlay.h"
#include "fx2d/VKL_Layer2D.h"
#include "fx2d/VKL_LensFlare.h"
#include "fx2d/VKL_Particle_Emit.h"
#include "platform/VKL_Display.h"
#include "scene3d/VKL_SceneLight.h"

namespace {
// The owners never delete their textures (they live as long as the show):
// delete every name after each input, so a long run does not fill the
// context with them.
void DeleteAllTextures() {
  GLuint next = 0;
  glGenTextures(1, &next);
  for (GLuint name = 1; name <= next; ++name) glDeleteTextures(1, &name);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  if (!DisplayVideoInit() || !DisplayCreateWindow("vesk fuzz", 64, 64, false) || !DisplayCreateContext(32) ||
      !DisplayMakeWindowCurrent()) {
    std::fprintf(stderr, "V2DOwnersFuzz: no GL context\n");
    std::exit(1);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* path = InputFile(data, size, ".v2d");
  if (!path) return 0;
  {
    Layer2D layer;
    layer.Init(64, 64, 0);
    layer.Load(path);
    for (int slot = 0; slot < Layer2D::kPictureCount; ++slot) {
      layer.SetSize(32, 16, slot);
      layer.SetPosition(4, 4, 0, slot);
      layer.SetOpacity(0.5f, slot);
    }
    layer.Draw();

    FlashOverlay flash;
    flash.Setup(0, 0, 64, 64);
    flash.SetColour(1, 1, 1, 1);
    flash.LoadPicture(path);
    flash.Trigger();
    flash.Update();
    flash.Draw();

    const float white[4] = {1, 1, 1, 1};
    LensFlare flare;
    flare.Load(path, white);

    SceneLight light;
    ParticleSystem particles;
    particles.Load(path, 4, &light, 1);
    particles.Update();
    particles.Draw();
  }
  DeleteAllTextures();
  return 0;
}
