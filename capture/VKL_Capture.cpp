#include "capture/VKL_Capture.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "console/VKL_AuthorConsoleView.h"
#include "capture/VKL_CaptureFrames.h"
#include "capture/VKL_CaptureInfo.h"
#include "capture/VKL_CaptureProgress.h"
#include "capture/VKL_CaptureSteps.h"
#include "capture/VKL_CaptureVideo.h"
#include "capture/VKL_CaptureWav.h"
#include "app/VKL_DisplayWindow.h"
#include "app/VKL_MainLoop.h"
#include "app/VKL_Shell.h"
#include "console/VKL_ShowReplay.h"
#include "platform/VKL_Audio.h"
#include "platform/VKL_Clock.h"
#include "platform/VKL_Display.h"
#include "platform/VKL_Notify.h"
#include "platform/VKL_Paths.h"
#include "platform/VKL_StopRequest.h"

namespace {
constexpr int kSilentRate = 44100;
constexpr int kSilentChannels = 2;

int Fail(const std::string& message) {
  std::fprintf(stderr, "vesk: capture: %s\n", message.c_str());
  return 1;
}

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
    error = s.partGiven ? "there is no music to divide into parts; capture spans with --start and --seconds instead"
                        : "there is no music to measure the capture by; give its length with --seconds";
    return false;
  }
  if (frames == 0) {
    error = "the span to capture is shorter than one frame";
    return false;
  }
  return true;
}

// --part K/N: the K-th of N equal spans of the frames a whole capture
// writes, split on frame boundaries; the last part also takes the frames
// left over. The N parts hold every frame of the whole capture once.
bool ApplyPart(const SoundSys& sound, const CaptureSettings& s, uint64_t& firstFrame, uint64_t& frames,
               std::string& error) {
  uint64_t total = 0;
  if (!CountFrames(sound, s, 0, total, error)) return false;
  const uint64_t share = total / static_cast<uint64_t>(s.partCount);
  if (share == 0) {
    error = "the show has " + std::to_string(total) + " frames at this rate, too few for " +
            std::to_string(s.partCount) + " parts";
    return false;
  }
  firstFrame = share * static_cast<uint64_t>(s.partIndex - 1);
  frames = s.partIndex == s.partCount ? total - firstFrame : share;
  std::fprintf(stderr, "vesk: capture: part %d of %d: frames %llu to %llu of %llu\n", s.partIndex, s.partCount,
               static_cast<unsigned long long>(firstFrame), static_cast<unsigned long long>(firstFrame + frames - 1),
               static_cast<unsigned long long>(total));
  return true;
}

}  // namespace

