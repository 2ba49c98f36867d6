// The two back ends draw every sample scene from every camera alike: a mean
// difference of at most a twentieth of a step per channel (each rounds its
// colours as the other does, so most frames are equal) and only stray pixels
// more than 8 steps apart (where two surfaces meet and the depth test flips).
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
  if (target.targetContext && target.targetContext != target.windowContext) DisplayDeleteContext(target.targetContext);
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
    EXPECT_LE(d.mean, 0.05);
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

// A mipmapped picture whose sides are not powers of two is rescaled and
// drawn textured by both back ends (a plain colour, so every level shows it).
TEST(BackEnds, AMipmappedPictureOfAnySizeDrawsTextured) {
#ifdef _WIN32
  GTEST_SKIP() << "OpenGL ES 2.0 contexts are tested on Linux";
#endif
  std::vector<uint8_t> picture(48 * 20 * 3);
  for (size_t i = 0; i < picture.size(); i += 3) {
    picture[i] = 200;
    picture[i + 1] = 100;
    picture[i + 2] = 50;
  }
  for (RendererKind renderer : {RendererKind::kGL1, RendererKind::kGLES2}) {
    SCOPED_TRACE(RendererName(renderer));
    HeadlessGL gl(64, 64, renderer);
    ASSERT_TRUE(gl.ok());
    GLuint texture = 0;
    gfx.GenTextures(1, &texture);
    gfx.BindTexture(GL_TEXTURE_2D, texture);
    gfx.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    gfx.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gfx.Build2DMipmapsRGB(48, 20, picture.data());
    gfx.Enable(GL_TEXTURE_2D);
    gfx.MatrixMode(GL_PROJECTION);
    gfx.LoadIdentity();
    gfx.Ortho(0, 64, 0, 64, -1, 1);
    gfx.MatrixMode(GL_MODELVIEW);
    gfx.LoadIdentity();
    gfx.Color4f(1, 1, 1, 1);
    gfx.Begin(GL_QUADS);  // 8 x 8 pixels: a small level is sampled
    const float corners[4][2] = {{28, 28}, {36, 28}, {36, 36}, {28, 36}};
    const float tex[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int c = 0; c < 4; ++c) {
      gfx.TexCoord2f(tex[c][0], tex[c][1]);
      gfx.Vertex2f(corners[c][0], corners[c][1]);
    }
    gfx.End();
    const std::vector<uint8_t> pixel = gl.ReadPixel(32, 32);
    EXPECT_NEAR(pixel[0], 200, 1);
    EXPECT_NEAR(pixel[1], 100, 1);
    EXPECT_NEAR(pixel[2], 50, 1);
    gfx.DeleteTextures(1, &texture);
  }
}

// What the engine reads back (matrices, fog, blending) answers the same from
// either back end, each query writing only its own values.
TEST(BackEnds, StateQueriesAnswerAlike) {
#ifdef _WIN32
  GTEST_SKIP() << "OpenGL ES 2.0 contexts are tested on Linux";
#endif
  for (RendererKind renderer : {RendererKind::kGL1, RendererKind::kGLES2}) {
    SCOPED_TRACE(RendererName(renderer));
    HeadlessGL gl(16, 16, renderer);
    ASSERT_TRUE(gl.ok());
    gfx.MatrixMode(GL_MODELVIEW);
    gfx.LoadIdentity();
    gfx.Translatef(1, 2, 3);
    gfx.Fogf(GL_FOG_MODE, GL_LINEAR);
    gfx.Fogf(GL_FOG_DENSITY, 0.25f);
    gfx.BlendFunc(GL_SRC_ALPHA, GL_ONE);
    double modelView[16] = {};
    gfx.GetDoublev(GL_MODELVIEW_MATRIX, modelView);
    EXPECT_EQ(modelView[12], 1.0);
    EXPECT_EQ(modelView[14], 3.0);
    double density[2] = {0.0, -7.0};  // the second stays untouched
    gfx.GetDoublev(GL_FOG_DENSITY, density);
    EXPECT_EQ(density[0], 0.25);
    EXPECT_EQ(density[1], -7.0);
    GLint mode[2] = {0, -7};
    gfx.GetIntegerv(GL_FOG_MODE, mode);
    EXPECT_EQ(mode[0], GL_LINEAR);
    EXPECT_EQ(mode[1], -7);
    GLint source = 0, destination = 0;
    gfx.GetIntegerv(GL_BLEND_SRC, &source);
    gfx.GetIntegerv(GL_BLEND_DST, &destination);
    EXPECT_EQ(source, GL_SRC_ALPHA);
    EXPECT_EQ(destination, GL_ONE);
  }
}

