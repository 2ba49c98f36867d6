// Frame-exact capture at 640 x 480 and 30 fps: the whole sample show, as
// PNG frames alone, with the MP4, and as the MP4 alone (--frames none),
// beside the same frames only drawn, as a multiple of real time; an empty
// show; and where a frame's time goes: the loop turn (render pass, present,
// update pass), reading the frame back, PNG encoding, and decoding one
// frame's music. Also counts the C++ allocations made by the engine's
// render and update passes per frame.
#include "platform/VKL_GL.h"
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <vector>

#include "capture/VKL_Capture.h"
#include "capture/VKL_CaptureSteps.h"
#include "capture/VKL_CaptureVideo.h"
#include "app/VKL_DisplayWindow.h"
#include "app/VKL_MainLoop.h"
#include "capture/VKL_PngWriter.h"
#include "app/VKL_SetupOptions.h"
#include "app/VKL_Shell.h"
#include "engine/VKL_Config.h"
#include "engine/VKL_DemoEngine.h"
#include "platform/VKL_Audio.h"
#include "platform/VKL_ChildProcess.h"
#include "platform/VKL_Clock.h"
#include "platform/VKL_Display.h"
#include "platform/VKL_Notify.h"
#include "render/VKL_Renderer.h"
#include "tools/authoring/Mp3Encoder.h"
#include "tools/authoring/ShowMaker.h"

static std::atomic<long> allocations{0};

// Counting replacements of the global allocation functions; GCC cannot see
// that this new and delete belong together.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(size_t size) {
  ++allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace {
constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kFps = 30;

DemoEngine& Engine() {
  static DemoEngine* engine = new DemoEngine;
  return *engine;
}

// The back end every capture and draw here uses: VESK_BENCH_RENDERER (gl1,
// the default, or gles2).
const char* BenchRenderer() {
  const char* name = std::getenv("VESK_BENCH_RENDERER");
  return name ? name : "gl1";
}

bool OpenWindow() {
  static bool open = [] {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    RendererKind renderer = RendererKind::kGL1;
    if (!RendererKindFromName(BenchRenderer(), &renderer)) return false;
    SelectRenderer(renderer);
    ClockUseVirtual(0);
    AudioUseVirtual(true);
    return OpenDisplayWindow(kShowTitle, kWidth, kHeight, 32, false);
  }();
  return open;
}

std::string ScratchFolder() {
  const auto folder = std::filesystem::temp_directory_path() / "vesk-capture-bench";
  std::filesystem::create_directories(folder);
  return folder.string();
}

// Frames per second and the multiple of real time of `frames` frames.
void ReportRate(benchmark::State& state, long frames) {
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
  state.counters["x real time"] = benchmark::Counter(static_cast<double>(frames) / kFps, benchmark::Counter::kIsRate);
}

// Whole capture: 2 s of an empty show, frames, WAV and all.
void BM_CaptureEmptyShow(benchmark::State& state) {
  if (!OpenWindow()) return state.SkipWithError("no headless window");
  CaptureSettings settings;
  settings.folder = ScratchFolder();
  settings.fpsNumerator = kFps;
  settings.secondsGiven = true;
  settings.seconds = 2.0;
  int frames = 0;
  long total = 0;
  for (auto _ : state) {
    if (CaptureShow(Engine(), settings, frames) != 0) return state.SkipWithError("capture failed");
    total += frames;
  }
  ReportRate(state, total);
}

// The whole sample show (or its first VESK_BENCH_SECONDS), made once, and
// the length of that span in seconds.
struct SampleShowSpan {
  std::string show;
  double seconds = 0.0;
  bool whole = true;  // no VESK_BENCH_SECONDS: to the end of the music
};

bool PrepareSampleShow(SampleShowSpan& span, std::string& error) {
  span.show = ScratchFolder() + "/show";
  if (!std::filesystem::exists(span.show + "/escena/Config.ini") && !MakeShow(span.show, ShowOptions{}, error))
    return false;
  if (const char* seconds = std::getenv("VESK_BENCH_SECONDS")) {
    span.seconds = std::atof(seconds);
    span.whole = false;
    return true;
  }
  AudioUseVirtual(true);
  SoundSys music;
  music.OpenAndPlay((span.show + "/" + kMusicFile).c_str(), kMusicDataOffset);
  span.seconds = music.LengthSeconds();
  return true;
}

// The sample show captured by the vesk program beside this one, as a user
// runs it (start-up included). Arg(0) hides ffmpeg and writes PNG frames
// and WAV only, Arg(1) makes the MP4 too (when ffmpeg is installed), Arg(2)
// writes WAV and MP4 without PNG frames (--frames none).
void BM_CaptureSampleShow(benchmark::State& state) {
  SampleShowSpan span;
  std::string error;
  if (!PrepareSampleShow(span, error)) return state.SkipWithError(error.c_str());
  const bool pngFrames = state.range(0) < 2;
  if (!pngFrames && FindOnPath("ffmpeg").empty()) return state.SkipWithError("--frames none needs ffmpeg");
  const std::string vesk = (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "vesk").string();
  std::vector<std::string> command = {vesk,      "--data", span.show, "--capture", ScratchFolder() + "/frames",
                                      "--mode",  "640x480", "--fps",   std::to_string(kFps),
                                      "--renderer", BenchRenderer()};
  if (!span.whole) command.insert(command.end(), {"--seconds", std::getenv("VESK_BENCH_SECONDS")});
  if (!pngFrames) command.insert(command.end(), {"--frames", "none"});
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  if (state.range(0) == 0) setenv("PATH", "/nonexistent", 1);
  long total = 0;
  for (auto _ : state) {
    if (RunProgram(command, error) != 0) {
      state.SkipWithError("capture failed");
      break;
    }
    total += std::lround(span.seconds * kFps);
  }
  setenv("PATH", path.c_str(), 1);
  ReportRate(state, total);
}

// The floor under those captures: the same frames of the same show drawn
// and presented on the capture's frame grid, with nothing read back,
// encoded or written. Runs in this process, in its window: the show's
// start-up is timed, the start of a process is not.
void BM_DrawSampleShow(benchmark::State& state) {
  SampleShowSpan span;
  std::string error;
  if (!PrepareSampleShow(span, error)) return state.SkipWithError(error.c_str());
  if (!OpenWindow()) return state.SkipWithError("no headless window");
  NotifyUseDialogs(false);
  DisplaySetVsync(false);
  const std::filesystem::path previousFolder = std::filesystem::current_path();
  std::filesystem::current_path(span.show);  // the show reads escena/ from the working directory
  const long frames = std::lround(span.seconds * kFps);
  long total = 0;
  for (auto _ : state) {
    ClockUseVirtual(0);
    auto engine = std::make_unique<DemoEngine>();
    SetupOptions options;
    options.fullScreen = false;
    StartShow(*engine, options, kWidth, kHeight);
    WindowInput input;
    MainLoop loop;
    loop.engine = engine.get();
    loop.input = &input;
    bool presented = false;
    loop.frameReady = [](void* flag) { *static_cast<bool*>(flag) = true; };
    loop.frameReadyUser = &presented;
    BeginMainLoop(loop);
    CaptureSteps steps(loop, kFps, 1, engine->soundSys.Rate(), engine->soundSys.Channels());
    for (long frame = 0; frame < frames && steps.Reach(frame, nullptr); ++frame) {
      presented = false;
      bool running = true;
      while (running && !presented) running = RunLoopTurn(loop);
      if (!presented) break;
      ++total;
      if (!running) break;
    }
    glFinish();
    engine->StopMusic();
  }
  std::filesystem::current_path(previousFolder);
  ReportRate(state, total);
}

// One loop turn of the empty engine; counts the allocations it makes.
void BM_LoopTurn(benchmark::State& state) {
  if (!OpenWindow()) return state.SkipWithError("no headless window");
  WindowInput input;
  MainLoop loop;
  loop.engine = &Engine();
  loop.input = &input;
  BeginMainLoop(loop);
  for (int i = 0; i < 10; ++i) RunLoopTurn(loop);  // past the first-turn work
  const long before = allocations.load();
  uint32_t tick = ClockTicks();
  for (auto _ : state) {
    ClockSetVirtual(tick += 1000 / kFps);
    RunLoopTurn(loop);
  }
  glFinish();
  state.counters["allocations/frame"] =
      static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations());
}

