#include "fx2d/VKL_LensFlare.h"

#include "platform/VKL_GL.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "render/WrittenScene.h"
#include "scene3d/VKL_Scene3D.h"
#include "support/HeadlessGL.h"
#include "textures/PictureFixtures.h"
#include "tools/authoring/V2DWriter.h"
#include "render/VKL_DrawObject.h"
#include "render/VKL_Renderer.h"

namespace {

const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};

float Dot(const float a[3], const float b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The five flare pictures of the fixture: slot k is solid grey 40 (k + 1),
// except slot 4, the one element 5 shows, which is orange.
std::vector<uint8_t> FlareFile(int pictures = 5) {
  V2DWriter writer;
  for (int k = 0; k < pictures; ++k) {
    const uint8_t grey = static_cast<uint8_t>(40 * (k % 5 + 1));
    writer.Add("flare" + std::to_string(k), static_cast<uint8_t>(k % 5),
               k == 4 ? SolidJpeg(128, 128, 200, 100, 50) : SolidJpeg(128, 128, grey, grey, grey));
  }
  return writer.Bytes();
}

}  // namespace

TEST(FlareLine, RunsFromTheViewCentreTowardsTheLight) {
  const float eye[3] = {1, 2, 3}, target[3] = {1, 2, -7}, light[3] = {11, 2, -7};
  const FlareLine line = ComputeFlareLine(eye, target, light, 1.0f);
  const float h = std::sqrt(0.5f);
  const float p0[3] = {1, 2, 2}, v[3] = {h, 0, 1 - h};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(line.p0[i], p0[i], 1e-6) << i;
    EXPECT_NEAR(line.v[i], v[i], 1e-6) << i;
  }
  // U = V / |V|; W = U x D with D = (0, 0, -1): across the line, not a unit
  // vector since the line leaves the view plane.
  const float length = std::sqrt(v[0] * v[0] + v[2] * v[2]);
  const float u[3] = {v[0] / length, 0, v[2] / length}, w[3] = {0, u[0], 0};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(line.u[i], u[i], 1e-6) << i;
    EXPECT_NEAR(line.w[i], w[i], 1e-6) << i;
  }

  // Laid farther out, the whole line grows about the eye.
  const FlareLine far = ComputeFlareLine(eye, target, light, 2.5f);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(far.p0[i] - eye[i], 2.5f * (line.p0[i] - eye[i]), 1e-5) << i;
    EXPECT_NEAR(far.v[i], 2.5f * line.v[i], 1e-5) << i;
    EXPECT_NEAR(far.u[i], line.u[i], 1e-6) << i;
  }
  EXPECT_EQ(far.distance, 2.5f);
}

TEST(FlareLine, DegenerateViewsGiveZeroVectorsNotNaN) {
  const float eye[3] = {0, 0, 0};
  const struct {
    float target[3];
    float light[3];
  } cases[] = {
      {{0, 0, -5}, {0, 0, -50}},  // light straight ahead: V = 0
      {{0, 0, 0}, {0, 0, -50}},   // target on the eye
      {{0, 0, -5}, {0, 0, 0}},    // light on the eye
  };
  for (const auto& c : cases) {
    const FlareLine line = ComputeFlareLine(eye, c.target, c.light, 1.0f);
    for (int i = 0; i < 3; ++i) {
      EXPECT_TRUE(std::isfinite(line.p0[i]) && std::isfinite(line.v[i]));
      EXPECT_TRUE(std::isfinite(line.u[i]) && std::isfinite(line.w[i]));
    }
  }
  const FlareLine ahead = ComputeFlareLine(eye, cases[0].target, cases[0].light, 1.0f);
  EXPECT_EQ(Dot(ahead.v, ahead.v), 0.0f);
  EXPECT_EQ(Dot(ahead.u, ahead.u), 0.0f);
}

