/*
 * Checks the light and fog state that the renderer keeps and sends to GL. The checks are the
 * integer glow range derived from the given bounds, whether a light shines according to its in-use
 * and switched-on flags, and which spot direction and cutoff actually reach GL. Also checked are
 * the scene reset built from the scene's glow base and linear fog settings read back from both the
 * scene and GL. Most tests draw a 64-pixel frame through RenderTest and sample pixels with Rgb.
 * The GL queries depend on what that frame, or the call under test, left behind.
 */
#include "platform/VKL_GL.h"

#include "render/RenderFixture.h"
#include "render/VKL_Lights.h"
#include "render/VKL_SceneLighting.h"
#include "render/VKL_Renderer.h"

TEST(GlowRange, IntegerTruncationsOfTheRange) {
  struct Case {
    float maxA, minA, maxB, minB;
    int limitA, limitB;
    float sizeA, sizeB, shrink, grow, occlusion;
  };
  // Limits truncate toward zero, so -7.9 gives -7. Each expected size is 1.25 times its limit,
  // truncated, so 150 gives 187. occlusionShrink is 0.8 of maxA, and both minima are kept
  // unchanged.
  const Case cases[] = {
      {100, 80, 100, 80, 100, 100, 125, 125, 1, 1, 80},
      {3.1f, 3.13f, 3.1f, 3.13f, 3, 3, 3, 3, 0, 0, 0.8f * 3.1f},
      {-7.9f, -20, 10, 5, -7, 10, -8, 12, 0, 0, 0.8f * -7.9f},  // n = 12
      {150, 100, 60, 40, 150, 60, 187, 75, 2, 3, 120},           // n = 50
      {10, 60, 40, 0, 10, 40, 12, 50, 2, 3, 8},                  // n = |-50|
  };
  for (const Case& c : cases) {
    SceneLight light;
    SetGlowRange(light, c.maxA, c.minA, c.maxB, c.minB);
    SCOPED_TRACE(testing::Message() << c.maxA << ", " << c.minA << ", " << c.maxB << ", " << c.minB);
    EXPECT_EQ(light.glowLimitA, c.limitA);
    EXPECT_EQ(light.glowLimitB, c.limitB);
    EXPECT_EQ(light.glowSizeA, c.sizeA);
    EXPECT_EQ(light.glowSizeB, c.sizeB);
    EXPECT_EQ(light.glowShrinkSpeed, c.shrink);
    EXPECT_EQ(light.glowGrowSpeed, c.grow);
    EXPECT_EQ(light.glowMinA, c.minA);
    EXPECT_EQ(light.glowMinB, c.minB);
    EXPECT_FLOAT_EQ(light.occlusionShrink, c.occlusion);
    EXPECT_EQ(light.occludedMinA, c.minA);
    EXPECT_EQ(light.occludedMinB, c.minB);
  }
}

// A lit white square under one light at (0, 0, 10); material ambient black,
// so without the light the square is black.
class LitSquare : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    AddCameras(scene, 1);
    AddObjects(scene, {{{0, 0, 0, 3}}});
    AddLights(scene, 1);
    // Without the material path the light would not change the square's colour.
    scene.objects[0].useMaterial = true;
    SetVertexColours(scene.objects[0], 1, 1, 1, 1);
  }
};

TEST_F(LitSquare, OnlyALightInUseAndSwitchedOnShines) {
  struct Case {
    bool inUse, enabled, lit;
  };
  // Only the first case, a light both in use and switched on, is expected to shine. GL_LIGHT0 must
  // be enabled in exactly that case.
  const Case cases[] = {{true, true, true}, {true, false, false}, {false, true, false}, {false, false, false}};
  for (const Case& c : cases) {
    SceneLight& light = scene.lights[0];
    light.inUse = c.inUse;
    light.enabled = c.enabled;
    Frame();
    SCOPED_TRACE(testing::Message() << "in use " << c.inUse << ", enabled " << c.enabled);
    std::vector<int> centre = Rgb(32, 32);
    if (c.lit) {
      EXPECT_GT(centre[0], 200);
    } else {
      EXPECT_RGB_NEAR(centre, 0, 0, 0);
    }
    EXPECT_EQ(gfx.IsEnabled(GL_LIGHT0) == GL_TRUE, c.lit);
  }
}