void BM_ReadFrame(benchmark::State& state) {
  if (!OpenWindow()) return state.SkipWithError("no headless window");
  std::vector<uint8_t> pixels(kWidth * kHeight * 3);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  for (auto _ : state) {
    glReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    benchmark::DoNotOptimize(pixels.data());
  }
}

// PNG of a black frame (the empty show) and of a busy one (a real show).
void BM_PngFrame(benchmark::State& state) {
  std::vector<uint8_t> pixels(kWidth * kHeight * 3, 0);
  if (state.range(0) == 1)
    for (size_t i = 0; i < pixels.size(); ++i)
      pixels[i] = static_cast<uint8_t>(128 + 100 * std::sin(i * 0.001) + (i * 2654435761u >> 29));
  const std::string path = ScratchFolder() + "/bench.png";
  for (auto _ : state) WritePng(path.c_str(), pixels.data(), kWidth, kHeight, 3, true, 1);
}

void BM_MusicFrame(benchmark::State& state) {
  static const std::string path = [] {
    std::vector<int16_t> pcm(44100 * 20 * 2);
    for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<int16_t>(8000 * std::sin(i * 0.02));
    std::vector<uint8_t> mp3;
    std::string error;
    EncodeMp3(pcm.data(), pcm.size() / 2, {44100, 2, 128}, mp3, error);
    const std::string file = ScratchFolder() + "/music.mp3";
    FILE* f = std::fopen(file.c_str(), "wb");
    std::fwrite(mp3.data(), 1, mp3.size(), f);
    std::fclose(f);
    return file;
  }();
  AudioUseVirtual(true);
  SoundSys sound;
  sound.OpenAndPlay(path.c_str(), 0);
  std::vector<uint8_t> pcm(44100 / kFps * 4);
  for (auto _ : state) {
    if (sound.GetPosition() + pcm.size() >= sound.LengthBytes()) sound.SetPositionBytes(0);
    sound.PullVirtual(pcm.data(), pcm.size());
  }
}
}  // namespace

BENCHMARK(BM_CaptureSampleShow)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_DrawSampleShow)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_CaptureEmptyShow)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_LoopTurn)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_ReadFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_PngFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_MusicFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_MAIN();