TEST(LensFlareElements, ColouredFromTheLightAtFullOpacity) {
  LensFlare flare;
  const float diffuse[4] = {0.5f, 1.0f, 0.2f, 1.0f};
  flare.SetElements(diffuse);
  const struct {
    int element, slot;
    float size, position, r, g, b;
  } rows[] = {
      {0, 2, 0.04f, 0.9f, 0.79f * 0.5f, 0.81f, 0.78f * 0.2f},
      {2, 1, 0.2f, 0.5f, 0.89f * 0.5f, 0.86f, 0.86f * 0.2f},
      {4, 0, 0.04f, -0.25f, 0.5f, 1.0f, 0.2f},
      {5, 4, 0.07f, 0.0f, 0.5f, 1.0f, 0.2f},
      {7, 4, 0.03f, -1.0f, 0.76f * 0.5f, 0.98f, 0.78f * 0.2f},
  };
  for (const auto& row : rows) {
    const FlareElement& e = flare.elements[row.element];
    EXPECT_EQ(e.slot, row.slot) << row.element;
    EXPECT_FLOAT_EQ(e.size, row.size) << row.element;
    EXPECT_FLOAT_EQ(e.position, row.position) << row.element;
    EXPECT_FLOAT_EQ(e.colour[0], row.r) << row.element;
    EXPECT_FLOAT_EQ(e.colour[1], row.g) << row.element;
    EXPECT_FLOAT_EQ(e.colour[2], row.b) << row.element;
  }
  for (const FlareElement& e : flare.elements) {
    EXPECT_EQ(e.colour[3], 1.0f);
    EXPECT_GE(e.slot, 0);
    EXPECT_LT(e.slot, LensFlare::kTextureCount);
  }
}

TEST(LensFlareElements, FadeHoldsAtSevenTenthsAndFourteenHiddenFramesEmptyIt) {
  LensFlare flare;
  flare.SetElements(kWhite);
  flare.Fade(true);  // 1.0 is above the limit: straight to 0.7
  EXPECT_EQ(flare.elements[3].colour[3], 0.7f);
  flare.Fade(true);
  EXPECT_EQ(flare.elements[3].colour[3], 0.7f);
  for (int frame = 1; frame <= 13; ++frame) {
    flare.Fade(false);
    EXPECT_NEAR(flare.elements[3].colour[3], 0.7f - 0.05f * frame, 1e-5) << frame;
  }
  EXPECT_GT(flare.elements[3].colour[3], 0.0f);
  flare.Fade(false);
  for (const FlareElement& e : flare.elements) EXPECT_EQ(e.colour[3], 0.0f);
  flare.Fade(false);
  EXPECT_EQ(flare.elements[0].colour[3], 0.0f);
  flare.Fade(true);
  EXPECT_NEAR(flare.elements[0].colour[3], 0.05f, 1e-6);
}

// Loading and drawing against a real context.
class LensFlareGL : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gl.ok());
    gfx.Enable(GL_TEXTURE_2D);  // as the scene state leaves it
    light.diffuse[0] = light.diffuse[1] = light.diffuse[2] = 1.0f;
  }
  // Loads the bytes into the light; returns what went to stderr.
  std::string Load(const std::vector<uint8_t>& bytes) {
    TempFile file(bytes);
    testing::internal::CaptureStderr();
    light.LoadFlare(file.path());
    return testing::internal::GetCapturedStderr();
  }
  // The centre texel of the flare texture of a slot.
  std::vector<uint8_t> Texel(int slot) {
    std::vector<uint8_t> pixels(128 * 128 * 3);
    gfx.BindTexture(GL_TEXTURE_2D, light.flare.textures[slot]);
    gfx.PixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    const size_t at = (64 * 128 + 64) * 3;
    return {pixels[at], pixels[at + 1], pixels[at + 2]};
  }
  // Camera at the origin looking down -Z, with a perspective of the near plane given.
  void Perspective(double nearPlane) {
    gfx.MatrixMode(GL_PROJECTION);
    gfx.LoadIdentity();
    gfx.Perspective(60.0, 1.0, nearPlane, 100.0);
    gfx.MatrixMode(GL_MODELVIEW);
    gfx.LoadIdentity();
    gfx.LookAt(0, 0, 0, 0, 0, -10, 0, 1, 0);
  }
  void Clear(double depth) {
    gfx.ClearColor(0, 0, 0, 1);
    gfx.ClearDepth(depth);
    gfx.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  // Leaves only element 5 (at the view centre, slot 4) giving colour.
  void OnlyElementFive() {
    for (int e = 0; e < LensFlare::kElementCount; ++e)
      if (e != 5) light.flare.elements[e].colour[0] = light.flare.elements[e].colour[1] =
                      light.flare.elements[e].colour[2] = 0.0f;
  }
  void Draw() { light.DrawFlare(kEye, kTarget); }

  static constexpr float kEye[3] = {0, 0, 0};
  static constexpr float kTarget[3] = {0, 0, -10};
  HeadlessGL gl{64, 64};
  SceneLight light;
};

