#pragma once
// A headless window with a render target created over it, and helpers to
// draw known frames into the target and read them back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/VKL_Display.h"
#include "render/VKL_RenderTarget.h"
#include "support/HeadlessGL.h"
#include "render/VKL_Renderer.h"

class RenderTargetTest : public ::testing::Test {
 protected:
  static constexpr int kView = 64;
  static constexpr int kFrame = 512;

  void TearDown() override {
    if (target->targetContext && target->targetContext != target->windowContext) {
      DisplayDeleteContext(target->targetContext);
    }
  }

  // Creates the target as the show does, over the whole test window.
  void Create() {
    ASSERT_TRUE(gl.ok());
    target->CreateTarget(kFrame, kFrame, 0, 0, kView, kView, 0, 0, 2);
  }

  // In the current (target) context: a flat rectangle in frame pixels,
  // untextured and unblended, replacing what is there.
  static void DrawRect(float x0, float y0, float x1, float y1, const float rgba[4]) {
    gfx.Disable(GL_TEXTURE_2D);
    gfx.Disable(GL_BLEND);
    gfx.MatrixMode(GL_PROJECTION);
    gfx.LoadIdentity();
    gfx.Ortho(0, kFrame, 0, kFrame, -1, 1);
    gfx.MatrixMode(GL_MODELVIEW);
    gfx.LoadIdentity();
    gfx.Color4fv(rgba);
    gfx.Begin(GL_QUADS);
    gfx.Vertex2f(x0, y0);
    gfx.Vertex2f(x1, y0);
    gfx.Vertex2f(x1, y1);
    gfx.Vertex2f(x0, y1);
    gfx.End();
    gfx.Enable(GL_BLEND);
    gfx.Enable(GL_TEXTURE_2D);
  }

  // One frame of one colour, captured, with the window's context current
  // and the window cleared to black, ready for a composite.
  void CaptureUniformFrame(const float rgba[4]) {
    target->BeginFrame();
    DrawRect(0, 0, kFrame, kFrame, rgba);
    target->CaptureFrame();
    target->EndFrame();
    ClearWindow(0, 0, 0);
  }

  static void ClearWindow(float r, float g, float b) {
    gfx.ClearColor(r, g, b, 0);
    gfx.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }

  HeadlessGL gl{kView, kView};
  std::unique_ptr<RenderTarget> target = std::make_unique<RenderTarget>();
};

// Channel value 0-255 of a colour 0-1, as the 8-bit buffers store it.
inline int ToByte(double value) { return static_cast<int>(value * 255.0 + 0.5); }

// One zoom-blur layer over what is below: the layer's colour is 0.5 x texel,
// blended with (GL_SRC_COLOR, GL_ONE_MINUS_SRC_ALPHA); GL clamps the layer
// alpha to [0, 1], and the 8-bit window saturates and rounds each result.
inline double BlurLayer(double below, double texel, double texelAlpha, double layerAlpha) {
  const double source = 0.5 * texel;
  const double alpha = std::clamp(layerAlpha, 0.0, 1.0) * texelAlpha;
  const double result = std::min(1.0, source * source + below * (1.0 - alpha));
  return std::round(result * 255.0) / 255.0;
}

// The whole zoom-blur stack over black for a frame of one colour channel.
inline double BlurStack(double texel, double texelAlpha, int layers, double alphaStep) {
  double result = 0.0;
  for (int layer = 0; layer < layers; ++layer) result = BlurLayer(result, texel, texelAlpha, 0.3 - layer * alphaStep);
  return result;
}