int CaptureShow(DemoEngine& engine, const CaptureSettings& settings, int& framesWritten, const ShowBuild& build) {
  framesWritten = 0;
  std::error_code fsError;
  std::filesystem::create_directories(PathFromUtf8(settings.folder), fsError);
  if (fsError) return Fail("cannot create the folder " + settings.folder + ": " + fsError.message());

  std::string error;
  uint64_t firstFrame = 0;
  uint64_t frames = 0;
  SoundSys& sound = engine.soundSys;
  const bool spanFound = settings.partGiven ? ApplyPart(sound, settings, firstFrame, frames, error)
                                            : ApplyStart(engine, settings, firstFrame, error) &&
                                                  CountFrames(sound, settings, firstFrame, frames, error);
  if (!spanFound) return Fail(error);

  const int rate = sound.IsOpen() ? sound.Rate() : kSilentRate;
  const int channels = sound.IsOpen() ? sound.Channels() : kSilentChannels;
  // Frame 0 of the grid lies where the music stands now.
  const uint64_t gridStart = sound.IsOpen() ? sound.GetPosition() / (static_cast<uint64_t>(channels) * 2) : 0;
  const double firstSeconds =
      settings.startGiven ? settings.startSeconds
                          : static_cast<double>(gridStart) / rate +
                                static_cast<double>(firstFrame) * settings.fpsDenominator / settings.fpsNumerator;
  const std::string wavPath = settings.folder + "/" + kCaptureAudioFile;
  WavFile wav;
  if (!RemoveEarlierCapture(settings.folder, error) || !wav.Open(wavPath, rate, channels, error)) return Fail(error);

  int width = 0, height = 0;
  DisplayClientSize(&width, &height);
  CaptureVideo video;
  if (!video.Start(settings.folder + "/" + kCaptureVideoFile, settings, width, height, error)) return Fail(error);
  FrameGrabber grabber;
  grabber.Start(settings.folder, width, height, settings.pngFrames, video.Encoding() ? &video : nullptr);
  WindowInput input;
  MainLoop loop;
  loop.engine = &engine;
  loop.input = &input;
  loop.frameReady = FrameGrabber::FrameReady;
  loop.frameReadyUser = &grabber;
  // With --author the console runs as in a live show; nobody opens it.
  std::unique_ptr<AuthorConsole> console;
  AuthorConsoleView consoleView;
  if (settings.withConsole) {
    console = std::make_unique<AuthorConsole>(loop, build);
    consoleView.console = console.get();
    loop.beforePresent = DrawAuthorConsole;
    loop.beforePresentUser = &consoleView;
  }
  BeginMainLoop(loop);

  CaptureSteps steps(loop, settings.fpsNumerator, settings.fpsDenominator, rate, channels);
  bool interrupted = false;  // asked to quit (Ctrl+C, SIGTERM) before the span was done
  bool writing = true;       // false: the music ended the show before the first written frame
  if (firstFrame > 0) {
    std::fprintf(stderr, "vesk: capture: replaying the show up to %.3f s (%llu frames, not written)\n", firstSeconds,
                 static_cast<unsigned long long>(firstFrame));
    writing = ReplayFrames(loop, steps, firstFrame, StopRequested);
  }
  CaptureProgress progress;
  uint64_t drawn = firstFrame;  // frames drawn, replayed ones included
  // Without PNG frames nothing is left to write once ffmpeg stops reading;
  // video.Finish then says why.
  const auto videoLost = [&] { return !settings.pngFrames && video.StoppedReading(); };
  if (writing) progress.Begin(static_cast<int>(frames));
  for (uint64_t frame = firstFrame;
       writing && frame < firstFrame + frames && !grabber.Failed() && wav.Error().empty() && !videoLost(); ++frame) {
    if (StopRequested()) {
      interrupted = true;
      break;
    }
    // The music before this frame belongs to the written frames after the first.
    if (!steps.Reach(frame, frame > firstFrame ? &wav : nullptr)) break;  // the music ended the show
    grabber.presented = false;
    bool running = true;
    while (running && !grabber.presented) {
      running = RunLoopTurn(loop);
      if (console) console->AfterTurn();
    }
    if (!grabber.presented) {
      interrupted = true;
      break;
    }
    drawn = frame + 1;
    framesWritten = grabber.Grabbed();
    progress.Update(framesWritten);
    if (!running) break;
  }
  if (writing) {
    steps.PullMusicTo(drawn, &wav);
    progress.End(framesWritten);
  }
  interrupted = interrupted || StopRequested();
  if (interrupted) video.Kill();  // the frames still queued need not reach it
  const bool framesDone = grabber.Finish(error);
  if (interrupted) video.Abort();
  if (!wav.Finish() || !framesDone) {
    video.Abort();
    return Fail(framesDone ? wav.Error() : error);
  }
  if (interrupted)
    return Fail("stopped after " + std::to_string(framesWritten) + " of " + std::to_string(frames) + " frames");
  if (static_cast<uint64_t>(framesWritten) < frames && !videoLost())
    std::fprintf(stderr, "vesk: capture: the music ended the show after %d of %llu frames\n", framesWritten,
                 static_cast<unsigned long long>(frames));
  if (!video.Finish(wavPath, error)) return Fail(error);
  CaptureInfo info;
  info.gridStartSample = gridStart;
  info.firstFrame = firstFrame;
  info.frames = static_cast<uint64_t>(framesWritten);
  info.fpsNumerator = settings.fpsNumerator;
  info.fpsDenominator = settings.fpsDenominator;
  info.width = width;
  info.height = height;
  return WriteCaptureInfo(settings.folder, info, error) ? 0 : Fail(error);
}

int RunCapture(DemoEngine& engine, const CommandLine& line) {
  std::error_code fsError;
  if (!std::filesystem::is_directory("escena", fsError))
    return Fail("no escena/ folder in " + Utf8FromPath(std::filesystem::current_path(fsError)) +
                ": there is no show to capture (see --data)");
  // Headless and frame-exact: no screen, no dialog, no real time.
  NotifyUseDialogs(false);
  ClockUseVirtual(0);
  AudioUseVirtual(true);
  int width = 0, height = 0;
  SetupOptions options = OptionsFromCommandLine(line, width, height);
  options.fullScreen = false;
  int videoWidth = 0, videoHeight = 0;
  std::string error;
  if (!VideoFrameSize(width, height, videoWidth, videoHeight, error) || !CheckFramesHaveAnOutput(line.capture, error))
    return Fail(error);
  if (videoWidth != width || videoHeight != height)
    std::fprintf(stderr, "vesk: capture: the video is padded to %d x %d (H.264 needs even sides); the frames stay %d x %d\n",
                 videoWidth, videoHeight, width, height);
  const char* videoError = "";
  if (!DisplayVideoInitHeadless(&videoError)) return Fail(std::string("no headless display: ") + videoError);
  CatchStopRequests();
  if (!OpenDisplayWindow(kShowTitle, width, height, options.colorBits, false)) {
    DisplayVideoQuit();
    return Fail("the window for the frames could not be opened");
  }
  DisplaySetVsync(false);
  const ShowBuild build = StartShow(engine, options, width, height);
  int frames = 0;
  const int status = CaptureShow(engine, line.capture, frames, build);
  EndShow(engine);
  DisplayVideoQuit();
  if (status == 0)
    std::fprintf(stderr, "vesk: captured %d frames of %d x %d into %s\n", frames, width, height,
                 line.capture.folder.c_str());
  return status;
}