TEST_F(LensFlareGL, LoadPutsEachPictureUnderItsSlotWithClampAndLinear) {
  ASSERT_EQ(Load(FlareFile()), "");
  EXPECT_TRUE(light.hasFlare);
  EXPECT_TRUE(light.flareVisible);
  EXPECT_EQ(light.flare.pictureCount, 5);
  for (int slot = 0; slot < 4; ++slot) {
    const int grey = 40 * (slot + 1);
    for (uint8_t c : Texel(slot)) EXPECT_NEAR(c, grey, 3) << slot;
  }
  const std::vector<uint8_t> orange = Texel(4);
  EXPECT_NEAR(orange[0], 200, 3);
  EXPECT_NEAR(orange[1], 100, 3);
  EXPECT_NEAR(orange[2], 50, 3);
  GLint wrapS = 0, wrapT = 0, minFilter = 0, magFilter = 0, width = 0;
  gfx.BindTexture(GL_TEXTURE_2D, light.flare.textures[2]);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrapS);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrapT);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
  EXPECT_EQ(wrapS, GL_CLAMP);
  EXPECT_EQ(wrapT, GL_CLAMP);
  EXPECT_EQ(minFilter, GL_LINEAR);
  EXPECT_EQ(magFilter, GL_LINEAR);
  EXPECT_EQ(width, 128);
  for (const FlareElement& e : light.flare.elements) EXPECT_EQ(e.colour[3], 1.0f);
}

TEST_F(LensFlareGL, MissingFileIsReportedAndLeavesTheLightWithoutAFlare) {
  testing::internal::CaptureStderr();
  light.LoadFlare("/nonexistent/Lens.v2d");
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("V2D LensFlare File Not Founde."), std::string::npos) << err;
  EXPECT_NE(err.find("V2D Loading ERROR"), std::string::npos) << err;
  EXPECT_FALSE(light.hasFlare);
  EXPECT_FALSE(light.flareVisible);
}

TEST_F(LensFlareGL, BadFilesAreReportedAndReadOnlyWithinBounds) {
  V2DWriter badSlot;
  badSlot.Add("ok", 0, SolidJpeg(128, 128, 80, 80, 80));
  badSlot.Add("far", 12, SolidJpeg(128, 128, 9, 9, 9));
  V2DWriter wrongSize;
  wrongSize.Add("big", 1, SolidJpeg(200, 150, 90, 90, 90));
  wrongSize.Add("small", 2, SolidJpeg(16, 16, 90, 90, 90));
  std::vector<uint8_t> truncated = FlareFile();
  truncated.resize(truncated.size() / 2);
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* notice;
  } cases[] = {
      {"slot past the twelve textures", badSlot.Bytes(), "slot 12 is outside 0 to 11"},
      {"seven pictures", FlareFile(7), "at most 5 pictures"},
      {"pictures not 128 x 128", wrongSize.Bytes(), "128 x 128"},
      {"truncated file", truncated, "refused"},
      {"header only", std::vector<uint8_t>(10, 0), "shorter than its 30-byte header"},
  };
  for (const auto& c : cases) {
    const std::string err = Load(c.bytes);
    EXPECT_NE(err.find(c.notice), std::string::npos) << c.what << ": " << err;
    EXPECT_TRUE(light.hasFlare) << c.what;  // the file was there: the flare draws what was read
  }
  // The picture before the refused slot was still uploaded.
  Load(badSlot.Bytes());
  EXPECT_NEAR(Texel(0)[0], 80, 3);
}

