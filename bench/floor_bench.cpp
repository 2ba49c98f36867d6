// The floor alone: the bare GL work of one frame (floor_frame.h), for
// comparing against other builds or drivers without the engine.
#include <benchmark/benchmark.h>

#include "bench/floor_frame.h"
#include "platform/VKL_Display.h"

namespace {

void Floor(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  if (!DisplayVideoInit() || !DisplayCreateWindow("vesk floor", width, height, false) ||
      !DisplayCreateContext(32) || !DisplayMakeWindowCurrent()) {
    state.SkipWithError("no GL window");
    return;
  }
  bench::FloorFrame floor(width, height);
  for (auto _ : state) {
    floor.Draw(static_cast<int>(state.range(2)));
    DisplaySwapBuffers();
    glFinish();
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  DisplayDestroyWindow();
}

}  // namespace

BENCHMARK(Floor)
    ->Args({640, 480, 0})
    ->Args({640, 480, 12})
    ->Args({1024, 768, 0})
    ->Args({1024, 768, 12})
    ->ArgNames({"w", "h", "layers"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
