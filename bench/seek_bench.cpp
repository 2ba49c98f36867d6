// What a seek and a live reload of the author's console cost at 10, 90, 170
// and 179 s (the last second, where the closing fade's marks fire) into the
// sample show at 640 x 480: the show built again and
// replayed unseen to the position (AuthorConsole::SeekTo), as a later seek
// and as the first one after the show started, and the same after a
// changed Config.ini is taken (ReloadChangedFiles). Each figure as
// the process's CPU time over all threads (the software renderer's
// included) and as wall time.
#include "platform/VKL_GL.h"
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "console/VKL_AuthorConsole.h"
#include "app/VKL_DisplayWindow.h"
#include "app/VKL_SetupOptions.h"
#include "app/VKL_Shell.h"
#include "engine/VKL_Config.h"
#include "engine/VKL_DemoEngine.h"
#include "platform/VKL_Audio.h"
#include "platform/VKL_Clock.h"
#include "platform/VKL_Display.h"
#include "platform/VKL_Notify.h"
#include "tools/authoring/ShowMaker.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

double ProcessCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

double WallMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool OpenWindow() {
  static const bool open = [] {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ClockUseVirtual(0);
    AudioUseVirtual(true);
    NotifyUseDialogs(false);
    return OpenDisplayWindow(kShowTitle, kWidth, kHeight, 32, false);
  }();
  return open;
}

// The sample show, made once in a scratch folder; the process works inside it.
bool EnterShow() {
  static const bool made = [] {
    const auto folder = std::filesystem::temp_directory_path() / "vesk-seek-bench";
    std::filesystem::create_directories(folder);
    std::string error;
    if (!MakeShow(folder.string(), ShowOptions{}, error)) return false;
    std::filesystem::current_path(folder);
    return true;
  }();
  return made;
}

// The show started as the program starts it, with the console over it.
struct ConsoleShow {
  std::unique_ptr<DemoEngine> engine = std::make_unique<DemoEngine>();
  WindowInput input;
  MainLoop loop;
  std::unique_ptr<AuthorConsole> console;

  ConsoleShow() {
    SetupOptions options;
    options.fullScreen = false;
    const ShowBuild build = StartShow(*engine, options, kWidth, kHeight);
    loop.engine = engine.get();
    loop.input = &input;
    console = std::make_unique<AuthorConsole>(loop, build);
    BeginMainLoop(loop);
  }
  ~ConsoleShow() {
    console.reset();
    engine->ReleaseGLObjects();
    engine->StopMusic();
  }
  uint32_t Bytes(double seconds) const { return engine->soundSys.SecondsToBytes(static_cast<float>(seconds)); }
};

// A file rewritten as a tool writes it: the console takes it at its polls.
void TouchConfig() {
  std::stringstream text;
  text << std::ifstream(kConfigFile, std::ios::binary).rdbuf();
  std::ofstream(kConfigFile, std::ios::binary | std::ios::trunc) << text.str();
}

// CPU and wall time of the steps timed, summed over the runs.
struct Cost {
  double cpuMs = 0.0, wallMs = 0.0;
  int runs = 0;

  template <typename Step>
  auto Time(Step step) {
    const double cpuBegin = ProcessCpuMs(), wallBegin = WallMs();
    const auto result = step();
    cpuMs += ProcessCpuMs() - cpuBegin;
    wallMs += WallMs() - wallBegin;
    ++runs;
    return result;
  }

  void Report(benchmark::State& state) const {
    state.counters["cpu_ms"] = cpuMs / runs;
    state.counters["wall_ms"] = wallMs / runs;
  }
};

void BM_ConsoleSeek(benchmark::State& state) {
  if (!OpenWindow()) return state.SkipWithError("no headless window");
  if (!EnterShow()) return state.SkipWithError("the sample show could not be made");
  ConsoleShow show;
  const uint32_t target = show.Bytes(static_cast<double>(state.range(0)));
  Cost cost;
  for (auto _ : state) {
    show.console->SeekTo(0);
    cost.Time([&] { return show.console->SeekTo(target), true; });
  }
  cost.Report(state);
}

// The first seek of a show just started, as the author meets it.
void BM_ConsoleFirstSeek(benchmark::State& state) {
  if (!OpenWindow()) return state.SkipWithError("no headless window");
  if (!EnterShow()) return state.SkipWithError("the sample show could not be made");
  Cost cost;
  for (auto _ : state) {
    ConsoleShow show;
    const uint32_t target = show.Bytes(static_cast<double>(state.range(0)));
    cost.Time([&] { return show.console->SeekTo(target), true; });
  }
  cost.Report(state);
}

void BM_ConsoleReload(benchmark::State& state) {
  if (!OpenWindow()) return state.SkipWithError("no headless window");
  if (!EnterShow()) return state.SkipWithError("the sample show could not be made");
  ConsoleShow show;
  const uint32_t target = show.Bytes(static_cast<double>(state.range(0)));
  Cost cost;
  for (auto _ : state) {
    show.console->SeekTo(target);
    TouchConfig();
    // The copy is made on a thread of its own; the reload is timed from the
    // poll that takes it.
    show.console->ReloadChangedFiles();
    while (show.console->CopyingFiles()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (!cost.Time([&] { return show.console->ReloadChangedFiles(); })) {
      return state.SkipWithError("the changed Config.ini was not taken");
    }
  }
  cost.Report(state);
}

}  // namespace

BENCHMARK(BM_ConsoleSeek)->Arg(10)->Arg(90)->Arg(170)->Arg(179)->ArgName("s")->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConsoleFirstSeek)->Arg(10)->Arg(90)->Arg(170)->Arg(179)->ArgName("s")->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConsoleReload)->Arg(10)->Arg(90)->Arg(170)->Arg(179)->ArgName("s")->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