TEST_F(LensFlareGL, VisibleLightFadesInFreezesTheGlowsAndDrawsElementFiveAtTheCentre) {
  ASSERT_EQ(Load(FlareFile()), "");
  OnlyElementFive();
  // Element 5 stays at the view centre wherever the light is; the flare
  // looks the same whether laid at one unit or, past a farther near plane,
  // beyond it.
  const struct {
    double nearPlane;
    float light[3];
  } cases[] = {{0.1, {3, 1, -10}}, {0.1, {-4, -2, -10}}, {4.5, {3, 1, -10}}};
  for (const auto& c : cases) {
    for (int i = 0; i < 3; ++i) light.position[i] = c.light[i];
    Perspective(c.nearPlane);
    Clear(1.0);
    light.glowFrozen = false;
    Draw();
    EXPECT_TRUE(light.glowFrozen);
    EXPECT_EQ(light.flare.elements[5].colour[3], 0.7f);
    // Additive by alpha over black: 0.7 x the orange texel.
    const std::vector<uint8_t> centre = gl.ReadPixel(32, 32);
    EXPECT_NEAR(centre[0], 140, 3) << c.nearPlane << " " << c.light[0];
    EXPECT_NEAR(centre[1], 70, 3) << c.nearPlane << " " << c.light[0];
    EXPECT_NEAR(centre[2], 35, 3) << c.nearPlane << " " << c.light[0];
    EXPECT_EQ(gl.ReadPixel(2, 60)[0], 0);  // far from every element
  }
  EXPECT_TRUE(gfx.IsEnabled(GL_BLEND));
  GLint src = 0, dst = 0;
  gfx.GetIntegerv(GL_BLEND_SRC, &src);
  gfx.GetIntegerv(GL_BLEND_DST, &dst);
  EXPECT_EQ(src, GL_SRC_ALPHA);
  EXPECT_EQ(dst, GL_ONE);
}

TEST_F(LensFlareGL, MirrorElementLiesOppositeTheLightAcrossTheCentre) {
  ASSERT_EQ(Load(FlareFile()), "");
  for (int e = 0; e < 7; ++e) light.flare.elements[e].colour[0] = 0.0f;  // only element 7 (slot 4) in red
  light.position[0] = 3;
  light.position[1] = 1;
  light.position[2] = -10;
  Perspective(0.1);
  Clear(1.0);
  Draw();
  // Element 7 sits at P0 - V = 2D - N from the eye at the origin.
  const double n = std::sqrt(3.0 * 3.0 + 1.0 + 100.0);
  double modelView[16], projection[16], x = 0, y = 0, z = 0;
  GLint view[4];
  gfx.GetDoublev(GL_MODELVIEW_MATRIX, modelView);
  gfx.GetDoublev(GL_PROJECTION_MATRIX, projection);
  gfx.GetIntegerv(GL_VIEWPORT, view);
  ASSERT_TRUE(gluProject(-3.0 / n, -1.0 / n, -2.0 + 10.0 / n, modelView, projection, view, &x, &y, &z));
  EXPECT_LT(x, 32);  // left of and below the centre, as the light is right and above
  EXPECT_LT(y, 32);
  EXPECT_NEAR(gl.ReadPixel(static_cast<int>(x), static_cast<int>(y))[0], 0.76 * 0.7 * 200, 3);
  // The light's own side shows no red: element 7 is the only one left in red.
  ASSERT_TRUE(gluProject(3, 1, -10, modelView, projection, view, &x, &y, &z));
  EXPECT_EQ(gl.ReadPixel(static_cast<int>(x), static_cast<int>(y))[0], 0);
}

TEST_F(LensFlareGL, CoveredLightFadesOutAndShrinksItsGlows) {
  ASSERT_EQ(Load(FlareFile()), "");
  OnlyElementFive();
  light.position[0] = 3;
  light.position[1] = 1;
  light.position[2] = -10;
  light.glowSizeA = 30.0f;
  light.glowSizeB = 12.0f;
  light.occlusionShrink = 5.0f;
  light.occludedMinA = 22.0f;
  light.occludedMinB = 10.0f;
  light.glowGrowingA = light.glowGrowingB = light.glowFrozen = true;
  Perspective(0.1);
  Clear(0.5);  // something nearer than the light covers it
  Draw();
  EXPECT_FALSE(light.glowGrowingA || light.glowGrowingB || light.glowFrozen);
  EXPECT_EQ(light.glowSizeA, 25.0f);
  EXPECT_EQ(light.glowSizeB, 10.0f);  // held at its hidden minimum
  EXPECT_NEAR(light.flare.elements[5].colour[3], 0.95f, 1e-6);
  EXPECT_NEAR(gl.ReadPixel(32, 32)[0], 0.95 * 200, 3);  // still drawn while it fades
  Draw();
  EXPECT_EQ(light.glowSizeA, 22.0f);
  EXPECT_NEAR(light.flare.elements[0].colour[3], 0.9f, 1e-6);
}

