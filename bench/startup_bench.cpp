// Start-up of the sample show at 640 x 480 on the real clock, once the
// window is open: everything the shell does up to the first frame of the
// show (StartShow, then loop turns until the first present), and where that
// time goes, step by step in the shell's order.
#include "platform/VKL_GL.h"
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "app/VKL_DisplayWindow.h"
#include "app/VKL_LoadingScreen.h"
#include "app/VKL_MainLoop.h"
#include "app/VKL_SetupOptions.h"
#include "app/VKL_Shell.h"
#include "engine/VKL_DemoEngine.h"
#include "platform/VKL_Audio.h"
#include "platform/VKL_Clock.h"
#include "tools/authoring/ShowMaker.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point begin) {
  return std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
}

// The window, and the sample show made once in a scratch folder that the
// process then works in.
bool Ready() {
  static bool ready = [] {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ClockUseReal();
    if (!OpenDisplayWindow(kShowTitle, kWidth, kHeight, 32, false)) return false;
    const auto folder = std::filesystem::temp_directory_path() / "vesk-startup-bench";
    std::filesystem::create_directories(folder);
    std::string error;
    if (!MakeShow(folder.string(), ShowOptions{}, error)) return false;
    std::filesystem::current_path(folder);
    return true;
  }();
  return ready;
}

void Presented(void* user) { *static_cast<bool*>(user) = true; }

// Loop turns until the first frame is presented.
void FirstFrame(DemoEngine& engine) {
  WindowInput input;
  MainLoop loop;
  loop.engine = &engine;
  loop.input = &input;
  bool presented = false;
  loop.afterPresent = Presented;
  loop.afterPresentUser = &presented;
  BeginMainLoop(loop);
  while (!presented && RunLoopTurn(loop)) {
  }
  glFinish();
}

// The whole start, once in a fresh process: what a user waits for between
// the window and the show.
void BM_StartToFirstFrame(benchmark::State& state) {
  if (!Ready()) return state.SkipWithError("no window or no show");
  for (auto _ : state) {
    DemoEngine* engine = new DemoEngine;  // megabytes: not on the stack
    SetupOptions options;
    options.fullScreen = false;
    StartShow(*engine, options, kWidth, kHeight);
    FirstFrame(*engine);
    state.PauseTiming();
    engine->StopMusic();
    delete engine;
    state.ResumeTiming();
  }
}

double ProcessCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

// Wall and process CPU time (all threads) of the steps, summed over runs.
class StepTimes {
 public:
  void Begin() {
    wall_ = Clock::now();
    cpu_ = ProcessCpuMs();
  }
  void End(const std::string& step) {
    wallMs_[step] += MsSince(wall_);
    cpuMs_[step] += ProcessCpuMs() - cpu_;
  }
  void Report(benchmark::State& state) const {
    const double n = static_cast<double>(state.iterations());
    for (const auto& [step, ms] : wallMs_) state.counters[step + "_ms"] = ms / n;
    for (const auto& [step, ms] : cpuMs_) state.counters[step + "_cpu_ms"] = ms / n;
  }

 private:
  Clock::time_point wall_;
  double cpu_ = 0.0;
  std::map<std::string, double> wallMs_, cpuMs_;
};

// The same steps timed one by one, without the pause on the loading picture.
void BM_StartSteps(benchmark::State& state) {
  if (!Ready()) return state.SkipWithError("no window or no show");
  StepTimes times;
  for (auto _ : state) {
    DemoEngine* engine = new DemoEngine;
    times.Begin();
    ShowLoadingScreen(kWidth, kHeight);
    times.End("loading");
    times.Begin();
    engine->ReadConfig("escena/Config.ini");
    engine->SetDetailMaps(true);
    engine->BuildShow(kWidth, kHeight, 32);
    engine->SetShowLoop(false);
    times.End("build");
    times.Begin();
    engine->WarmUpScenes();
    times.End("warm_up");
    times.Begin();
    engine->StartMusic(kMusicOffset);
    engine->PrepareTimeline("escena/actions.bin");
    engine->currentScene = 0;
    engine->currentCamera = 0;
    times.End("music");
    times.Begin();
    FirstFrame(*engine);
    times.End("first_frame");
    state.PauseTiming();
    engine->StopMusic();
    delete engine;
    state.ResumeTiming();
  }
  times.Report(state);
}

}  // namespace

BENCHMARK(BM_StartToFirstFrame)->Iterations(1)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_StartSteps)->Iterations(3)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK_MAIN();
