#include "fx2d/VKL_Particle_Emit.h"

#include "platform/VKL_GL.h"
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/VKL_Random.h"
#include "scene3d/VKL_SceneLight.h"
#include "support/HeadlessGL.h"
#include "textures/PictureFixtures.h"
#include "tools/authoring/V2DWriter.h"
#include "render/VKL_Renderer.h"

using testing::HasSubstr;

namespace {

// The program's generator written out from its definition, to predict the
// values the particles must receive.
struct Lcg {
  uint32_t state;
  int Next() {
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 0x7FFF);
  }
};

constexpr uint32_t kSeed = 4242;

std::vector<uint8_t> Container(const std::vector<std::vector<uint8_t>>& jpegs) {
  V2DWriter writer;
  for (size_t i = 0; i < jpegs.size(); ++i) writer.Add("part" + std::to_string(i), 0, jpegs[i]);
  return writer.Bytes();
}

// The texture's texel (x, y), row 0 being the first row uploaded.
std::vector<uint8_t> Texel(unsigned int name, int x, int y) {
  gfx.BindTexture(GL_TEXTURE_2D, name);
  GLint width = 0;
  GLint height = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
  std::vector<uint8_t> pixels(static_cast<size_t>(width * height * 3));
  gfx.PixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
  const size_t at = static_cast<size_t>((y * width + x) * 3);
  return {pixels[at], pixels[at + 1], pixels[at + 2]};
}

class ParticleSystemTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gl.ok());
    const float position[3] = {10.0f, 20.0f, 30.0f};
    for (int i = 0; i < 3; ++i) {
      light.position[i] = position[i];
      light.ambient[i] = 0.1f * static_cast<float>(i + 1);
      light.diffuse[i] = 0.4f + 0.1f * static_cast<float>(i);
    }
  }

  // A system of `count` particles in `mode` from a one-picture file, loaded
  // with the generator at kSeed.
  std::unique_ptr<ParticleSystem> Loaded(int32_t count, int32_t mode) {
    auto system = std::make_unique<ParticleSystem>();
    TempFile file(Container({SolidJpeg(32, 32, 255, 255, 255)}));
    RandomSetState(kSeed);
    system->Load(file.path(), count, &light, mode);
    return system;
  }

  // Loads the container's bytes into a new system; returns what went to stderr.
  std::string LoadFile(ParticleSystem* system, const std::vector<uint8_t>& bytes) {
    TempFile file(bytes);
    testing::internal::CaptureStderr();
    system->Load(file.path(), 1, &light, 1);
    return testing::internal::GetCapturedStderr();
  }

  HeadlessGL gl{64, 64};
  SceneLight light;
};

TEST_F(ParticleSystemTest, LoadCreatesEveryParticleAtTheLightWithFourDrawsEach) {
  auto system = Loaded(3, 1);
  ASSERT_EQ(system->particleCount, 3);
  EXPECT_TRUE(system->loaded && system->active && system->visible);
  EXPECT_EQ(system->light, &light);
  EXPECT_EQ(system->imageCount, 1);
  Lcg rng{kSeed};
  for (int i = 0; i < 3; ++i) {
    const Particle& p = system->particles[i];
    SCOPED_TRACE(i);
    EXPECT_TRUE(p.alive);
    EXPECT_TRUE(p.fadingIn);
    EXPECT_FLOAT_EQ(p.life, -0.4f);
    EXPECT_FLOAT_EQ(p.decay, static_cast<float>(rng.Next() % 100) * 0.001f + 0.003f);
    EXPECT_FLOAT_EQ(p.vx, static_cast<float>((rng.Next() % 50 - 26) * 10));
    EXPECT_FLOAT_EQ(p.vy, static_cast<float>((rng.Next() % 50 - 25) * 10));
    EXPECT_FLOAT_EQ(p.vz, static_cast<float>((rng.Next() % 50 - 25) * 10));
    EXPECT_EQ(std::vector<float>({p.r, p.g, p.b}), std::vector<float>({0.1f, 0.2f, 0.3f}));  // ambient
    EXPECT_EQ(std::vector<float>({p.x, p.y, p.z}), std::vector<float>({10.0f, 20.0f, 30.0f}));
    EXPECT_EQ(std::vector<float>({p.ax, p.ay, p.az}), std::vector<float>({0.0f, -0.8f, 0.0f}));
  }
  EXPECT_EQ(RandomState(), rng.state);
}