TEST_F(LensFlareGL, LightOutsideTheViewportChangesAndDrawsNothing) {
  ASSERT_EQ(Load(FlareFile()), "");
  gfx.MatrixMode(GL_PROJECTION);
  gfx.LoadIdentity();
  gfx.Ortho(0, 64, 0, 64, -1, 1);
  gfx.MatrixMode(GL_MODELVIEW);
  gfx.LoadIdentity();
  const struct {
    float x, y;
    bool inside;
  } cases[] = {{64, 10, false}, {10, 64, false}, {-0.5f, 10, false}, {10, -0.5f, false}, {63.5f, 63.5f, true},
               {0, 0, true}};
  for (const auto& c : cases) {
    light.flare.SetElements(kWhite);
    light.glowFrozen = false;
    light.position[0] = c.x;
    light.position[1] = c.y;
    light.position[2] = 0;
    Clear(1.0);
    Draw();
    EXPECT_EQ(light.flare.elements[0].colour[3], c.inside ? 0.7f : 1.0f) << c.x << "," << c.y;
    EXPECT_EQ(light.glowFrozen, c.inside) << c.x << "," << c.y;
  }
}

TEST_F(LensFlareGL, SceneAttachesFlaresByLightAndItsPassDrawsTheSwitchedOnOnes) {
  Scene3D scene;
  scene.lightCount = 2;
  scene.lights = new SceneLight[2];  // the scene frees its arrays
  scene.cameraCount = 1;
  scene.cameras = new SceneCamera[1];
  scene.cameras[0].fov = 60.0f;
  scene.cameras[0].target[2] = -10.0f;
  scene.aspectRatio = 1.0f;
  scene.nearPlane = 1.5f;
  scene.upVector[1] = 1.0f;
  scene.upVector[2] = 0.0f;
  for (SceneLight* l : {&scene.lights[0], &scene.lights[1]}) {
    l->diffuse[0] = l->diffuse[1] = l->diffuse[2] = 1.0f;
    l->position[0] = 3;
    l->position[2] = -10;
  }
  TempFile file(FlareFile());
  testing::internal::CaptureStderr();
  scene.AttachLensFlare(file.path(), -1);
  scene.AttachLensFlare(file.path(), 2);
  scene.AttachLensFlare(file.path(), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_FALSE(scene.lights[0].hasFlare);
  ASSERT_TRUE(scene.lights[1].hasFlare);
  for (int e = 0; e < LensFlare::kElementCount; ++e)
    if (e != 5) scene.lights[1].flare.elements[e].colour[0] = 0.0f;

  Clear(1.0);
  scene.DrawScene();
  EXPECT_EQ(scene.lights[1].flare.elements[5].colour[3], 0.7f);
  EXPECT_NEAR(gl.ReadPixel(32, 32)[0], 140, 3);

  scene.SetLightFlareVisible(1, 0);
  Clear(1.0);
  scene.DrawScene();
  EXPECT_EQ(gl.ReadPixel(32, 32)[0], 0);
  EXPECT_FALSE(gfx.IsEnabled(GL_BLEND));  // the pass restores its own state
}

namespace {
// A larger view for checking every element by its pixel, with the eye at
// the origin looking down -Z, turned about Y by `turn` degrees in eye space
// as a scene camera's turn does.
class FlareInView : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gl.ok());
    gfx.Enable(GL_TEXTURE_2D);
    light.diffuse[0] = light.diffuse[1] = light.diffuse[2] = 1.0f;
    TempFile file(FlareFile());
    light.LoadFlare(file.path());
    ASSERT_TRUE(light.hasFlare);
  }
  void View(double fov, double nearPlane, double farPlane, float turn) {
    gfx.MatrixMode(GL_PROJECTION);
    gfx.LoadIdentity();
    gfx.Perspective(fov, 1.0, nearPlane, farPlane);
    gfx.MatrixMode(GL_MODELVIEW);
    gfx.LoadIdentity();
    gfx.Rotatef(turn, 0, 1, 0);
    gfx.LookAt(0, 0, 0, 0, 0, -10, 0, 1, 0);
  }
  // Where element e's centre shows: the point D + position x (N - D) from
  // the eye, with D the viewing direction and N the light's.
  bool ElementPixel(int e, int* x, int* y) {
    const float* l = light.position;
    const double n = std::sqrt(double(l[0]) * l[0] + double(l[1]) * l[1] + double(l[2]) * l[2]);
    const double p = light.flare.elements[e].position;
    double modelView[16], projection[16], wx = 0, wy = 0, wz = 0;
    GLint view[4];
    gfx.GetDoublev(GL_MODELVIEW_MATRIX, modelView);
    gfx.GetDoublev(GL_PROJECTION_MATRIX, projection);
    gfx.GetIntegerv(GL_VIEWPORT, view);
    if (!gluProject(p * l[0] / n, p * l[1] / n, -1.0 + p * (l[2] / n + 1.0), modelView, projection, view, &wx, &wy, &wz))
      return false;
    *x = static_cast<int>(wx);
    *y = static_cast<int>(wy);
    return wx >= 0 && wx < view[2] && wy >= 0 && wy < view[3];
  }

  static constexpr float kEye[3] = {0, 0, 0};
  static constexpr float kTarget[3] = {0, 0, -10};
  HeadlessGL gl{160, 160};
  SceneLight light;
};
}  // namespace

