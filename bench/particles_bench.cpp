// The six 100-particle systems of the cave scene: one update step of all of
// them (the fixed-rate update pass), and drawing them into 512 x 512.
#include "platform/VKL_GL.h"
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fx2d/VKL_Particle_Emit.h"
#include "platform/VKL_Display.h"
#include "scene3d/VKL_SceneLight.h"
#include "tools/authoring/JpegEncoder.h"
#include "tools/authoring/V2DWriter.h"

namespace {

// One row per cave system, in the order of Cave::systems: mode, the wave pair and kind go to Load
// and SetWave, size to SetSize, strip to stripMode.
struct Setting {
  int32_t mode;
  float waveA, waveB;
  uint8_t kind;
  float size;
  bool strip;
};
const Setting kSettings[6] = {{1, 3450, 5810, 0, 100, false}, {2, -2450, 2810, 0, 40, true},
                              {1, -1450, 2810, 0, 50, true},  {0, 2450, -2810, 2, 50, true},
                              {0, -3450, 2810, 2, 60, true},  {0, -3450, -2810, 2, 50, true}};

// Opens a 512 x 512 offscreen window with a current context, or marks the benchmark skipped and
// returns false; the zero passed to setenv leaves an SDL_VIDEODRIVER already set in the
// environment in place.
bool OpenContext(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  if (!DisplayVideoInit() || !DisplayCreateWindow("bench", 512, 512, false) || !DisplayCreateContext(32) ||
      !DisplayMakeWindowCurrent()) {
    state.SkipWithError("no GL context");
    return false;
  }
  glViewport(0, 0, 512, 512);
  return true;
}

// A one-picture particle file; returns its path.
std::string WriteSprite() {
  std::vector<uint8_t> pixels(32 * 32 * 3);
  // A fixed byte pattern, so every run encodes the same 32 x 32 RGB picture.
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>((i * 29) & 255);
  V2DWriter writer;
  writer.Add("spark", 0, EncodeJpeg(pixels.data(), 32, 32, 3, 90));
  const std::string path = "/tmp/vesk_particles_bench.v2d";
  writer.Save(path);
  return path;
}

// Lights and systems as the cave scene sets them up.
struct Cave {
  // Declared before systems, so each light is built before and destroyed after the system that
  // gets its address in Load.
  SceneLight lights[6];
  ParticleSystem systems[6];

  explicit Cave(const std::string& path) {
    for (int i = 0; i < 6; ++i) {
      // Gives x positions -100, -60, -20, 20, 60 and 100 for i = 0 to 5.
      lights[i].position[0] = static_cast<float>(i * 40 - 100);
      for (int k = 0; k < 3; ++k) lights[i].diffuse[k] = lights[i].ambient[k] = 0.6f;
      const Setting& s = kSettings[i];
      systems[i].Load(path.c_str(), 100, &lights[i], s.mode);
      systems[i].SetWave(s.waveA, s.waveB, s.kind);
      systems[i].SetSpread(32, -32, -32);
      systems[i].SetAcceleration(6.0f, 2.0f, 13.0f);
      systems[i].SetSize(s.size);
      systems[i].stripMode = s.strip;
    }
  }
};

void BM_ParticleUpdateSixSystems(benchmark::State& state) {
  if (!OpenContext(state)) return;
  {
    const std::string path = WriteSprite();
    Cave cave(path);
    for (auto _ : state) {
      for (ParticleSystem& system : cave.systems) system.Update();
      benchmark::DoNotOptimize(cave.systems[5].particles[99].x);
    }
    // Six systems of 100 particles each make 600 particles per update step.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 600);
    std::remove(path.c_str());
  }
  DisplayDestroyWindow();
}

void BM_ParticleDrawSixSystems(benchmark::State& state) {
  if (!OpenContext(state)) return;
  {
    const std::string path = WriteSprite();
    Cave cave(path);
    // Fifty updates first, so the draws time systems that have already run rather than their
    // starting state.
    for (int i = 0; i < 50; ++i)
      for (ParticleSystem& system : cave.systems) system.Update();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-1, 1, -1, 1, 1, 2000);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Moves the systems 400 units down the view axis, inside the frustum's depth range of 1 to
    // 2000.
    glTranslatef(0, 0, -400);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    // Depth writes off and additive blending, set once outside the loop.
    glDepthMask(GL_FALSE);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    for (auto _ : state) {
      glClear(GL_COLOR_BUFFER_BIT);
      for (ParticleSystem& system : cave.systems) system.Draw();
      // Waits for the GPU, so each iteration's real time covers the drawing and not just its
      // submission.
      glFinish();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    std::remove(path.c_str());
  }
  DisplayDestroyWindow();
}

}  // namespace

BENCHMARK(BM_ParticleUpdateSixSystems);
BENCHMARK(BM_ParticleDrawSixSystems)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
