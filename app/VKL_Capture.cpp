#include "app/VKL_Capture.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "app/VKL_CaptureProgress.h"
#include "app/VKL_CaptureSteps.h"
#include "app/VKL_CaptureVideo.h"
#include "app/VKL_CaptureWav.h"
#include "app/VKL_DisplayWindow.h"
#include "app/VKL_MainLoop.h"
#include "app/VKL_PngWriter.h"
#include "app/VKL_Shell.h"
#include "platform/VKL_Audio.h"
#include "platform/VKL_Clock.h"
#include "platform/VKL_Display.h"
#include "platform/VKL_Notify.h"

namespace {
// Fast PNG compression: frames are written at several times real time.
constexpr int kPngLevel = 1;
constexpr int kSilentRate = 44100;
constexpr int kSilentChannels = 2;

int Fail(const std::string& message) {
  std::fprintf(stderr, "vesk: capture: %s\n", message.c_str());
  return 1;
}

// Reads the presented frame from the window and writes it as the next PNG.
struct FrameGrabber {
  std::string folder;
  int width = 0;
  int height = 0;
  int next = 0;
  bool presented = false;
  bool failed = false;
  std::vector<uint8_t> pixels;

  static void AfterPresent(void* self) { static_cast<FrameGrabber*>(self)->Grab(); }

  void Grab() {
    presented = true;
    GLint readBuffer = GL_BACK;
    glGetIntegerv(GL_READ_BUFFER, &readBuffer);
    glReadBuffer(GL_FRONT);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    glReadBuffer(static_cast<GLenum>(readBuffer));
    char name[32];
    std::snprintf(name, sizeof name, kCaptureFramePattern, next);
    failed = failed || !WritePng((folder + "/" + name).c_str(), pixels.data(), width, height, 3, true, kPngLevel);
    ++next;
  }
};

// Music position in seconds, exact to the sample.
double PositionSeconds(const SoundSys& sound) {
  return static_cast<double>(sound.GetPosition()) / (static_cast<double>(sound.Rate()) * sound.Channels() * 2);
}

// --start picks the first frame to write on the capture's frame grid, which
// begins where the show begins (its configured start): the first frame at or
// after the given time. The frames before it are replayed unseen, so the
// written frames equal the same frames of a capture from the show's start.
// A --start before the show's start moves music and marks there instead.
bool ApplyStart(DemoEngine& engine, const CaptureSettings& s, uint64_t& firstFrame, std::string& error) {
  firstFrame = 0;
  if (!s.startGiven) return true;
  SoundSys& sound = engine.soundSys;
  if (sound.IsOpen() && s.startSeconds >= sound.LengthSeconds()) {
    char text[128];
    std::snprintf(text, sizeof text, "--start %.3f lies beyond the end of the music (%.3f s)", s.startSeconds,
                  sound.LengthSeconds());
    error = text;
    return false;
  }
  const double showStart = sound.IsOpen() ? PositionSeconds(sound) : 0.0;
  if (s.startSeconds < showStart) {
    const uint32_t bytes = sound.SecondsToBytes(static_cast<float>(s.startSeconds));
    engine.marks.SeekTo(bytes);
    sound.SetPositionBytes(bytes);
    return true;
  }
  // A start on a frame's time (up to rounding) begins with that frame.
  constexpr double kFrameSlack = 1e-6;
  firstFrame = static_cast<uint64_t>(
      std::ceil((s.startSeconds - showStart) * s.fpsNumerator / s.fpsDenominator - kFrameSlack));
  return true;
}

// Frames to write from `firstFrame` on: --seconds, else to the end of the music.
bool CountFrames(const SoundSys& sound, const CaptureSettings& s, uint64_t firstFrame, uint64_t& frames,
                 std::string& error) {
  if (s.secondsGiven) {
    frames = static_cast<uint64_t>(std::llround(s.seconds * s.fpsNumerator / s.fpsDenominator));
  } else if (sound.IsOpen()) {
    const uint64_t bytesPerSample = sound.Channels() * 2;
    const uint64_t first = sound.GetPosition() / bytesPerSample +
                           CaptureFrameSamples(firstFrame, sound.Rate(), s.fpsNumerator, s.fpsDenominator);
    const uint64_t total = sound.LengthBytes() / bytesPerSample;
    const uint64_t samplesLeft = total > first ? total - first : 0;
    frames = samplesLeft * s.fpsNumerator / (static_cast<uint64_t>(sound.Rate()) * s.fpsDenominator);
  } else {
    error = "there is no music to measure the capture by; give its length with --seconds";
    return false;
  }
  if (frames == 0) {
    error = "the span to capture is shorter than one frame";
    return false;
  }
  return true;
}

// Marks frames drawn while replaying (they are not read back).
struct ReplayedFrame {
  bool drawn = false;
  static void AfterFrame(void* self) { static_cast<ReplayedFrame*>(self)->drawn = true; }
};

// Replay draws frames into the render target only: no composite, no present.
void SetReplaying(MainLoop& loop, bool on) {
  loop.engine->compositeOn = !on;
  loop.presentFrames = !on;
}

int MakeVideo(const std::string& folder, const CaptureSettings& s) {
  const std::string video = folder + "/" + kCaptureVideoFile;
  const std::string ffmpeg = FindOnPath("ffmpeg");
  std::vector<std::string> command = VideoCommand(ffmpeg.empty() ? "ffmpeg" : ffmpeg, folder + "/" + kCaptureFramePattern,
                                                  s.fpsNumerator, s.fpsDenominator, folder + "/" + kCaptureAudioFile,
                                                  ffmpeg.empty() ? video : video + ".part");
  if (ffmpeg.empty()) {
    std::fprintf(stderr, "vesk: capture: ffmpeg is not installed; this command makes the video:\n  %s\n",
                 ShellLine(command).c_str());
    return 0;
  }
  std::string error;
  const int status = RunProgram(command, error);
  if (status != 0 || std::rename((video + ".part").c_str(), video.c_str()) != 0) {
    std::remove((video + ".part").c_str());
    return Fail(status < 0 ? error : "ffmpeg could not make " + video + " (exit status " + std::to_string(status) + ")");
  }
  return 0;
}
}  // namespace

