#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "render/RenderScenes.h"
#include "support/HeadlessGL.h"
#include "render/VKL_Renderer.h"

// A 64 x 64 headless context and an empty scene. Frame() resets the scene
// state as a scene cut does (keeping each object's shading as the test set
// it), clears and draws the scene.
class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(gl.ok()); }

  int Frame() {
    std::vector<bool> smooth;
    for (uint32_t i = 0; i < scene.objectCount; ++i) smooth.push_back(scene.objects[i].smoothShading);
    scene.ActivateSceneState();
    for (uint32_t i = 0; i < scene.objectCount; ++i) scene.objects[i].smoothShading = smooth[i];
    gfx.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    return scene.DrawScene();
  }
  // Red, green and blue of a pixel.
  std::vector<int> Rgb(int x, int y) const {
    std::vector<uint8_t> p = gl.ReadPixel(x, y);
    return {p[0], p[1], p[2]};
  }

  HeadlessGL gl{64, 64};
  // On the heap: a scene is megabytes, and a fixture that also derives from
  // a parameter interface must keep that base within reach of UBSan's
  // vptr check (1 MB from the object's start).
  std::unique_ptr<Scene3D> ownedScene = std::make_unique<Scene3D>();
  Scene3D& scene = *ownedScene;
};

// Expects each channel within 2 of the wanted value (rounding of blending
// and interpolation).
#define EXPECT_RGB_NEAR(actual, r, g, b)                                           \
  do {                                                                           \
    std::vector<int> px_ = (actual);                                             \
    EXPECT_NEAR(px_[0], r, 2) << "red";                                          \
    EXPECT_NEAR(px_[1], g, 2) << "green";                                        \
    EXPECT_NEAR(px_[2], b, 2) << "blue";                                         \
  } while (0)