TEST_F(LitSquare, SwitchingOffDarkensTheNextFrame) {
  SceneLight& light = scene.lights[0];
  SwitchLight(light, true);
  Frame();
  EXPECT_GT(Rgb(32, 32)[0], 200);
  SwitchLight(light, false);
  // Rendering the scene directly means this enable is what the pass has to disable.
  gfx.Enable(GL_LIGHT0);  // a stale GL switch is undone by the pass
  gfx.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  scene.DrawScene();
  EXPECT_RGB_NEAR(Rgb(32, 32), 0, 0, 0);
  EXPECT_FALSE(gfx.IsEnabled(GL_LIGHT0));
}

TEST_F(LitSquare, SpotDirectionSentIsTheOneOfThePreviousSwitchOn) {
  gfx.MatrixMode(GL_MODELVIEW);
  gfx.LoadIdentity();  // directions are read back as sent
  SceneLight& light = scene.lights[0];
  light.hasTarget = true;
  // The target (3, 0, 6) minus the light (0, 0, 10) is (3, 0, -4). Its length is 5, so the unit
  // direction is (0.6, 0, -0.8).
  light.target[0] = 3;  // from (0, 0, 10): direction (0.6, 0, -0.8)
  light.target[2] = 6;
  float sent[4];

  SwitchLight(light, true);
  glGetLightfv(GL_LIGHT0, GL_SPOT_DIRECTION, sent);
  EXPECT_FLOAT_EQ(sent[0], 58.0f);  // the loaded default the first time
  EXPECT_FLOAT_EQ(sent[2], 58.0f);
  EXPECT_FLOAT_EQ(light.spotDirection[0], 0.6f);
  EXPECT_FLOAT_EQ(light.spotDirection[2], -0.8f);

  // This second switch-on sends the direction that the first one stored.
  SwitchLight(light, true);
  glGetLightfv(GL_LIGHT0, GL_SPOT_DIRECTION, sent);
  EXPECT_FLOAT_EQ(sent[0], 0.6f);
  EXPECT_FLOAT_EQ(sent[2], -0.8f);
  EXPECT_TRUE(gfx.IsEnabled(GL_NORMALIZE));
}

TEST_F(LitSquare, SetSpotSendsOnlyToASwitchedOnLight) {
  SceneLight& light = scene.lights[0];
  float cutoff = 0;
  // A light not switched on only stores the cutoff, so GL still reports its default of 180.
  SetSpot(light, 2.0f, 45.0f);
  glGetLightfv(GL_LIGHT0, GL_SPOT_CUTOFF, &cutoff);
  EXPECT_EQ(cutoff, 180.0f);  // GL's default: nothing sent
  EXPECT_EQ(light.spotCutoff, 45.0f);
  light.enabled = true;
  SetSpot(light, 2.0f, 45.0f);
  glGetLightfv(GL_LIGHT0, GL_SPOT_CUTOFF, &cutoff);
  EXPECT_EQ(cutoff, 45.0f);
  EXPECT_TRUE(gfx.IsEnabled(GL_LIGHT0));
}

// A light that is not in use is rebuilt from glowBaseSize. A base of 100 gives limit 100, size 125
// and minimum 80, matching the first GlowRange case.
TEST_F(LitSquare, SceneLightResetUsesTheSceneGlowBase) {
  scene.glowBaseSize = 100;
  scene.lights[0].inUse = false;
  scene.lights[0].enabled = true;
  scene.ActivateSceneState();
  EXPECT_EQ(scene.lights[0].glowLimitA, 100);
  EXPECT_EQ(scene.lights[0].glowSizeB, 125.0f);
  EXPECT_EQ(scene.lights[0].glowMinA, 80.0f);
  EXPECT_FALSE(gfx.IsEnabled(GL_LIGHT0));
  EXPECT_EQ(scene.activeCamera, 0);
  EXPECT_TRUE(scene.objects[0].smoothShading);
}