// Light values GL refuses (a spot cutoff outside 0-90 other than 180, a
// spot exponent above 128, a negative attenuation) leave the light as it
// was, on both back ends: the lit square is the same with or without them.
TEST(BackEnds, LightValuesGLRefusesLeaveTheLightAsItWas) {
#ifdef _WIN32
  GTEST_SKIP() << "OpenGL ES 2.0 contexts are tested on Linux";
#endif
  auto drawLitSquare = [](bool refusedValues) {
    gfx.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gfx.MatrixMode(GL_PROJECTION);
    gfx.LoadIdentity();
    gfx.MatrixMode(GL_MODELVIEW);
    gfx.LoadIdentity();
    gfx.Enable(GL_LIGHTING);
    gfx.Enable(GL_LIGHT0);
    const float position[4] = {0.0f, 0.0f, 0.5f, 1.0f};
    gfx.Lightfv(GL_LIGHT0, GL_POSITION, position);
    gfx.Lightf(GL_LIGHT0, GL_SPOT_EXPONENT, 4.0f);
    gfx.Lightf(GL_LIGHT0, GL_SPOT_CUTOFF, 180.0f);
    gfx.Lightf(GL_LIGHT0, GL_LINEAR_ATTENUATION, 0.0f);
    if (refusedValues) {
      gfx.Lightf(GL_LIGHT0, GL_SPOT_CUTOFF, 128.0f);
      gfx.Lightf(GL_LIGHT0, GL_SPOT_EXPONENT, 200.0f);
      gfx.Lightf(GL_LIGHT0, GL_LINEAR_ATTENUATION, -1.0f);
    }
    const float normal[3] = {0.0f, 0.0f, 1.0f};
    gfx.Normal3fv(normal);
    gfx.Begin(GL_QUADS);
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& corner : corners) gfx.Vertex2f(corner[0], corner[1]);
    gfx.End();
    std::vector<uint8_t> rgba(16 * 16 * 4);
    gfx.ReadPixels(0, 0, 16, 16, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
  };
  std::vector<uint8_t> frames[2];
  for (RendererKind renderer : {RendererKind::kGL1, RendererKind::kGLES2}) {
    SCOPED_TRACE(RendererName(renderer));
    HeadlessGL gl(16, 16, renderer);
    ASSERT_TRUE(gl.ok());
    const std::vector<uint8_t> plain = drawLitSquare(false);
    EXPECT_EQ(drawLitSquare(true), plain);
    frames[renderer == RendererKind::kGLES2] = plain;
  }
  EXPECT_LE(Compare(frames[0], frames[1]).mean, 0.5);
}

// Twelve zoomed, sheared layers of one picture blended as the motion blur
// blends them: the shader back end's one pass gives what fixed-function
// blending gives, to a step at a few pixels.
TEST(BackEnds, BlurLayersBlendAlike) {
#ifdef _WIN32
  GTEST_SKIP() << "OpenGL ES 2.0 contexts are tested on Linux";
#endif
  constexpr int kSide = 256;
  std::vector<uint8_t> picture(kSide * kSide * 4);
  uint32_t seed = 12345;
  for (uint8_t& value : picture) {
    seed = seed * 1664525u + 1013904223u;
    value = static_cast<uint8_t>(seed >> 24);
  }
  BlurLayer layers[12];
  for (int k = 0; k < 12; ++k) {
    const float inset = 0.02f * k, u = 0.013f, v = 0.027f;
    layers[k] = BlurLayer{{0.5f, 0.5f, 0.5f, 0.3f - 0.02f * k},
                          {{inset + u, inset + v},
                           {1 - inset + u, inset + u},
                           {1 - inset + u, 1 - inset + u},
                           {inset + u, 1 - inset + v}}};
  }
  std::vector<uint8_t> frames[2];
  for (RendererKind renderer : {RendererKind::kGL1, RendererKind::kGLES2}) {
    SCOPED_TRACE(RendererName(renderer));
    HeadlessGL gl(kWidth, kHeight, renderer);
    ASSERT_TRUE(gl.ok());
    GLuint texture = 0;
    gfx.GenTextures(1, &texture);
    gfx.BindTexture(GL_TEXTURE_2D, texture);
    gfx.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gfx.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gfx.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gfx.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kSide, kSide, 0, GL_RGBA, GL_UNSIGNED_BYTE, picture.data());
    gfx.Enable(GL_TEXTURE_2D);
    gfx.MatrixMode(GL_PROJECTION);
    gfx.LoadIdentity();
    gfx.Ortho(0, kWidth, 0, kHeight, -1, 1);
    gfx.MatrixMode(GL_MODELVIEW);
    gfx.LoadIdentity();
    gfx.Enable(GL_BLEND);
    gfx.BlendFunc(GL_SRC_COLOR, GL_ONE_MINUS_SRC_ALPHA);
    gfx.DrawBlurLayers(layers, 12, 0, 0, kWidth, kHeight);
    std::vector<uint8_t>& frame = frames[renderer == RendererKind::kGLES2];
    frame.resize(kWidth * kHeight * 4);
    gfx.ReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, frame.data());
    gfx.DeleteTextures(1, &texture);
  }
  const Difference d = Compare(frames[0], frames[1]);
  EXPECT_LE(d.mean, 0.01);
  EXPECT_EQ(d.beyondEight, 0);
}
