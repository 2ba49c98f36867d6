/*
 * Exercises the scene pass through the RenderTest fixture. Each test builds a small scene of
 * cameras and objects, draws it with DrawScene, either directly or through the fixture's Frame,
 * and then reads back GL state, matrices and pixels. Together the tests pin down several things:
 * the state the pass leaves behind, how the camera and its target shape the projection, how
 * transparent objects and blend modes combine with draw order, and what SetViewport resets.
 */
#include "platform/VKL_GL.h"

#include <cmath>

#include "render/RenderFixture.h"
#include "render/VKL_ScenePass.h"
#include "render/VKL_Renderer.h"

namespace {

// IsEnabled returns a GLboolean, so comparing it with GL_TRUE turns it into a plain bool that
// EXPECT_TRUE and EXPECT_FALSE can report.
bool Enabled(GLenum cap) { return gfx.IsEnabled(cap) == GL_TRUE; }

// GetFloatv fills all 16 entries in column-major order, so m[10] and m[14] are the depth row's z
// and w terms.
std::vector<float> Matrix(GLenum which) {
  std::vector<float> m(16);
  gfx.GetFloatv(which, m.data());
  return m;
}

// Far plane of the current perspective projection.
float ProjectionFar() {
  std::vector<float> m = Matrix(GL_PROJECTION_MATRIX);
  // For a perspective matrix, m[10] = (f+n)/(n-f) and m[14] = 2fn/(n-f). The ratio is 2fn / 2n =
  // f, which recovers the far plane without knowing the near plane.
  return m[14] / (m[10] + 1.0f);
}

}  // namespace

TEST_F(RenderTest, DrawSceneLeavesTheStateTheFrameExpects) {
  AddCameras(scene, 1);
  AddObjects(scene, {{{0, 0, 0, 2}}});
  scene.objects[0].fillerType = 40;  // blended and sphere-mapped while drawn
  scene.objects[0].smoothShading = true;
  scene.ActivateSceneState();
  gfx.MatrixMode(GL_MODELVIEW);
  gfx.LoadIdentity();
  gfx.Translatef(1, 2, 3);
  // Snapshot of a non-identity modelview, so the test fails if DrawScene changes the matrix
  // without restoring it.
  std::vector<float> before = Matrix(GL_MODELVIEW_MATRIX);

  // Returns 1 for this scene with one camera; the camera-less test below expects 0.
  EXPECT_EQ(scene.DrawScene(), 1);

  // The object is blended while it is drawn, so blending being off here shows the pass switches it
  // off again afterwards.
  EXPECT_FALSE(Enabled(GL_BLEND));
  GLboolean depthWrites = GL_FALSE;
  gfx.GetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
  EXPECT_TRUE(depthWrites);
  EXPECT_TRUE(Enabled(GL_DEPTH_TEST));
  EXPECT_TRUE(Enabled(GL_CULL_FACE));
  EXPECT_TRUE(Enabled(GL_LIGHTING));
  EXPECT_FALSE(Enabled(GL_TEXTURE_GEN_S));
  EXPECT_FALSE(Enabled(GL_TEXTURE_GEN_T));
  EXPECT_EQ(Matrix(GL_MODELVIEW_MATRIX), before);
  GLint mode = 0;
  gfx.GetIntegerv(GL_MATRIX_MODE, &mode);
  EXPECT_EQ(mode, GL_MODELVIEW);
}

TEST_F(RenderTest, SceneWithoutCamerasDrawsNothingButSetsTheDepthState) {
  AddObjects(scene, {{{0, 0, 0, 2}}});
  scene.ActivateSceneState();
  gfx.Clear(GL_COLOR_BUFFER_BIT);
  gfx.MatrixMode(GL_MODELVIEW);
  gfx.LoadIdentity();
  gfx.Rotatef(30, 0, 0, 1);
  std::vector<float> before = Matrix(GL_MODELVIEW_MATRIX);

  // The object is present, but with no camera the pass returns 0 and draws nothing.
  EXPECT_EQ(scene.DrawScene(), 0);

  EXPECT_EQ(Matrix(GL_MODELVIEW_MATRIX), before);
  std::vector<float> identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  // The projection is still identity, so no perspective was loaded.
  EXPECT_EQ(Matrix(GL_PROJECTION_MATRIX), identity);
  EXPECT_TRUE(Enabled(GL_DEPTH_TEST));
  GLint func = 0;
  gfx.GetIntegerv(GL_DEPTH_FUNC, &func);
  EXPECT_EQ(func, GL_LESS);
  GLboolean depthWrites = GL_TRUE;
  gfx.GetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
  // Depth testing with GL_LESS is on but depth writes are off, which is the depth state the pass
  // sets even when it draws nothing.
  EXPECT_FALSE(depthWrites);
  EXPECT_RGB_NEAR(Rgb(32, 32), 0, 0, 0);
}

