#include "app/VKL_Capture.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "app/VKL_CaptureFrames.h"
#include "app/VKL_CaptureProgress.h"
#include "app/VKL_CaptureStop.h"
#include "app/VKL_CaptureVideo.h"
#include "app/VKL_CaptureWav.h"
#include "app/VKL_DisplayWindow.h"
#include "app/VKL_MainLoop.h"
#include "app/VKL_Shell.h"
#include "platform/VKL_Audio.h"
#include "platform/VKL_Clock.h"
#include "platform/VKL_Display.h"
#include "platform/VKL_Notify.h"

namespace {
constexpr int kSilentRate = 44100;
constexpr int kSilentChannels = 2;

int Fail(const std::string& message) {
  std::fprintf(stderr, "vesk: capture: %s\n", message.c_str());
  return 1;
}

// Frames to capture from the music position where the capture starts.
bool CountFrames(const SoundSys& sound, const CaptureSettings& s, uint64_t& frames, std::string& error) {
  if (s.secondsGiven) {
    frames = static_cast<uint64_t>(std::llround(s.seconds * s.fpsNumerator / s.fpsDenominator));
  } else if (sound.IsOpen()) {
    const uint64_t samplesLeft = (sound.LengthBytes() - sound.GetPosition()) / (sound.Channels() * 2);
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

// Moves music and marks to --start, as the seek keys do.
bool ApplyStart(DemoEngine& engine, const CaptureSettings& s, std::string& error) {
  if (!s.startGiven) return true;
  if (!engine.soundSys.IsOpen()) {
    error = "--start cannot seek: the show has no music to seek in (switched off in Config.ini, or missing)";
    return false;
  }
  if (s.startSeconds >= engine.soundSys.LengthSeconds()) {
    char text[128];
    std::snprintf(text, sizeof text, "--start %.3f lies beyond the end of the music (%.3f s)", s.startSeconds,
                  engine.soundSys.LengthSeconds());
    error = text;
    return false;
  }
  const uint32_t bytes = engine.soundSys.SecondsToBytes(static_cast<float>(s.startSeconds));
  engine.marks.SeekTo(bytes);
  engine.soundSys.SetPositionBytes(bytes);
  return true;
}

}  // namespace

uint64_t CaptureFrameTicks(uint64_t frame, int fpsNumerator, int fpsDenominator) {
  return frame * 1000u * static_cast<uint64_t>(fpsDenominator) / static_cast<uint64_t>(fpsNumerator);
}

uint64_t CaptureFrameSamples(uint64_t frame, int sampleRate, int fpsNumerator, int fpsDenominator) {
  return frame * static_cast<uint64_t>(sampleRate) * static_cast<uint64_t>(fpsDenominator) /
         static_cast<uint64_t>(fpsNumerator);
}

int CaptureShow(DemoEngine& engine, const CaptureSettings& settings, int& framesWritten) {
  framesWritten = 0;
  std::error_code fsError;
  std::filesystem::create_directories(settings.folder, fsError);
  if (fsError) return Fail("cannot create the folder " + settings.folder + ": " + fsError.message());

  std::string error;
  uint64_t frames = 0;
  if (!ApplyStart(engine, settings, error) || !CountFrames(engine.soundSys, settings, frames, error))
    return Fail(error);

  SoundSys& sound = engine.soundSys;
  const int rate = sound.IsOpen() ? sound.Rate() : kSilentRate;
  const int channels = sound.IsOpen() ? sound.Channels() : kSilentChannels;
  const std::string wavPath = settings.folder + "/" + kCaptureAudioFile;
  WavFile wav;
  if (!RemoveEarlierCapture(settings.folder, error) || !wav.Open(wavPath, rate, channels, error)) return Fail(error);

  int width = 0, height = 0;
  DisplayClientSize(&width, &height);
  CaptureVideo video;
  if (!video.Start(settings.folder, settings, width, height, error)) return Fail(error);
  FrameGrabber grabber;
  grabber.Start(settings.folder, width, height, video.Encoding() ? &video : nullptr);
  WindowInput input;
  MainLoop loop;
  loop.engine = &engine;
  loop.input = &input;
  loop.afterPresent = FrameGrabber::AfterPresent;
  loop.afterPresentUser = &grabber;
  BeginMainLoop(loop);

  const uint32_t startTicks = ClockTicks();
  std::vector<uint8_t> pcm;
  CaptureProgress progress;
  progress.Begin(static_cast<int>(frames));
  bool running = true;
  bool interrupted = false;  // asked to quit (Ctrl+C, SIGTERM) before the span was done
  for (uint64_t frame = 0; frame < frames && running && !grabber.Failed() && wav.Error().empty() && !CaptureStopRequested();
       ++frame) {
    ClockSetVirtual(startTicks + static_cast<uint32_t>(CaptureFrameTicks(frame, settings.fpsNumerator,
                                                                         settings.fpsDenominator)));
    grabber.presented = false;
    while (running && !grabber.presented) running = RunLoopTurn(loop);
    if (!grabber.presented) {
      interrupted = true;
      break;
    }
    // The music of this frame's span; the next frame sees the position after it.
    const uint64_t samples = CaptureFrameSamples(frame + 1, rate, settings.fpsNumerator, settings.fpsDenominator) -
                             CaptureFrameSamples(frame, rate, settings.fpsNumerator, settings.fpsDenominator);
    pcm.resize(samples * channels * 2);
    sound.PullVirtual(pcm.data(), pcm.size());
    wav.Write(pcm.data(), pcm.size());
    framesWritten = grabber.Grabbed();
    progress.Update(framesWritten);
  }
  progress.End(framesWritten);
  interrupted = interrupted || CaptureStopRequested();
  if (interrupted) video.Kill();  // the frames still queued need not reach it
  const bool framesDone = grabber.Finish(error);
  if (interrupted) video.Abort();
  if (!wav.Finish() || !framesDone) {
    video.Abort();
    return Fail(framesDone ? wav.Error() : error);
  }
  if (interrupted)
    return Fail("stopped after " + std::to_string(framesWritten) + " of " + std::to_string(frames) + " frames");
  if (static_cast<uint64_t>(framesWritten) < frames)
    std::fprintf(stderr, "vesk: capture: the music ended the show after %d of %llu frames\n", framesWritten,
                 static_cast<unsigned long long>(frames));
  return video.Finish(wavPath, error) ? 0 : Fail(error);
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
  int width = 0, height = 0;
  SetupOptions options = OptionsFromCommandLine(line, width, height);
  options.fullScreen = false;
  int videoWidth = 0, videoHeight = 0;
  std::string error;
  if (!VideoFrameSize(width, height, videoWidth, videoHeight, error)) return Fail(error);
  if (videoWidth != width || videoHeight != height)
    std::fprintf(stderr, "vesk: capture: the video is padded to %d x %d (H.264 needs even sides); the frames stay %d x %d\n",
                 videoWidth, videoHeight, width, height);
  const char* videoError = "";
  if (!DisplayVideoInitHeadless(&videoError)) return Fail(std::string("no headless display: ") + videoError);
  CatchCaptureStopSignals();
  if (!OpenDisplayWindow(kShowTitle, width, height, options.colorBits, false)) {
    DisplayVideoQuit();
    return Fail("the window for the frames could not be opened");
  }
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
