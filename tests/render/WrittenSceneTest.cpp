#include "platform/VKL_GL.h"

#include <cmath>

#include "render/RenderFixture.h"
#include "render/VKL_Lights.h"
#include "render/VKL_SceneLighting.h"
#include "render/WrittenScene.h"

TEST_F(RenderTest, WrittenSceneDrawsLitAndTextured) {
  V3DScene description = LitSquareScene(200, 100, 50);
  ASSERT_EQ(V3DProblem(description), "");
  TempFile file(EncodeV3D(description));
  testing::internal::CaptureStderr();  // the driver has no register combiners
  scene.SceneLoad(file.path());
  testing::internal::GetCapturedStderr();
  ASSERT_STREQ(scene.LoadFault(), "");
  scene.SetupTextures();
  scene.aspectRatio = 1.0f;
  SetSceneLightingAndFog(scene, 100, 0.0122f, 90, -797, 617, 0.05f, 0.3f, 0.3f, 0.3f);
  SwitchLight(scene.lights[0], true);

  Frame();
  // Lit per vertex: diffuse 1.25 x 0.8 = 1 times the cosine at the corners
  // (light 8 above the centre, corners 3 + 3 off it), times the texture; no
  // ambient.
  const double corner = 8.0 / std::sqrt(8.0 * 8.0 + 3.0 * 3.0 + 3.0 * 3.0);
  EXPECT_RGB_NEAR(Rgb(32, 32), 200 * corner, 100 * corner, 50 * corner);
  EXPECT_RGB_NEAR(Rgb(2, 2), 0, 0, 0);

  SwitchLight(scene.lights[0], false);
  Frame();
  EXPECT_RGB_NEAR(Rgb(32, 32), 0, 0, 0);
}