TEST_F(RenderTest, FarPlaneTruncatesEachSquaredComponent) {
  struct Case {
    float dx, dy, dz, far;
  };
  // Far is 8 × the square root of the summed, truncated squares. For example, (3, 4, 0) gives 9 +
  // 16 = 25, root 5, far 40. (1.5, 0, 0) gives 2.25 → 2, far ≈ 11.31. 0.81 truncates to 0, so far
  // 0.
  const Case cases[] = {
      {0.9f, 0.9f, 0.9f, 0.0f},                  // every square below 1
      {1.5f, 0.0f, 0.0f, std::sqrt(2.0f) * 8},   // 2.25 -> 2
      {3.0f, 4.0f, 0.0f, 5.0f * 8},              // 9 + 16
      {-1.9f, 1.9f, -1.9f, std::sqrt(9.0f) * 8}  // 3.61 -> 3, three times
  };
  AddCameras(scene, 1);
  for (const Case& c : cases) {
    SceneCamera& camera = scene.cameras[0];
    // With the camera at (1, 1, 1), the camera-to-target vector is exactly (dx, dy, dz). The
    // negative components check that squaring removes the sign before truncation.
    camera.position[0] = 1;
    camera.position[1] = 1;
    camera.position[2] = 1;
    camera.target[0] = 1 + c.dx;
    camera.target[1] = 1 + c.dy;
    camera.target[2] = 1 + c.dz;
    scene.DrawScene();
    EXPECT_NEAR(ProjectionFar(), c.far, 1e-3f) << c.dx << " " << c.dy << " " << c.dz;
  }
}

TEST_F(RenderTest, SelectCameraClampsToTheLastCamera) {
  struct Case {
    uint32_t cameras;
    uint8_t index, selected;
  };
  // An index past the last camera selects the last one: 3 or 255 of 3 cameras gives 2, and 1 of 1
  // camera gives 0.
  const Case cases[] = {{3, 0, 0}, {3, 2, 2}, {3, 3, 2}, {3, 255, 2}, {1, 0, 0}, {1, 1, 0}};
  for (const Case& c : cases) {
    Scene3D s;
    AddCameras(s, c.cameras);
    s.SelectCamera(c.index);
    EXPECT_EQ(s.activeCamera, c.selected) << int(c.index) << " of " << c.cameras;
  }
}

TEST_F(RenderTest, ActiveCameraChoosesTheView) {
  AddCameras(scene, 2);
  AddObjects(scene, {{{4, 0, 0, 1}}});
  SetVertexColours(scene.objects[0], 1, 1, 1, 1);
  // Camera 1 looks at the square from straight in front of it.
  scene.cameras[1].position[0] = 4;
  scene.cameras[1].target[0] = 4;
  Frame();  // camera 0 after the state reset
  EXPECT_RGB_NEAR(Rgb(32, 32), 0, 0, 0);
  // SelectCamera only changes the active camera, so the buffers are cleared by hand before drawing
  // again without Frame.
  scene.SelectCamera(1);
  gfx.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  scene.DrawScene();
  EXPECT_RGB_NEAR(Rgb(32, 32), 255, 255, 255);
}

TEST_F(RenderTest, TransparentObjectsDrawInDrawOrderWithoutWritingDepth) {
  AddCameras(scene, 1);
  AddObjects(scene, {{{0, 0, 0, 3}}, {{0, 0, 1, 3}}});
  SetVertexColours(scene.objects[0], 1, 0, 0, 1);
  SceneObject& glass = scene.objects[1];
  SetVertexColours(glass, 0, 0, 1, 0.5f);
  glass.transpType = 302;
  glass.blendMode = 3;  // source alpha, one minus source alpha

  Frame();  // opaque first, then the nearer transparent one over it
  // Half-alpha blue over opaque red: red 255 × 0.5 ≈ 128, blue 255 × 0.5 ≈ 128.
  EXPECT_RGB_NEAR(Rgb(32, 32), 128, 0, 128);

  // Swapping drawOrder draws object 1 first, showing that objects are drawn by drawOrder and not
  // by their index.
  scene.drawOrder[0] = 1;
  scene.drawOrder[1] = 0;
  Frame();  // transparent first: it wrote no depth, so the opaque one covers it
  EXPECT_RGB_NEAR(Rgb(32, 32), 255, 0, 0);
}