int CaptureShow(DemoEngine& engine, const CaptureSettings& settings, int& framesWritten) {
  framesWritten = 0;
  std::error_code fsError;
  std::filesystem::create_directories(settings.folder, fsError);
  if (fsError) return Fail("cannot create the folder " + settings.folder + ": " + fsError.message());

  std::string error;
  uint64_t firstFrame = 0;
  uint64_t frames = 0;
  if (!ApplyStart(engine, settings, firstFrame, error) ||
      !CountFrames(engine.soundSys, settings, firstFrame, frames, error))
    return Fail(error);

  SoundSys& sound = engine.soundSys;
  const int rate = sound.IsOpen() ? sound.Rate() : kSilentRate;
  const int channels = sound.IsOpen() ? sound.Channels() : kSilentChannels;
  WavFile wav;
  if (!wav.Open(settings.folder + "/" + kCaptureAudioFile, rate, channels, error)) return Fail(error);

  FrameGrabber grabber;
  grabber.folder = settings.folder;
  DisplayClientSize(&grabber.width, &grabber.height);
  grabber.pixels.resize(static_cast<size_t>(grabber.width) * grabber.height * 3);
  ReplayedFrame replayed;
  WindowInput input;
  MainLoop loop;
  loop.engine = &engine;
  loop.input = &input;
  loop.afterPresent = ReplayedFrame::AfterFrame;
  loop.afterPresentUser = &replayed;
  BeginMainLoop(loop);
  if (firstFrame > 0) {
    std::fprintf(stderr, "vesk: capture: replaying the show up to %.3f s (%llu frames, not written)\n",
                 settings.startSeconds, static_cast<unsigned long long>(firstFrame));
    SetReplaying(loop, true);
  }

  CaptureSteps steps(loop, settings.fpsNumerator, settings.fpsDenominator, rate, channels);
  CaptureProgress progress;
  bool writing = false;
  bool interrupted = false;  // asked to quit (Ctrl+C, SIGTERM) before the span was done
  uint64_t drawn = 0;        // frames drawn, replayed ones included
  for (uint64_t frame = 0; frame < firstFrame + frames && !grabber.failed; ++frame) {
    if (frame == firstFrame) {
      SetReplaying(loop, false);
      loop.afterPresent = FrameGrabber::AfterPresent;
      loop.afterPresentUser = &grabber;
      progress.Begin(static_cast<int>(frames));
      writing = true;
    }
    // The music before this frame belongs to the written frames after the first.
    if (!steps.Reach(frame, frame > firstFrame ? &wav : nullptr)) break;  // the music ended the show
    bool& presented = frame >= firstFrame ? grabber.presented : replayed.drawn;
    presented = false;
    bool running = true;
    while (running && !presented) running = RunLoopTurn(loop);
    if (!presented) {
      interrupted = true;
      break;
    }
    drawn = frame + 1;
    if (frame >= firstFrame) {
      framesWritten = grabber.next;
      progress.Update(framesWritten);
    }
    if (!running) break;
  }
  if (writing) {
    steps.PullMusicTo(drawn, &wav);
    progress.End(framesWritten);
  }
  if (grabber.failed) return Fail("a frame could not be written into " + settings.folder);
  if (!wav.Finish()) return Fail("the music could not be written into " + settings.folder);
  if (interrupted)
    return Fail("stopped after " + std::to_string(framesWritten) + " of " + std::to_string(frames) + " frames");
  if (static_cast<uint64_t>(framesWritten) < frames)
    std::fprintf(stderr, "vesk: capture: the music ended the show after %d of %llu frames\n", framesWritten,
                 static_cast<unsigned long long>(frames));
  return MakeVideo(settings.folder, settings);
}

int RunCapture(DemoEngine& engine, const CommandLine& line) {
  std::error_code fsError;
  if (!std::filesystem::is_directory("escena", fsError))
    return Fail("no escena/ folder in " + std::filesystem::current_path(fsError).string() +
                ": there is no show to capture (see --data)");
  // Headless and frame-exact: no screen, no dialog, no real time.
  NotifyUseDialogs(false);
  ClockUseVirtual(0);
  AudioUseVirtual(true);
  const char* videoError = "";
  if (!DisplayVideoInitHeadless(&videoError)) return Fail(std::string("no headless display: ") + videoError);
  int width = 0, height = 0;
  SetupOptions options = OptionsFromCommandLine(line, width, height);
  options.fullScreen = false;
  if (!OpenDisplayWindow(kShowTitle, width, height, options.colorBits, false)) {
    DisplayVideoQuit();
    return Fail("the window for the frames could not be opened");
  }
  DisplaySetVsync(false);
  StartShow(engine, options, width, height);
  int frames = 0;
  const int status = CaptureShow(engine, line.capture, frames);
  EndShow(engine);
  DisplayVideoQuit();
  if (status == 0)
    std::fprintf(stderr, "vesk: captured %d frames of %d x %d into %s\n", frames, width, height,
                 line.capture.folder.c_str());
  return status;
}
