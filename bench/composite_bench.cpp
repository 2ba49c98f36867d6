// One frame of the engine's render target (the scene's triangles drawn into
// the 512 x 512 target, captured, composited over the window) against the
// floor: the same GL work issued bare in a context of its own
// (floor_frame.h). The two frames alternate, so a busy machine slows both
// alike; the counters give the median frame time of each, their ratio, and
// the C++ allocations made during the engine's frames.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <vector>

#include "bench/floor_frame.h"
#include "engine/VKL_DemoEngine.h"
#include "platform/VKL_Display.h"

namespace {
std::atomic<long> allocations{0};
}  // namespace

// Counts every C++ allocation (GCC cannot see that these replace the
// global pair and warns about free on new'd memory).
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using Clock = std::chrono::steady_clock;

DemoEngine engine;  // the one engine, in static storage as in the program
// Frames drawn before measuring, while the driver compiles its shaders.
constexpr int kWarmUpFrames = 5;
constexpr int kFrames = 40;

bool OpenWindow(int width, int height) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  return DisplayVideoInit() && DisplayCreateWindow("vesk bench", width, height, false) &&
         DisplayCreateContext(32) && DisplayMakeWindowCurrent();
}

// RenderPass with the bench's triangles standing for the scene pass; ends
// when the driver has finished the frame.
void EngineFrame() {
  RenderTarget& target = engine.renderTarget;
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  target.BeginFrame();
  bench::DrawSceneTriangles();
  target.CaptureFrame();
  target.EndFrame();
  if (engine.motionBlurOn) {
    target.CompositeMotionBlur();
  } else {
    target.CompositePlain();
  }
  DisplaySwapBuffers();
  glFinish();
}

void FloorFrame(bench::FloorFrame& floor, int layers) {
  floor.Draw(layers);
  DisplaySwapBuffers();
  glFinish();
}

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Median(std::vector<double>& values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Arguments: window width, height, blur layers (0: the plain composite).
void Frame(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  const int layers = static_cast<int>(state.range(2));
  if (!OpenWindow(width, height)) {
    state.SkipWithError("no GL window");
    return;
  }
  engine.BuildShow(static_cast<float>(width), static_cast<float>(height), 32);
  engine.motionBlurOn = layers > 0;
  if (layers > 0) engine.renderTarget.SetBlurLayers(0.3f, 0.0f, layers, 0.0f);
  DisplayGLContext floorContext = DisplayCreateSharedContext();
  DisplayMakeCurrent(floorContext);
  bench::FloorFrame floor(width, height);
  for (int i = 0; i < kWarmUpFrames; ++i) FloorFrame(floor, layers);
  DisplayMakeWindowCurrent();
  for (int i = 0; i < kWarmUpFrames; ++i) EngineFrame();

  std::vector<double> engineTimes, floorTimes;
  engineTimes.reserve(kFrames);
  floorTimes.reserve(kFrames);
  long engineAllocations = 0;
  auto timeEngine = [&] {
    const long before = allocations.load();
    const Clock::time_point start = Clock::now();
    EngineFrame();
    engineTimes.push_back(Milliseconds(Clock::now() - start));
    engineAllocations += allocations.load() - before;
  };
  auto timeFloor = [&] {
    DisplayMakeCurrent(floorContext);
    const Clock::time_point start = Clock::now();
    FloorFrame(floor, layers);
    floorTimes.push_back(Milliseconds(Clock::now() - start));
    DisplayMakeWindowCurrent();
  };
  bool engineFirst = true;  // alternate the order, so neither always follows the other
  for (auto _ : state) {
    if (engineFirst) {
      timeEngine();
      timeFloor();
    } else {
      timeFloor();
      timeEngine();
    }
    engineFirst = !engineFirst;
  }
  const double engineMs = Median(engineTimes);
  const double floorMs = Median(floorTimes);
  state.counters["engine_ms"] = engineMs;
  state.counters["floor_ms"] = floorMs;
  state.counters["ratio"] = engineMs / floorMs;
  state.counters["engine_fps"] = 1000.0 / engineMs;
  state.counters["floor_fps"] = 1000.0 / floorMs;
  state.counters["allocs/frame"] = static_cast<double>(engineAllocations) / static_cast<double>(kFrames);
  DisplayDeleteContext(floorContext);
  DisplayDeleteContext(engine.renderTarget.targetContext);
  DisplayDestroyWindow();
}

}  // namespace

BENCHMARK(Frame)
    ->ArgNames({"w", "h", "layers"})
    ->Args({640, 480, 0})
    ->Args({800, 600, 0})
    ->Args({1024, 768, 0})
    ->Args({640, 480, 12})
    ->Args({800, 600, 12})
    ->Args({1024, 768, 12})
    ->Iterations(kFrames)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