TEST_F(RenderTest, BlendModeOutsideTheTableKeepsTheBlendFunction) {
  AddCameras(scene, 1);
  AddObjects(scene, {{{0, 0, 0, 3}}});
  SceneObject& glass = scene.objects[0];
  SetVertexColours(glass, 1, 1, 1, 0.25f);
  glass.transpType = 302;
  // Both -1 and 11 lie outside the blend-mode table.
  for (int mode : {-1, 11}) {
    glass.blendMode = mode;
    scene.ActivateSceneState();
    glass.smoothShading = false;  // vertex colours
    // Sets GL_ONE, GL_ONE beforehand; the pass must leave this in force for out-of-table modes.
    gfx.BlendFunc(GL_ONE, GL_ONE);
    gfx.ClearColor(0.25f, 0.25f, 0.25f, 0);
    gfx.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    scene.DrawScene();
    GLint source = 0;
    gfx.GetIntegerv(GL_BLEND_SRC, &source);
    EXPECT_EQ(source, GL_ONE) << mode;
    // Additive: 0.25 + 1 saturates to 255. Alpha blending would instead give 0.25 × 1 + 0.75 ×
    // 0.25 ≈ 112.
    EXPECT_RGB_NEAR(Rgb(32, 32), 255, 255, 255);  // added, not alpha-blended
  }
}

TEST_F(RenderTest, HiddenObjectLeavesTheFrameUntouched) {
  AddCameras(scene, 1);
  AddObjects(scene, {{{0, 0, 0, 3}}});
  SetVertexColours(scene.objects[0], 1, 1, 1, 1);
  scene.objects[0].hidden = true;
  scene.objects[0].transpType = 302;
  scene.objects[0].blendMode = 6;
  // The object is set up to be blended, but because it is hidden nothing may reach the frame.
  Frame();
  EXPECT_RGB_NEAR(Rgb(32, 32), 0, 0, 0);
  GLint source = 0;
  gfx.GetIntegerv(GL_BLEND_SRC, &source);
  EXPECT_EQ(source, GL_ONE);  // the blend function was never set to the object's row
}

TEST_F(RenderTest, ObjectTracksPlaceTheObject) {
  // A square drawn at the origin, moved right by its position track; a morph
  // track keeps it where its vertices are.
  AddCameras(scene, 1);
  AddObjects(scene, {{{0, 0, 0, 1}}});
  SceneObject& o = scene.objects[0];
  SetVertexColours(o, 1, 1, 1, 1);
  o.posAnimated = 1;
  o.position[0] = 5;
  Frame();
  // The position track shifts the square 5 units, which this camera shows 16 pixels right of
  // centre, leaving the centre black.
  EXPECT_RGB_NEAR(Rgb(32 + 16, 32), 255, 255, 255);
  EXPECT_RGB_NEAR(Rgb(32, 32), 0, 0, 0);
  // A morph track is set as well, while the position track stays set.
  o.morphAnimated = 1;
  Frame();
  EXPECT_RGB_NEAR(Rgb(32, 32), 255, 255, 255);
}

TEST_F(RenderTest, SetViewportSetsTheAspectAndClearColour) {
  gfx.ClearColor(1, 1, 1, 1);
  // The viewport starts at (7, 9). The aspect ratio comes from the 640 × 480 size.
  SetViewport(scene, 7, 9, 640.0f, 480.0f, 32);
  EXPECT_FLOAT_EQ(scene.aspectRatio, 640.0f / 480.0f);
  float clear[4];
  gfx.GetFloatv(GL_COLOR_CLEAR_VALUE, clear);
  // The clear colour is set to white above, so a zero sum shows SetViewport reset every channel to
  // 0.
  EXPECT_EQ(clear[0] + clear[1] + clear[2] + clear[3], 0.0f);
}