// Every particle starts below life 0, so the first update re-emits all of
// them; each mode draws its own values in its own order.
TEST_F(ParticleSystemTest, FirstUpdateReEmitsEveryParticleAsItsModeSays) {
  struct Case {
    int32_t mode;
    int drawsPerParticle;
  };
  for (const Case c : {Case{0, 10}, Case{1, 7}, Case{2, 7}}) {
    SCOPED_TRACE(c.mode);
    auto system = Loaded(100, c.mode);
    system->SetSpread(3, -5, 7);
    system->SetAcceleration(6.0f, 2.0f, 13.0f);
    system->offset[0] = 1.0f;
    system->offset[1] = 2.0f;
    system->offset[2] = 3.0f;
    const uint32_t before = RandomState();
    system->Update();

    Lcg rng{before};
    const Particle& p = system->particles[0];
    const float decay = static_cast<float>(rng.Next() % 100) * 0.001f + 0.003f;
    EXPECT_FLOAT_EQ(p.decay, decay);
    const int ox = rng.Next() % 3, oy = rng.Next() % -5, oz = rng.Next() % 7;
    const int v0 = rng.Next(), v1 = rng.Next(), v2 = rng.Next();
    EXPECT_EQ(std::vector<float>({p.r, p.g, p.b}), std::vector<float>({0.4f, 0.5f, 0.6f}));  // diffuse
    EXPECT_TRUE(p.fadingIn);
    if (c.mode == 0) {
      EXPECT_FLOAT_EQ(p.life, 0.7f);
      EXPECT_FLOAT_EQ(p.x, 10.0f + static_cast<float>(ox + 3));
      EXPECT_FLOAT_EQ(p.y, 20.0f + static_cast<float>(oy - 5));
      EXPECT_FLOAT_EQ(p.z, 30.0f + static_cast<float>(oz + 7));
      EXPECT_FLOAT_EQ(p.vx, static_cast<float>(v0 % 60 - 32));
      EXPECT_FLOAT_EQ(p.vy, static_cast<float>(v1 % 60 - 30));
      EXPECT_FLOAT_EQ(p.vz, static_cast<float>(v2 % 60 - 30));
      EXPECT_FLOAT_EQ(p.ax, static_cast<float>(rng.Next() % 900));
      EXPECT_FLOAT_EQ(p.ay, static_cast<float>(-(rng.Next() % 800)));
      EXPECT_FLOAT_EQ(p.az, static_cast<float>(rng.Next() % 900));
    } else if (c.mode == 1) {
      EXPECT_FLOAT_EQ(p.life, 0.1f);
      EXPECT_FLOAT_EQ(p.x, 10.0f - 1.0f + static_cast<float>(ox));
      EXPECT_FLOAT_EQ(p.y, 20.0f + 2.0f + static_cast<float>(oy));
      EXPECT_FLOAT_EQ(p.z, 30.0f + 3.0f + static_cast<float>(oz));
      EXPECT_FLOAT_EQ(p.vx, static_cast<float>(v0 % 60 - 12));
      EXPECT_FLOAT_EQ(p.vy, static_cast<float>(v1 % 60) - 0.2f);
      EXPECT_FLOAT_EQ(p.vz, static_cast<float>(v2 % 60 - 30));
      EXPECT_EQ(std::vector<float>({p.ax, p.ay, p.az}), std::vector<float>({6.0f, 2.0f, 13.0f}));
    } else {
      EXPECT_FLOAT_EQ(p.life, 0.1f);
      EXPECT_FLOAT_EQ(p.x, 10.0f + static_cast<float>(ox));
      EXPECT_FLOAT_EQ(p.y, 20.0f + static_cast<float>(oy));
      EXPECT_FLOAT_EQ(p.z, 30.0f + static_cast<float>(oz));
      EXPECT_FLOAT_EQ(p.vx, static_cast<float>(v0 % 30 - 30) + 2.0f);
      EXPECT_FLOAT_EQ(p.vy, static_cast<float>(v1 % 30 - 30) + 2.0f);
      EXPECT_FLOAT_EQ(p.vz, static_cast<float>(v2 % 30 - 30) + 2.0f);
      EXPECT_EQ(std::vector<float>({p.ax, p.ay, p.az}), std::vector<float>({6.0f, 2.0f, 13.0f}));
    }
    Lcg all{before};
    for (int i = 0; i < 100 * c.drawsPerParticle; ++i) all.Next();
    EXPECT_EQ(RandomState(), all.state);
  }
}

