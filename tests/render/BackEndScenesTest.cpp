// The two back ends draw every sample scene from every camera alike: a mean
// difference of at most half a step per channel and only stray pixels more
// than 8 steps apart (where an edge pixel's coverage or a rounding flips).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/VKL_DemoEngine.h"
#include "platform/VKL_Display.h"
#include "render/VKL_Renderer.h"
#include "support/HeadlessGL.h"
#include "support/ScratchDir.h"
#include "tools/authoring/ShowMaker.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr int kLoadedSlots[] = {0, 1, 2, 3, 4, 5, 7};

struct View {
  int slot;
  uint32_t camera;
  std::vector<uint8_t> rgba;
};

// Every camera of every loaded scene of the show in the working folder,
// drawn by `renderer` from a fresh engine, as the scene pass draws them
// after a scene cut.
std::vector<View> DrawEveryView(RendererKind renderer) {
  std::vector<View> views;
  HeadlessGL gl(kWidth, kHeight, renderer);
  EXPECT_TRUE(gl.ok()) << RendererName(renderer);
  if (!gl.ok()) return views;
  auto engine = std::make_unique<DemoEngine>();
  engine->SetDetailMaps(true);
  engine->BuildShow(kWidth, kHeight, 32);
  DisplayMakeCurrent(engine->renderTarget.targetContext);
  for (int slot : kLoadedSlots) {
    Scene3D& scene = engine->scenes[slot];
    scene.ActivateSceneState();
    for (uint32_t i = 0; i < scene.lightCount; ++i) scene.lights[i].flareVisible = false;
    for (uint32_t camera = 0; camera < scene.cameraCount; ++camera) {
      scene.SelectCamera(static_cast<uint8_t>(camera));
      gfx.Viewport(0, 0, kWidth, kHeight);
      gfx.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
      scene.DrawScene();
      View view{slot, camera, std::vector<uint8_t>(kWidth * kHeight * 4)};
      gfx.ReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, view.rgba.data());
      views.push_back(std::move(view));
    }
  }
  DisplayMakeWindowCurrent();
  const RenderTarget& target = engine->renderTarget;
  if (target.targetContext && target.targetContext != target.windowContext)
    DisplayDeleteContext(target.targetContext);
  return views;
}

struct Difference {
  double mean = 0.0;  // per channel, in steps of 1/255
  int beyondEight = 0;
  int lit = 0;
};

Difference Compare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  Difference d;
  long sum = 0;
  for (size_t p = 0; p < a.size(); p += 4) {
    int largest = 0;
    for (int c = 0; c < 3; ++c) {
      const int step = std::abs(a[p + c] - b[p + c]);
      sum += step;
      largest = std::max(largest, step);
    }
    d.beyondEight += largest > 8;
    d.lit += a[p] + a[p + 1] + a[p + 2] > 0;
  }
  d.mean = static_cast<double>(sum) / (a.size() / 4 * 3);
  return d;
}

}  // namespace

TEST(BackEnds, DrawEverySampleSceneFromEveryCameraAlike) {
#ifdef _WIN32
  GTEST_SKIP() << "OpenGL ES 2.0 contexts are tested on Linux";
#endif
  ScratchDir show;
  std::string error;
  ASSERT_TRUE(MakeShow(show.Path(), ShowOptions{kMinShowSeconds, false}, error)) << error;
  show.EnterIt();
  const std::vector<View> reference = DrawEveryView(RendererKind::kGL1);
  const std::vector<View> shaders = DrawEveryView(RendererKind::kGLES2);
  ASSERT_EQ(shaders.size(), reference.size());
  ASSERT_FALSE(reference.empty());
  std::string table;
  int lit = 0;
  for (size_t i = 0; i < reference.size(); ++i) {
    const View& v = reference[i];
    const Difference d = Compare(v.rgba, shaders[i].rgba);
    SCOPED_TRACE("scene slot " + std::to_string(v.slot) + ", camera " + std::to_string(v.camera));
    EXPECT_LE(d.mean, 0.5);
    EXPECT_LE(d.beyondEight, kWidth * kHeight / 1000);  // stray pixels only
    lit += d.lit;
    char row[96];
    std::snprintf(row, sizeof row, "slot %d camera %u: mean %.3f, %d pixels beyond 8; ", v.slot, v.camera, d.mean,
                  d.beyondEight);
    table += row;
  }
  EXPECT_GT(lit, 0) << "the scenes drew nothing";
  RecordProperty("differences", table);
}