TEST_F(FlareInView, EveryElementShowsWhateverTheNearPlaneAndTheViewDirection) {
  // Red of each element over black, once faded in: 0.7 x its colour factor
  // x the red of its slot's picture (slots 0-3 grey 40, 80, 120, 160; slot 4
  // orange 200).
  const double expectedRed[LensFlare::kElementCount] = {
      0.7 * 0.79 * 120, 0.7 * 0.85 * 160, 0.7 * 0.89 * 80, 0.7 * 0.95 * 160,
      0.7 * 1.0 * 40,   0.7 * 1.0 * 200,  0.7 * 0.83 * 200, 0.7 * 0.76 * 200};
  const struct {
    double fov, nearPlane, farPlane;
    float turn;
    float light[3];
  } cases[] = {
      {60, 1.5, 100, 0, {3, 1, -10}},     // the near plane of the show's flare scene
      {60, 4.5, 100, 0, {-4, -2, -10}},   // the default near plane
      {60, 0.1, 100, 0, {3, 1, -10}},     // a near plane within the one unit
      {60, 20, 300, 0, {9, 4, -40}},      // far out
      {100, 1.5, 100, 0, {5, 4, -5}},     // wide, the light 52 degrees off the view's centre
      {60, 1.5, 100, 15, {-1, 1, -10}},   // the view turned away from the target
  };
  for (const auto& c : cases) {
    for (int i = 0; i < 3; ++i) light.position[i] = c.light[i];
    for (int e = 0; e < LensFlare::kElementCount; ++e) {
      SCOPED_TRACE(testing::Message() << "near " << c.nearPlane << ", light " << c.light[0] << " " << c.light[1]
                                      << ", element " << e);
      light.flare.SetElements(kWhite);
      for (int other = 0; other < LensFlare::kElementCount; ++other)
        if (other != e) light.flare.elements[other].colour[0] = light.flare.elements[other].colour[1] =
                            light.flare.elements[other].colour[2] = 0.0f;
      View(c.fov, c.nearPlane, c.farPlane, c.turn);
      gfx.ClearColor(0, 0, 0, 1);
      gfx.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      light.DrawFlare(kEye, kTarget);
      ASSERT_EQ(light.flare.elements[e].colour[3], 0.7f);  // the light is in view and uncovered
      int x = 0, y = 0;
      ASSERT_TRUE(ElementPixel(e, &x, &y));
      EXPECT_NEAR(gl.ReadPixel(x, y)[0], expectedRed[e], 4);
    }
  }
}