TEST_F(ParticleSystemTest, RunsFromTheSameGeneratorStateAreIdentical) {
  std::vector<std::vector<float>> runs;
  for (int run = 0; run < 2; ++run) {
    auto system = Loaded(20, 0);
    system->SetWave(3.0f, 4.0f, 2);
    for (int i = 0; i < 120; ++i) system->Update();
    std::vector<float> values;
    for (int i = 0; i < 20; ++i) {
      const Particle& p = system->particles[i];
      values.insert(values.end(), {p.life, p.decay, p.x, p.y, p.z, p.vx, p.vy, p.vz, p.ax, p.ay, p.az});
    }
    runs.push_back(values);
  }
  EXPECT_EQ(runs[0], runs[1]);
}

TEST_F(ParticleSystemTest, ParticlesMoveThenFadeInThenLoseTheirDecay) {
  auto system = Loaded(1, 1);
  system->Update();  // re-emitted at life 0.1, fading in
  Particle& p = system->particles[0];
  p.vx = 100.0f;
  p.vy = 200.0f;
  p.vz = 300.0f;
  const float x = p.x, y = p.y, z = p.z;
  int updates = 0;
  while (p.fadingIn && updates < 200) {
    system->Update();
    ++updates;
    if (updates == 1) {
      // Moved by the old velocity (depth at half rate in mode 1), then accelerated.
      EXPECT_FLOAT_EQ(p.x, x + 100.0f * 0.0001f);
      EXPECT_FLOAT_EQ(p.y, y + 200.0f * 0.0001f);
      EXPECT_FLOAT_EQ(p.z, z + 300.0f * 0.00005f);
      EXPECT_FLOAT_EQ(p.vx, 100.0f + 1.8f);
      EXPECT_FLOAT_EQ(p.vz, 300.0f + 1.8f);
    }
  }
  EXPECT_EQ(updates, 91);
  EXPECT_GT(p.life, 1.0f);
  const float life = p.life;
  system->Update();
  EXPECT_FLOAT_EQ(p.life, life - p.decay);

  // Mode 0 takes the decay once more in every update.
  auto burst = Loaded(1, 0);
  Particle& q = burst->particles[0];
  q.life = 0.5f;
  q.decay = 0.02f;
  q.fadingIn = false;
  burst->Update();
  EXPECT_FLOAT_EQ(q.life, 0.46f);
  q.fadingIn = true;
  burst->Update();  // - decay + 0.01
  EXPECT_FLOAT_EQ(q.life, 0.45f);
  // Its re-emission restarts life at 0.7 but leaves fadingIn as it was.
  q.life = 0.01f;
  q.fadingIn = false;
  burst->Update();
  EXPECT_FLOAT_EQ(q.life, 0.7f);
  EXPECT_FALSE(q.fadingIn);
  // Mode 2 moves depth at the full rate.
  auto cloud = Loaded(1, 2);
  Particle& c = cloud->particles[0];
  c.life = 0.5f;
  c.vz = 300.0f;
  const float cz = c.z;
  cloud->Update();
  EXPECT_FLOAT_EQ(c.z, cz + 300.0f * 0.0001f);
}

