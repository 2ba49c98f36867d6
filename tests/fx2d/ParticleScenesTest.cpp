// The particle systems and glow sprites as a scene holds, updates and draws them.
#include "platform/VKL_GL.h"
#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

#include "render/RenderFixture.h"
#include "textures/PictureFixtures.h"
#include "tools/authoring/V2DWriter.h"
#include "render/VKL_Renderer.h"

using testing::AllOf;
using testing::HasSubstr;

namespace {

class ParticleSceneTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    V2DWriter writer;
    writer.Add("spark", 0, SolidJpeg(8, 8, 255, 255, 255));
    file = std::make_unique<TempFile>(writer.Bytes());
    AddCameras(scene, 1);
    AddLights(scene, 2);
    for (uint32_t i = 0; i < 2; ++i) scene.lights[i].position[2] = 0.0f;  // at the origin
    scene.frameCount = 10;
  }
  // SetParticleSystem; returns what went to stderr.
  std::string Set(int32_t slot, int32_t count, int32_t light, int32_t mode) {
    testing::internal::CaptureStderr();
    scene.SetParticleSystem(file->path(), slot, count, light, mode);
    return testing::internal::GetCapturedStderr();
  }

  std::unique_ptr<TempFile> file;
};

TEST_F(ParticleSceneTest, SetParticleSystemLoadsTheSlotFromTheLightAndRefusesWhatTheSceneLacks) {
  struct Refused {
    int32_t slot, light;
    const char* notice;
  };
  for (const Refused r : {Refused{16, 0, "particle system slot 16 is outside 0 to 15."},
                          Refused{-1, 0, "particle system slot -1 is outside 0 to 15."},
                          Refused{3, 2, "particle system 3 emits from light 2, but the scene has 2 lights."},
                          Refused{3, -1, "particle system 3 emits from light -1, but the scene has 2 lights."}}) {
    EXPECT_THAT(Set(r.slot, 10, r.light, 1),
                AllOf(HasSubstr(std::string("V2D Loading ERROR: ") + file->path()), HasSubstr(r.notice)));
  }
  EXPECT_FALSE(scene.particlesActive);
  for (const ParticleSystem& system : scene.particleSystems) EXPECT_FALSE(system.loaded);

  EXPECT_EQ(Set(15, 10, 1, 2), "");
  EXPECT_TRUE(scene.particlesActive);
  const ParticleSystem& system = scene.particleSystems[15];
  EXPECT_TRUE(system.loaded);
  EXPECT_EQ(system.light, &scene.lights[1]);
  EXPECT_EQ(system.mode, 2);
  EXPECT_EQ(system.particleCount, 10);

  // Loading the scene again replaces its lights: the systems go with them.
  testing::internal::CaptureStderr();
  scene.SceneLoad("/nonexistent/scene.v3d");
  testing::internal::GetCapturedStderr();
  EXPECT_FALSE(system.loaded);
  EXPECT_EQ(system.light, nullptr);
  EXPECT_FALSE(scene.particlesActive);
}

// Hidden systems keep moving; a scene without a camera stands still.
TEST_F(ParticleSceneTest, SceneUpdateStepsLoadedSystemsWhenTheSceneHasACamera) {
  Set(0, 4, 0, 1);
  scene.particleSystems[0].visible = false;
  scene.SceneUpdate();
  EXPECT_FLOAT_EQ(scene.particleSystems[0].particles[3].life, 0.1f);  // re-emitted
  scene.SceneUpdate();
  EXPECT_FLOAT_EQ(scene.particleSystems[0].particles[3].life, 0.11f);

  const uint32_t cameras = scene.cameraCount;
  scene.cameraCount = 0;
  scene.SceneUpdate();
  EXPECT_FLOAT_EQ(scene.particleSystems[0].particles[3].life, 0.11f);
  scene.cameraCount = cameras;
}

// Camera at (0, 0, 10) looking at the origin: one unit at depth 0 spans 3.2
// pixels. Both glow sprites add the light's colour (texture white); a
// particle adds its colour times its life.
TEST_F(ParticleSceneTest, DrawSceneAddsGlowSpritesThenParticles) {
  GLuint white = 0;
  gfx.GenTextures(1, &white);
  gfx.BindTexture(GL_TEXTURE_2D, white);
  const uint8_t texel[3] = {255, 255, 255};
  gfx.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gfx.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  gfx.TexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 1, 1, 0, GL_RGB, GL_UNSIGNED_BYTE, texel);
  scene.textureNames[kGlowTextureA] = scene.textureNames[kGlowTextureB] = white;
  scene.glowBaseSize = 2.0f;  // each scene cut sets both glow sizes to 2
  SceneLight& light = scene.lights[0];
  light.glowVisible = true;
  light.diffuse[0] = 0.4f;
  light.diffuse[1] = 0.2f;
  light.diffuse[2] = 0.1f;
  Frame();
  EXPECT_RGB_NEAR(Rgb(32, 32), 204, 102, 51);  // two sprites: 2 x diffuse
  EXPECT_RGB_NEAR(Rgb(32 + 8, 32), 0, 0, 0);
  EXPECT_FLOAT_EQ(light.glowEyePosition[2], -10.0f);

  light.glowEnabled = false;
  Frame();
  EXPECT_RGB_NEAR(Rgb(32, 32), 0, 0, 0);
  light.glowEnabled = true;

  Set(0, 1, 0, 1);
  ParticleSystem& system = scene.particleSystems[0];
  system.SetSize(1.0f);
  Particle& p = system.particles[0];
  p.x = 5.0f;  // 16 pixels right of the glows
  p.life = 0.5f;
  p.r = 0.0f;
  p.g = 1.0f;
  p.b = 0.0f;
  Frame();
  EXPECT_RGB_NEAR(Rgb(32 + 16, 32), 0, 128, 0);
  EXPECT_RGB_NEAR(Rgb(32, 32), 204, 102, 51);
  EXPECT_FALSE(gfx.IsEnabled(GL_BLEND));

  system.visible = false;
  Frame();
  EXPECT_RGB_NEAR(Rgb(32 + 16, 32), 0, 0, 0);
}

}  // namespace