TEST_F(RenderTest, LinearFogFromStartToEnd) {
  AddCameras(scene, 1);
  AddObjects(scene, {{{0, 0, 0, 3}}});
  SetVertexColours(scene.objects[0], 0, 0, 0, 1);
  // The arguments are glow base, spot exponent, spot cutoff, fog start, fog end, density and fog
  // RGB. Fog runs from 5 to 15 toward white.
  SetSceneLightingAndFog(scene, 100, 0.0122f, 90, 5, 15, 0.05f, 1, 1, 1);
  scene.fogEnabled = true;
  Frame();
  // Eye distance 10, halfway from 5 to 15: half object colour, half fog colour.
  EXPECT_RGB_NEAR(Rgb(32, 32), 128, 128, 128);
  GLint mode = 0;
  gfx.GetIntegerv(GL_FOG_MODE, &mode);
  EXPECT_EQ(mode, GL_LINEAR);
  EXPECT_TRUE(gfx.IsEnabled(GL_FOG));
  float fogColour[4];
  gfx.GetFloatv(GL_FOG_COLOR, fogColour);
  EXPECT_EQ(fogColour[3], 0.0f);

  // Beyond the end the fog colour alone; fog switched off, the object's own.
  scene.cameras[0].position[2] = 20;
  Frame();
  EXPECT_RGB_NEAR(Rgb(32, 32), 255, 255, 255);
  scene.fogEnabled = false;
  Frame();
  EXPECT_RGB_NEAR(Rgb(32, 32), 0, 0, 0);
  EXPECT_FALSE(gfx.IsEnabled(GL_FOG));
}

TEST_F(RenderTest, SceneLightingAndFogStoresAndSetsEveryLight) {
  AddLights(scene, 2);
  scene.lights[1].enabled = true;
  // The start of -797 is stored and sent as given, without clamping.
  SetSceneLightingAndFog(scene, 100, 0.0122f, 90, -797, 617, 0.05f, 0.3f, 0.2f, 0.1f);
  EXPECT_EQ(scene.glowBaseSize, 100.0f);
  EXPECT_EQ(scene.fogEnd, 617.0f);
  EXPECT_EQ(scene.fogBlue, 0.1f);
  for (uint32_t i = 0; i < 2; ++i) {
    EXPECT_EQ(scene.lights[i].spotExponent, 0.0122f);
    EXPECT_EQ(scene.lights[i].spotCutoff, 90.0f);
  }
  EXPECT_EQ(scene.fog.start, -797.0f);
  EXPECT_EQ(scene.fog.density, 0.05f);
  EXPECT_EQ(scene.fog.color[0], 0.3f);
  EXPECT_EQ(scene.fog.color[3], 0.0f);
  float end = 0, density = 0;
  gfx.GetFloatv(GL_FOG_END, &end);
  gfx.GetFloatv(GL_FOG_DENSITY, &density);
  EXPECT_EQ(end, 617.0f);
  EXPECT_EQ(density, 0.05f);
  EXPECT_TRUE(gfx.IsEnabled(GL_LIGHT1));  // only the switched-on light is sent
  EXPECT_FALSE(gfx.IsEnabled(GL_LIGHT0));
}

// A scene whose fog was never set sends black at alpha 0 and a range of 0 to 0. GL's own default
// end of 1 would make this test fail.
TEST_F(RenderTest, FogNeverSetIsBlackWithAnEmptyRange) {
  AddCameras(scene, 1);
  scene.fogEnabled = true;
  Frame();
  float colour[4] = {1, 1, 1, 1}, start = 1, end = 1;
  gfx.GetFloatv(GL_FOG_COLOR, colour);
  gfx.GetFloatv(GL_FOG_START, &start);
  gfx.GetFloatv(GL_FOG_END, &end);
  EXPECT_EQ(colour[0] + colour[1] + colour[2] + colour[3], 0.0f);
  EXPECT_EQ(start, 0.0f);
  EXPECT_EQ(end, 0.0f);
}