TEST_F(ParticleSystemTest, OtherModesAndSystemsNeverLoadedStandStill) {
  for (int32_t mode : {3, -1, 7}) {
    auto system = Loaded(5, mode);
    const uint32_t before = RandomState();
    const Particle first = system->particles[0];
    for (int i = 0; i < 10; ++i) system->Update();
    EXPECT_EQ(system->particles[0].x, first.x) << mode;
    EXPECT_EQ(system->particles[0].life, first.life) << mode;
    EXPECT_EQ(RandomState(), before) << mode;
  }
  ParticleSystem never;
  never.Update();
  never.Draw();
  EXPECT_FALSE(never.loaded || never.active);
  EXPECT_EQ(never.particleCount, 0);
}

// A spread of 0 would divide by zero: it gives offset 0, and the value is
// still drawn so the sequence stays in step.
TEST_F(ParticleSystemTest, ZeroSpreadEmitsAtTheLightAndKeepsTheDrawCount) {
  auto system = Loaded(10, 2);
  system->SetSpread(0, 0, 0);
  Lcg rng{RandomState()};
  system->Update();
  for (int i = 0; i < 10 * 7; ++i) rng.Next();
  EXPECT_EQ(RandomState(), rng.state);
  const Particle& p = system->particles[9];
  EXPECT_EQ(std::vector<float>({p.x, p.y, p.z}), std::vector<float>({10.0f, 20.0f, 30.0f}));
}

TEST_F(ParticleSystemTest, WaveSteersEmissionsOneTableEntryAtATime) {
  // Mode 2: the wave becomes the system's acceleration (X, Y, X). Kind 4 is
  // (A cos t, B sin t), with A and B cut to whole numbers.
  auto cloud = Loaded(2, 2);
  cloud->SetWave(10.7f, 20.2f, 4);
  EXPECT_TRUE(cloud->useWave);
  cloud->Update();
  const double t = 0.012272186953125;
  EXPECT_FLOAT_EQ(cloud->particles[0].ax, 10.0f);
  EXPECT_FLOAT_EQ(cloud->particles[0].ay, 0.0f);
  EXPECT_FLOAT_EQ(cloud->particles[1].ax, static_cast<float>(10.0 * std::cos(t)));
  EXPECT_FLOAT_EQ(cloud->particles[1].ay, static_cast<float>(20.0 * std::sin(t)));
  EXPECT_FLOAT_EQ(cloud->particles[1].az, cloud->particles[1].ax);
  EXPECT_FLOAT_EQ(cloud->baseAcceleration[1], static_cast<float>(20.0 * std::sin(t)));

  // Mode 1: the wave pushes the velocity and is kept as the last sample.
  auto stream = Loaded(2, 1);
  stream->SetWave(0.0f, 50.0f, 4);
  const uint32_t before = RandomState();
  stream->Update();
  Lcg rng{before};
  for (int i = 0; i < 7 + 4; ++i) rng.Next();  // the first particle, then decay and offsets
  const float waveY = static_cast<float>(50.0 * std::sin(t));
  EXPECT_FLOAT_EQ(stream->waveY, waveY);
  EXPECT_FLOAT_EQ(stream->particles[1].vx, static_cast<float>(rng.Next() % 60 - 12));
  EXPECT_FLOAT_EQ(stream->particles[1].vy, static_cast<float>(rng.Next() % 60) - 0.2f + waveY);
}

TEST_F(ParticleSystemTest, MissingFileIsReportedAndLeavesALoadedSystemWithoutParticles) {
  ParticleSystem system;
  testing::internal::CaptureStderr();
  system.Load("/nonexistent/part2.v2d", 50, &light, 1);
  EXPECT_THAT(testing::internal::GetCapturedStderr(),
              HasSubstr("V2D Loading ERROR: V2D Particle_Sys File Not Founde."));
  EXPECT_TRUE(system.loaded && system.active);
  EXPECT_EQ(system.particleCount, 0);
  system.Update();
  system.Draw();
}

