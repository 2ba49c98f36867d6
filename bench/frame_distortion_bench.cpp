// The frame distortions: one grid update of a 64 x 64 grid per displacement
// formula, and whole render passes with 0, 1 and 2 distortions redrawing the
// frame (each one more draw of the grid and one more capture).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "engine/VKL_DemoEngine.h"
#include "fx2d/VKL_FrameDistortion.h"
#include "platform/VKL_Display.h"

namespace {

FrameDistortion distortion;
DemoEngine engine;  // the one engine, in static storage as in the program

// Argument: the displacement formula. Every vertex is released after each
// update, as a draw would, so each update writes the whole grid.
void GridUpdate(benchmark::State& state) {
  distortion.Setup(0, 0, 640, 480, 64, 64);
  distortion.mode = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    distortion.Update();
    for (GridVertex& vertex : distortion.vertices) vertex.touched = false;
    benchmark::DoNotOptimize(distortion.vertices[2000].z);
  }
}

// Argument: how many distortions are on, over a full-screen colour flash.
void RenderPassWithDistortions(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  if (!DisplayVideoInit() || !DisplayCreateWindow("vesk bench", 640, 480, false) || !DisplayCreateContext(32) ||
      !DisplayMakeWindowCurrent()) {
    state.SkipWithError("no GL window");
    return;
  }
  engine.BuildShow(640, 480, 32);
  engine.currentScene = -1;
  engine.flashes[0].Setup(0, 0, 640, 480);
  engine.flashes[0].SetColour(0.3f, 0.2f, 0.1f, 1.0f);
  engine.flashes[0].SetFadeInStep(0.5f);
  engine.flashes[0].Trigger();
  engine.flashOn[0] = true;
  engine.UpdatePass();
  const int on = static_cast<int>(state.range(0));
  for (int k = 0; k < kDistortionSlots; ++k) {
    engine.distortions[k].Setup(0, 0, 640, 480, 64, 64);
    engine.distortionOn[k] = k < on;
  }
  for (auto _ : state) {
    engine.UpdatePass();
    engine.RenderPass();
    DisplaySwapBuffers();
    glFinish();
  }
  DisplayDeleteContext(engine.renderTarget.targetContext);
  DisplayDestroyWindow();
}

}  // namespace

BENCHMARK(GridUpdate)->ArgName("mode")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(RenderPassWithDistortions)
    ->ArgName("distortions")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Iterations(40)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
