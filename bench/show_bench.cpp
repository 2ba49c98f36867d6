// The whole sample show played on the virtual clock at 640 x 480 and 30
// frames per second, every frame timed (the loop turns that draw, present
// and update it, up to glFinish): the median, the 99th percentile and the
// worst one-second window, where the show would drop frames. Beside it the
// floor's frame for the same composite (plain, and with the 12 blur layers).
// Each figure comes as wall time and as the process's CPU time over all
// threads (the renderer's included), which a busy machine disturbs less.
// The show runs once with each back end (renderer 0: gl1, 1: gles2).
#include "platform/VKL_GL.h"
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/VKL_DisplayWindow.h"
#include "app/VKL_MainLoop.h"
#include "app/VKL_SetupOptions.h"
#include "app/VKL_Shell.h"
#include "bench/floor_frame.h"
#include "engine/VKL_DemoEngine.h"
#include "platform/VKL_Audio.h"
#include "platform/VKL_Clock.h"
#include "platform/VKL_Display.h"
#include "render/VKL_Renderer.h"
#include "tools/authoring/ShowMaker.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kFps = 30;

using Clock = std::chrono::steady_clock;

double ProcessCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

// Frame times of one kind (wall or CPU), in milliseconds.
struct FrameTimes {
  std::vector<double> ms;

  void Report(benchmark::State& state, const std::string& kind) const {
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    auto at = [&](double p) { return sorted[static_cast<size_t>(p * static_cast<double>(sorted.size() - 1) + 0.5)]; };
    state.counters[kind + "_median_ms"] = at(0.5);
    state.counters[kind + "_p99_ms"] = at(0.99);
    state.counters[kind + "_max_ms"] = at(1.0);
    // The one-second window of show time whose frames took longest.
    double window = 0.0, worst = 0.0;
    size_t worstEnd = kFps;
    for (size_t i = 0; i < ms.size(); ++i) {
      window += ms[i] - (i >= kFps ? ms[i - kFps] : 0.0);
      if (i + 1 >= kFps && window > worst) {
        worst = window;
        worstEnd = i + 1;
      }
    }
    state.counters[kind + "_worst_second_fps"] = kFps * 1000.0 / worst;
    state.counters[kind + "_worst_second_at_s"] = static_cast<double>(worstEnd - kFps) / kFps;
  }
};

// A window whose contexts belong to `renderer`'s back end, opened again
// when the back end changes.
bool OpenWindow(RendererKind renderer = RendererKind::kGL1) {
  static bool open = false;
  static RendererKind openFor = RendererKind::kGL1;
  if (open && openFor == renderer) return true;
  if (open) DisplayDestroyWindow();
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  ClockUseVirtual(0);
  AudioUseVirtual(true);
  SelectRenderer(renderer);
  openFor = renderer;
  open = OpenDisplayWindow(kShowTitle, kWidth, kHeight, 32, false);
  return open;
}

// The sample show, made once in a scratch folder; the process works inside it.
bool EnterShow() {
  static bool made = [] {
    const auto folder = std::filesystem::temp_directory_path() / "vesk-show-bench";
    std::filesystem::create_directories(folder);
    std::string error;
    if (!MakeShow(folder.string(), ShowOptions{}, error)) return false;
    std::filesystem::current_path(folder);
    return true;
  }();
  return made;
}

void Presented(void* user) { *static_cast<bool*>(user) = true; }

void BM_FloorFrame(benchmark::State& state) {
  if (!OpenWindow()) return state.SkipWithError("no headless window");
  bench::FloorFrame floor(kWidth, kHeight);
  for (int i = 0; i < 5; ++i) floor.Draw(static_cast<int>(state.range(0)));  // past the first-use work
  glFinish();
  for (auto _ : state) {
    floor.Draw(static_cast<int>(state.range(0)));
    DisplaySwapBuffers();
    glFinish();
  }
}

void BM_WholeShow(benchmark::State& state) {
  if (!OpenWindow(state.range(0) == 1 ? RendererKind::kGLES2 : RendererKind::kGL1))
    return state.SkipWithError("no headless window");
  if (!EnterShow()) return state.SkipWithError("the sample show could not be made");
  DemoEngine* engine = new DemoEngine;  // megabytes: not on the stack
  SetupOptions options;
  options.fullScreen = false;
  StartShow(*engine, options, kWidth, kHeight);
  WindowInput input;
  MainLoop loop;
  loop.engine = engine;
  loop.input = &input;
  bool presented = false;
  loop.afterPresent = Presented;
  loop.afterPresentUser = &presented;
  const int frames = static_cast<int>(kDefaultShowSeconds * kFps);
  FrameTimes wall, cpu;
  for (auto _ : state) {
    BeginMainLoop(loop);
    const uint32_t start = ClockTicks();
    bool running = true;
    for (int frame = 0; frame < frames && running; ++frame) {
      ClockSetVirtual(start + static_cast<uint32_t>(frame * 1000 / kFps));
      const Clock::time_point begin = Clock::now();
      const double cpuBegin = ProcessCpuMs();
      presented = false;
      while (running && !presented) running = RunLoopTurn(loop);
      gfx.Finish();
      wall.ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
      cpu.ms.push_back(ProcessCpuMs() - cpuBegin);
    }
  }
  if (wall.ms.size() < static_cast<size_t>(kFps)) return state.SkipWithError("the show ended at once");
  state.counters["frames"] = static_cast<double>(wall.ms.size());
  wall.Report(state, "wall");
  cpu.Report(state, "cpu");
  engine->StopMusic();
}

}  // namespace

BENCHMARK(BM_FloorFrame)
    ->Arg(0)
    ->Arg(12)
    ->ArgName("layers")
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(BM_WholeShow)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("renderer")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_MAIN();