TEST_F(ParticleSystemTest, EveryPictureGoesToTheOneTextureAndTheLastOneShows) {
  ParticleSystem two;
  EXPECT_EQ(LoadFile(&two, Container({SolidJpeg(32, 32, 255, 0, 0), SolidJpeg(16, 8, 0, 255, 0)})), "");
  EXPECT_EQ(two.imageCount, 2);
  EXPECT_NEAR(two.images[0][0], 255, 2);  // both decoded
  EXPECT_NEAR(two.images[1][1], 255, 2);
  const std::vector<uint8_t> texel = Texel(two.textureNames[0], 3, 3);
  EXPECT_NEAR(texel[0], 0, 2);
  EXPECT_NEAR(texel[1], 255, 2);
  GLint width = 0, wrap = 0, filter = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrap);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
  EXPECT_EQ(width, 16);
  EXPECT_EQ(wrap, GL_CLAMP);
  EXPECT_EQ(filter, GL_LINEAR);
}

// Pictures bigger than their 32 x 32 slot, and pictures past the third, are
// refused with a notice; the ones before stay.
TEST_F(ParticleSystemTest, OversizedAndSurplusPicturesAreRefused) {
  ParticleSystem big;
  const std::string bigErr =
      LoadFile(&big, Container({SolidJpeg(32, 32, 0, 0, 255), SolidJpeg(33, 8, 255, 0, 0)}));
  EXPECT_THAT(bigErr,
              HasSubstr("record 2 (\"part1\") of 2 refused: the picture is 33 x 8 pixels; particle pictures may be "
                        "at most 32 x 32"));
  EXPECT_NEAR(Texel(big.textureNames[0], 0, 0)[2], 255, 2);  // still the first picture
  EXPECT_EQ(big.particleCount, 1);

  ParticleSystem four;
  const std::string fourErr = LoadFile(&four, Container({SolidJpeg(8, 8, 255, 0, 0), SolidJpeg(8, 8, 0, 255, 0),
                                                         SolidJpeg(8, 8, 0, 0, 255), SolidJpeg(8, 8, 255, 255, 0)}));
  EXPECT_THAT(fourErr, HasSubstr("holds 4 particle pictures; only the first 3 are used."));
  const std::vector<uint8_t> texel = Texel(four.textureNames[0], 1, 1);
  EXPECT_NEAR(texel[0], 0, 2);  // the third, blue
  EXPECT_NEAR(texel[2], 255, 2);

  // A size field running past the end is refused by the container reader.
  V2DWriter writer;
  writer.Add("cut", 0, SolidJpeg(8, 8, 255, 0, 0));
  std::vector<uint8_t> bytes = writer.Bytes();
  bytes[writer.SizeFieldOffset(0)] = 0xFF;
  bytes[writer.SizeFieldOffset(0) + 1] = 0xFF;
  ParticleSystem cut;
  EXPECT_THAT(LoadFile(&cut, bytes), HasSubstr("runs past the end of the file"));
  EXPECT_EQ(cut.particleCount, 1);
}