namespace {
// A dark square facing the camera (at (0, 0, 20), looking at the origin),
// left of the view's centre; behind it and off to the right light 1 with
// its flare (element 5 only) and both glow sprites on; and light 0, with
// its glow sprites only, halfway between the camera and light 1 and in
// line with them. Drawn by the scene pass with the near plane of the
// show's flare scene.
class FlareInScene : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gl.ok());
    V3DScene d = LitSquareScene(10, 10, 10);
    d.cameras[0].position = {0, -20, 0};
    d.lights.push_back(d.lights[0]);
    d.lights[0].position = {3, -5, 0.5f};  // (3, 0.5, 5) once loaded
    d.lights[1].position = {6, 10, 1};     // (6, 1, -10)
    TempFile file(EncodeV3D(d));
    TempFile flare(FlareFile());
    // Notices: the driver has no register combiners, there are no glow pictures.
    testing::internal::CaptureStderr();
    scene.SceneLoad(file.path());
    scene.SetupTextures();
    scene.AttachLensFlare(flare.path(), 1);
    testing::internal::GetCapturedStderr();
    ASSERT_STREQ(scene.LoadFault(), "");
    ASSERT_TRUE(scene.lights[1].hasFlare);
    scene.aspectRatio = 1.0f;
    scene.nearPlane = 1.5f;
    scene.cameras[0].fov = 60.0f;
    scene.ActivateSceneState();
    for (SceneLight* glowing : {&scene.lights[0], &scene.lights[1]}) {
      ASSERT_TRUE(glowing->glowEnabled);
      glowing->glowVisible = true;
      glowing->glowSizeA = glowing->glowSizeB = 0.5f;  // small sprites, away from the view's centre
    }
    SceneLight& l = scene.lights[1];
    l.occlusionShrink = 0.1f;
    l.occludedMinA = l.occludedMinB = 0.2f;
    l.glowGrowingA = l.glowGrowingB = true;
    for (int e = 0; e < LensFlare::kElementCount; ++e)
      if (e != 5) l.flare.elements[e].colour[0] = l.flare.elements[e].colour[1] = l.flare.elements[e].colour[2] = 0.0f;
    MoveSquare(-6.0f);
  }
  // Draws one frame; returns the red at the view's centre, where element 5
  // shows (0.7 x its orange 200 when faded in).
  int Frame() {
    gfx.ClearColor(0, 0, 0, 1);
    gfx.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    scene.DrawScene();
    return gl.ReadPixel(80, 80)[0];
  }
  // Slides the square along X; 10 to the right of where it starts it covers
  // the light.
  void MoveSquare(float dx) {
    SceneObject& square = scene.objects[0];
    for (uint32_t i = 0; i < square.vertexCount; ++i) square.vertices[i].position[0] += dx;
    square.ShapeChanged();
  }
  float Opacity() const { return scene.lights[1].flare.elements[5].colour[3]; }

  HeadlessGL gl{160, 160};
  std::unique_ptr<Scene3D> ownedScene = std::make_unique<Scene3D>();
  Scene3D& scene = *ownedScene;
};
}  // namespace

