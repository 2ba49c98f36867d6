// The scene pass draws from vertex arrays; every sample scene from every
// camera must give the pixels of the immediate-mode reference, before and
// after updates that move vertices (morph tracks, the deform and harmonic
// programs).
#include "platform/VKL_GL.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/VKL_DemoEngine.h"
#include "platform/VKL_Display.h"
#include "render/ImmediateReference.h"
#include "render/VKL_DrawObject.h"
#include "support/HeadlessGL.h"
#include "support/ScratchDir.h"
#include "tools/authoring/ShowMaker.h"
#include "render/VKL_Renderer.h"

namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 120;
constexpr int kLoadedSlots[] = {0, 1, 2, 3, 4, 5, 7};
constexpr int kUpdatesBetweenChecks = 40;

std::vector<uint8_t> DrawnPixels(Scene3D& scene, uint8_t camera, ObjectFacesDrawer drawer) {
  SetObjectFacesDrawer(drawer);
  gfx.Color4f(1.0f, 1.0f, 1.0f, 1.0f);  // what a variant without colours inherits
  scene.SelectCamera(camera);
  gfx.Viewport(0, 0, kWidth, kHeight);
  gfx.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  scene.DrawScene();
  SetObjectFacesDrawer(nullptr);
  std::vector<uint8_t> pixels(kWidth * kHeight * 4);
  gfx.ReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  return pixels;
}

struct Difference {
  int largest = 0;
  int pixels = 0;
  int lit = 0;  // pixels that are not black in the reference
};

Difference Compare(const std::vector<uint8_t>& drawn, const std::vector<uint8_t>& reference) {
  Difference d;
  for (size_t p = 0; p < drawn.size(); p += 4) {
    int largest = 0;
    for (int c = 0; c < 3; ++c) largest = std::max(largest, std::abs(drawn[p + c] - reference[p + c]));
    d.largest = std::max(d.largest, largest);
    d.pixels += largest > 0;
    d.lit += reference[p] + reference[p + 1] + reference[p + 2] > 0;
  }
  return d;
}

}  // namespace

TEST(SampleScenesFromArrays, EveryCameraMatchesTheImmediateModeReference) {
  HeadlessGL gl(kWidth, kHeight);
  ASSERT_TRUE(gl.ok());
  ScratchDir show;
  std::string error;
  ASSERT_TRUE(MakeShow(show.Path(), ShowOptions{kMinShowSeconds, false}, error)) << error;
  show.EnterIt();
  auto engine = std::make_unique<DemoEngine>();
  engine->SetDetailMaps(true);
  engine->BuildShow(kWidth, kHeight, 32);
  // Vertex programs on the two objects the show runs them on.
  engine->PerformAction(82, DemoEngine::ActionVariant::Playback);
  engine->PerformAction(84, DemoEngine::ActionVariant::Playback);

  int lit = 0;
  int largest = 0;
  std::string rounded;  // where a channel differs by 1 (the driver's rounding)
  for (int slot : kLoadedSlots) {
    Scene3D& scene = engine->scenes[slot];
    ASSERT_GT(scene.cameraCount, 0u) << "slot " << slot;
    scene.ActivateSceneState();
    // The flare fades by what it saw in the previous draw; it is not drawn
    // here so both passes start alike.
    for (uint32_t i = 0; i < scene.lightCount; ++i) scene.lights[i].flareVisible = false;
    for (int check = 0; check < 2; ++check) {
      for (uint32_t camera = 0; camera < scene.cameraCount; ++camera) {
        SCOPED_TRACE("slot " + std::to_string(slot) + ", camera " + std::to_string(camera) + ", after " +
                     std::to_string(check * kUpdatesBetweenChecks) + " updates");
        std::vector<uint8_t> drawn = DrawnPixels(scene, static_cast<uint8_t>(camera), nullptr);
        std::vector<uint8_t> reference = DrawnPixels(scene, static_cast<uint8_t>(camera), DrawFacesImmediately);
        Difference d = Compare(drawn, reference);
        EXPECT_LE(d.largest, 1) << d.pixels << " pixels differ";
        lit += d.lit;
        largest = std::max(largest, d.largest);
        if (d.largest == 1)
          rounded += "slot " + std::to_string(slot) + " camera " + std::to_string(camera) + " after " +
                     std::to_string(check * kUpdatesBetweenChecks) + ": " + std::to_string(d.pixels) + " pixels; ";
      }
      for (int u = 0; u < kUpdatesBetweenChecks; ++u) scene.SceneUpdate();
    }
  }
  EXPECT_GT(lit, 0) << "the scenes drew nothing";
  RecordProperty("largest_channel_difference", largest);
  RecordProperty("rounded_by_one", rounded);
  const RenderTarget& target = engine->renderTarget;
  if (target.targetContext && target.targetContext != target.windowContext)
    DisplayDeleteContext(target.targetContext);
}