class ParticleDrawTest : public ParticleSystemTest {
 protected:
  void SetUp() override {
    ParticleSystemTest::SetUp();
    gfx.ClearColor(0, 0, 0, 0);
    gfx.Clear(GL_COLOR_BUFFER_BIT);
    gfx.MatrixMode(GL_PROJECTION);
    gfx.LoadIdentity();
    gfx.Ortho(-32, 32, -32, 32, -100, 100);  // one unit per pixel, origin at pixel 32
    gfx.MatrixMode(GL_MODELVIEW);
    gfx.LoadIdentity();
    gfx.Enable(GL_TEXTURE_2D);
    gfx.Enable(GL_BLEND);
    gfx.BlendFunc(GL_SRC_ALPHA, GL_ONE);
  }
  // A system whose particles sit at the given points with life (alpha) 0.5
  // and colour (1, 0.5, 0), drawn with a white picture.
  std::unique_ptr<ParticleSystem> At(const std::vector<std::array<float, 3>>& points, float size) {
    auto system = Loaded(static_cast<int32_t>(points.size()), 1);
    system->SetSize(size);
    for (size_t i = 0; i < points.size(); ++i) {
      Particle& p = system->particles[i];
      p.x = points[i][0];
      p.y = points[i][1];
      p.z = points[i][2];
      p.life = 0.5f;
      p.r = 1.0f;
      p.g = 0.5f;
      p.b = 0.0f;
    }
    return system;
  }
  std::vector<int> Rgb(int x, int y) const {
    const std::vector<uint8_t> p = gl.ReadPixel(x, y);
    return {p[0], p[1], p[2]};
  }
};

// Texel x colour x life, added to the frame; the quad stays square to the
// view whatever the model-view turns.
TEST_F(ParticleDrawTest, QuadsFaceTheViewAndAddColourTimesLife) {
  auto system = At({{5, 0, 0}}, 4.5f);
  gfx.Rotatef(90, 0, 0, 1);  // (5, 0, 0) lands at eye (0, 5)
  std::vector<float> before(16), after(16);
  gfx.GetFloatv(GL_MODELVIEW_MATRIX, before.data());
  system->Draw();
  gfx.GetFloatv(GL_MODELVIEW_MATRIX, after.data());
  EXPECT_EQ(after, before);
  EXPECT_EQ(std::vector<float>(system->viewMatrix, system->viewMatrix + 16), before);

  const std::vector<int> inside = Rgb(32 + 3, 32 + 5 + 3);  // near a corner of the 9 x 9 square
  EXPECT_NEAR(inside[0], 128, 3);
  EXPECT_NEAR(inside[1], 64, 3);
  EXPECT_EQ(inside[2], 0);
  EXPECT_EQ(Rgb(32 + 5, 32 + 5)[0], 0);  // a turned quad would reach here
  EXPECT_EQ(Rgb(32, 32 + 10)[0], 0);

  system->visible = false;
  gfx.Clear(GL_COLOR_BUFFER_BIT);
  system->Draw();
  EXPECT_EQ(Rgb(32, 32 + 5)[0], 0);
}

// In strip mode all quads form one strip, so neighbours are joined, and the
// texture is whatever the caller bound.
TEST_F(ParticleDrawTest, StripModeJoinsTheQuadsAndKeepsTheBoundTexture) {
  auto system = At({{-10, -10, 0}, {10, 10, 0}}, 3.0f);
  system->Draw();
  EXPECT_EQ(Rgb(32, 30)[0], 0);  // between the two quads
  EXPECT_NEAR(Rgb(20, 23)[0], 128, 3);

  GLuint blue = 0;
  gfx.GenTextures(1, &blue);
  gfx.BindTexture(GL_TEXTURE_2D, blue);
  const uint8_t texel[3] = {0, 0, 255};
  gfx.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gfx.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  gfx.TexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 1, 1, 0, GL_RGB, GL_UNSIGNED_BYTE, texel);
  for (Particle* p : {&system->particles[0], &system->particles[1]}) p->b = 1.0f;
  system->stripMode = true;
  gfx.Clear(GL_COLOR_BUFFER_BIT);
  system->Draw();
  // Point (0.5, -1.5) lies in a joining triangle from (-13, -13) to (13, 13);
  // (-11.5, -8.5) lies in the first quad only.
  EXPECT_NEAR(Rgb(32, 30)[2], 128, 3);
  EXPECT_EQ(Rgb(32, 30)[0], 0);  // blue texel: no red
  EXPECT_NEAR(Rgb(20, 23)[2], 128, 3);
  EXPECT_EQ(Rgb(20, 23)[0], 0);
  gfx.DeleteTextures(1, &blue);
}

}  // namespace