TEST_F(FlareInScene, ShowsThroughGlowSpritesAndFadesWhileAnObjectCoversTheLight) {
  const SceneLight& light = scene.lights[1];
  // In view and uncovered: the glow sprites in front of the light (its own,
  // and light 0's) do not count as covering it.
  for (int frame = 0; frame < 3; ++frame) {
    EXPECT_NEAR(Frame(), 140, 4) << frame;
    float depth = 0.0f;  // the flare writes no depth: it would hide what comes after it
    gfx.ReadPixels(80, 80, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    EXPECT_EQ(depth, 1.0f) << frame;
    EXPECT_EQ(Opacity(), 0.7f) << frame;
    EXPECT_TRUE(light.glowFrozen) << frame;
  }
  // The square slides over the light: fourteen frames fade the flare out,
  // and the glows stop pulsing and shrink from the first one on.
  MoveSquare(10.0f);
  for (int frame = 1; frame <= 14; ++frame) {
    Frame();
    EXPECT_NEAR(Opacity(), std::max(0.7f - 0.05f * frame, 0.0f), 1e-5) << frame;
    EXPECT_FALSE(light.glowFrozen || light.glowGrowingA || light.glowGrowingB) << frame;
  }
  EXPECT_NEAR(light.glowSizeA, 0.2f, 1e-6);  // 0.5 less 0.1 a frame, down to its hidden minimum
  EXPECT_EQ(Frame(), 0);
  // It slides away: the flare fades back in over fourteen frames, the glows
  // freeze again from the first.
  MoveSquare(-10.0f);
  for (int frame = 1; frame <= 14; ++frame) {
    Frame();
    EXPECT_NEAR(Opacity(), std::min(0.05f * frame, 0.7f), 1e-5) << frame;
    EXPECT_TRUE(light.glowFrozen) << frame;
  }
  EXPECT_NEAR(Frame(), 140, 4);
}

// A frame drawn unseen draws only around the light's pixel, which holds the
// depth a whole frame leaves there: the flare fades as in whole frames.
TEST_F(FlareInScene, DrawnOnlyAroundTheLightsPixelTheCoverageTestSeesTheSameDepth) {
  scene.coverPixelsOnly = true;
  const SceneLight& light = scene.lights[1];
  for (int frame = 0; frame < 3; ++frame) {
    EXPECT_EQ(Frame(), 0) << frame;  // element 5, at the view's centre, is not drawn
    EXPECT_EQ(Opacity(), 0.7f) << frame;
    EXPECT_TRUE(light.glowFrozen) << frame;
    EXPECT_FALSE(gfx.IsEnabled(GL_SCISSOR_TEST)) << frame;
  }
  MoveSquare(10.0f);
  for (int frame = 1; frame <= 14; ++frame) {
    Frame();
    EXPECT_NEAR(Opacity(), std::max(0.7f - 0.05f * frame, 0.0f), 1e-5) << frame;
    EXPECT_FALSE(light.glowFrozen || light.glowGrowingA || light.glowGrowingB) << frame;
  }
  // Nothing but the light's pixel is drawn.
  auto drawnPixels = [] {
    std::vector<uint8_t> rgba(160 * 160 * 4);
    gfx.ReadPixels(0, 0, 160, 160, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    int drawn = 0;
    for (size_t i = 0; i < rgba.size(); i += 4) drawn += (rgba[i] | rgba[i + 1] | rgba[i + 2]) != 0;
    return drawn;
  };
  EXPECT_LE(drawnPixels(), 1);
  scene.coverPixelsOnly = false;
  Frame();
  EXPECT_GT(drawnPixels(), 50);
}

// A frame drawn only for its coverage tests draws just the objects that may
// touch the pixel a test reads, and the test sees the same depth there: the
// frame clears the depth it reads (here the target starts each frame with
// the nearest depth everywhere). An object reaching behind the eye, whose
// box cannot be projected, is drawn.
TEST_F(FlareInScene, DrawnForItsCoverageTestsOnlyItDrawsJustTheObjectsThatMayCoverTheLight) {
  static int drawn = 0;
  SetObjectFacesDrawer([](SceneObject& object, GLenum primitive) {
    ++drawn;
    DrawObjectFaces(object, primitive);
  });
  scene.coverPixelsOnly = scene.coverTestsOnly = true;
  const auto frameDrawing = [this] {
    drawn = 0;
    gfx.ClearDepth(0.0);
    Frame();
    return drawn;
  };
  for (int frame = 0; frame < 3; ++frame) {
    EXPECT_EQ(frameDrawing(), 0) << frame;  // the square, left of the centre, is far from the light
    EXPECT_EQ(Opacity(), 0.7f) << frame;
  }
  MoveSquare(10.0f);
  for (int frame = 1; frame <= 14; ++frame) {
    EXPECT_EQ(frameDrawing(), 1) << frame;
    EXPECT_NEAR(Opacity(), std::max(0.7f - 0.05f * frame, 0.0f), 1e-5) << frame;
  }
  SceneObject& square = scene.objects[0];
  MoveSquare(-10.0f);
  for (uint32_t i = 0; i < square.vertexCount; i += 2) square.vertices[i].position[2] += 40.0f;  // half behind the eye
  square.ShapeChanged();
  EXPECT_EQ(frameDrawing(), 1);
  scene.coverPixelsOnly = scene.coverTestsOnly = false;
  SetObjectFacesDrawer(nullptr);
}
