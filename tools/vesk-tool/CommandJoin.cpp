// vesk-tool join CAPTURE_DIR... -o FILE.mp4: joins the captures of adjacent
// spans of a show (vesk --capture DIR --part K/N, or --start and --seconds)
// into what one capture of the whole span makes: the MP4, and beside it the
// WAV (FILE.wav). The parts' PNG frames are encoded again, in one run and
// as the capture encodes them, so the MP4 holds the same frames as a whole
// capture's; the WAVs are joined sample for sample.
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "capture/VKL_Capture.h"
#include "capture/VKL_CaptureInfo.h"
#include "capture/VKL_CaptureSteps.h"
#include "capture/VKL_CaptureVideo.h"
#include "capture/VKL_CaptureWav.h"
#include "platform/VKL_ChildProcess.h"
#include "platform/VKL_FileWrite.h"
#include "platform/VKL_StopRequest.h"
#include "tools/vesk-tool/CaptureFrames.h"
#include "tools/vesk-tool/ToolCommands.h"
#include "tools/authoring/InputFile.h"
#include "tools/authoring/OutputFile.h"
#include "tools/authoring/WavReader.h"

namespace {

const char kUsage[] = "join CAPTURE_DIR... -o FILE.mp4";
// A capture's WAV: a RIFF file, at most 4 GiB.
constexpr long long kMaxWavBytes = 0xFFFFFFFFll;

struct Part {
  std::string folder;
  CaptureInfo info;
};

int Fail(const std::string& message) {
  std::fprintf(stderr, "vesk-tool join: %s\n", message.c_str());
  return 1;
}

std::string Number(uint64_t value) { return std::to_string(value); }

std::string FrameCount(uint64_t frames) { return Number(frames) + (frames == 1 ? " frame" : " frames"); }

std::string Size(const CaptureInfo& info) { return Number(info.width) + " x " + Number(info.height); }

std::string Rate(const CaptureInfo& info) {
  return Number(info.fpsNumerator) + (info.fpsDenominator == 1 ? "" : "/" + Number(info.fpsDenominator)) + " fps";
}

std::string SoundLayout(int rate, int channels) {
  return Number(rate) + " Hz " + (channels == 1 ? "mono" : channels == 2 ? "stereo" : Number(channels) + " channels");
}

// "frames 10 to 19" of the show's frame grid.
std::string FrameSpan(const CaptureInfo& info) {
  return "frames " + Number(info.firstFrame) + " to " + Number(info.firstFrame + info.frames - 1);
}

// Why part `b` cannot follow part `a`; empty when it can.
std::string Mismatch(const Part& a, const Part& b) {
  const CaptureInfo& x = a.info;
  const CaptureInfo& y = b.info;
  if (x.width != y.width || x.height != y.height)
    return a.folder + " is " + Size(x) + " but " + b.folder + " is " + Size(y);
  if (x.fpsNumerator != y.fpsNumerator || x.fpsDenominator != y.fpsDenominator)
    return a.folder + " is at " + Rate(x) + " but " + b.folder + " at " + Rate(y);
  if (x.gridStartSample != y.gridStartSample)
    return a.folder + " and " + b.folder + " count their frames from different starts (music sample " +
           Number(x.gridStartSample) + " and " + Number(y.gridStartSample) + ")";
  if (y.firstFrame < x.firstFrame)
    return b.folder + " (" + FrameSpan(y) + ") comes before " + a.folder + " (" + FrameSpan(x) +
           "): give the parts in the order of their frames";
  const uint64_t end = x.firstFrame + x.frames;
  if (end < y.firstFrame)
    return "a gap between " + a.folder + " and " + b.folder + ": " + a.folder + " holds " + FrameSpan(x) + ", " +
           b.folder + " starts at frame " + Number(y.firstFrame) + " (" + FrameCount(y.firstFrame - end) + " missing)";
  if (end > y.firstFrame)
    return "an overlap of " + a.folder + " and " + b.folder + ": " + a.folder + " holds " + FrameSpan(x) + ", " +
           b.folder + " starts at frame " + Number(y.firstFrame) + " (" + FrameCount(end - y.firstFrame) + " twice)";
  return "";
}

// The parts' descriptions and frames, checked to follow each other. False
// with a message.
bool ReadParts(const std::vector<std::string>& folders, std::vector<Part>& parts, std::string& error) {
  for (const std::string& folder : folders) {
    Part part{folder, {}};
    CaptureFrameList frames;
    if (!ReadCaptureInfo(folder, part.info, error) || !ListCaptureFrames(folder, &frames, &error)) return false;
    if (part.info.frames == 0) {
      error = folder + " holds no frames";
      return false;
    }
    if (frames.present.size() < part.info.frames) {
      error = folder + " holds " + Number(frames.present.size()) + " of its " + Number(part.info.frames) +
              " frames as PNG files (captured with --frames none?); join encodes the parts' PNG frames";
      return false;
    }
    if (!parts.empty()) {
      error = Mismatch(parts.back(), part);
      if (!error.empty()) return false;
    }
    parts.push_back(part);
  }
  return true;
}

// Appends the music of each part to `out` (opened at the first part's rate
// and channels), after checking that it is the music of exactly the part's
// frames. False with a message.
bool JoinMusic(const std::vector<Part>& parts, const std::string& wavPath, WavFile& out, std::string& error) {
  int rate = 0, channels = 0;
  for (const Part& part : parts) {
    const std::string path = part.folder + "/" + kCaptureAudioFile;
    std::vector<uint8_t> bytes;
    WavAudio music;
    if (!ReadInputFile(path, kMaxWavBytes, bytes, error)) return false;
    if (!ReadWav(bytes, music, error)) {
      error = path + ": " + error;
      return false;
    }
    if (rate == 0) {
      rate = music.sampleRate;
      channels = music.channels;
      if (!out.Open(wavPath, rate, channels, error)) return false;
    } else if (music.sampleRate != rate || music.channels != channels) {
      error = path + " is " + SoundLayout(music.sampleRate, music.channels) + " but " + parts.front().folder + "/" +
              kCaptureAudioFile + " " + SoundLayout(rate, channels);
      return false;
    }
    const CaptureInfo& info = part.info;
    const uint64_t expected =
        CaptureFrameSamples(info.firstFrame + info.frames, rate, info.fpsNumerator, info.fpsDenominator) -
        CaptureFrameSamples(info.firstFrame, rate, info.fpsNumerator, info.fpsDenominator);
    const uint64_t held = music.samples.size() / static_cast<size_t>(channels);
    if (held != expected) {
      error = path + " holds " + Number(held) + " samples, but the music of " + FrameSpan(info) + " is " +
              Number(expected) + " samples";
      return false;
    }
    if (!out.Write(reinterpret_cast<const uint8_t*>(music.samples.data()), music.samples.size() * 2)) {
      error = out.Error();
      return false;
    }
  }
  return true;
}

// Sends every part's PNG frames, in order, to the encoder. False with a
// message.
bool JoinFrames(const std::vector<Part>& parts, CaptureVideo& video, std::string& error) {
  const CaptureInfo& first = parts.front().info;
  std::vector<uint8_t> rgb;
  for (const Part& part : parts) {
    for (uint64_t frame = 0; frame < part.info.frames; ++frame) {
      if (StopRequested()) {
        error = "stopped";
        return false;
      }
      int width = first.width, height = first.height;
      if (!ReadRgbPng(CaptureFramePath(part.folder, static_cast<int>(frame)), &width, &height, &rgb, &error))
        return false;
      if (!video.WritePicture(rgb.data())) return true;  // ffmpeg stopped reading: Finish says why
    }
  }
  return true;
}

// True when `name` ends in ".mp4", in any case.
bool IsMp4Name(const std::string& name) {
  return name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".mp4") == 0;
}

}  // namespace

int RunJoin(const Args& args) {
  std::vector<std::string> folders;
  std::string output;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "-o") {
      if (i + 1 == args.size()) break;  // no file name: the usage says what is missing
      output = args[++i];
    } else if (!args[i].empty() && args[i][0] == '-') {
      std::fprintf(stderr, "vesk-tool join: unknown option '%s'\nusage: vesk-tool %s\n", args[i].c_str(), kUsage);
      return 2;
    } else {
      folders.push_back(args[i]);
    }
  }
  if (folders.empty() || !IsMp4Name(output)) {
    std::fprintf(stderr, "usage: vesk-tool %s\n", kUsage);
    return 2;
  }
  if (FindOnPath("ffmpeg").empty()) return Fail("ffmpeg makes the MP4, but it is not on the PATH; install it");
  std::vector<Part> parts;
  std::string error;
  if (!ReadParts(folders, parts, error)) return Fail(error);

  // Only regular files are replaced, and never a part's own files.
  const std::string wavPath = output.substr(0, output.size() - 4) + ".wav";
  std::vector<std::string> inputs;
  for (const Part& part : parts) {
    inputs.push_back(part.folder + "/" + kCaptureAudioFile);
    inputs.push_back(part.folder + "/" + kCaptureVideoFile);
  }
  for (const std::string& path : {output, wavPath}) {
    const std::string problem = OutputProblem(path, inputs);
    if (!problem.empty()) return Fail(problem);
  }

  // Both files are made beside their final place and renamed over it at the
  // end: a failed join leaves an earlier one as it was.
  CatchStopRequests();
  FailWritesToClosedPipes();  // an ffmpeg that stops reading is reported, not fatal
  const std::string wavPart = wavPath + ".part";
  WavFile wav;
  bool musicJoined = JoinMusic(parts, wavPart, wav, error);
  if (!wav.Finish() && musicJoined) {
    musicJoined = false;
    error = wav.Error();
  }
  if (!musicJoined) {
    RemoveFile(wavPart.c_str());
    return Fail(error);
  }
  CaptureSettings settings;
  settings.folder = parts.front().folder;
  settings.fpsNumerator = parts.front().info.fpsNumerator;
  settings.fpsDenominator = parts.front().info.fpsDenominator;
  CaptureVideo video;
  const CaptureInfo& first = parts.front().info;
  bool joined = video.Start(output, settings, first.width, first.height, error) && JoinFrames(parts, video, error);
  if (!joined) video.Abort();
  joined = joined && video.Finish(wavPart, error);
  const int renameError = joined ? RenameFile(wavPart.c_str(), wavPath.c_str()) : 0;
  if (renameError != 0) error = "cannot write " + wavPath + ": " + std::strerror(renameError);
  if (!joined || renameError != 0) {
    RemoveFile(wavPart.c_str());
    return Fail(error);
  }
  uint64_t frames = 0;
  for (const Part& part : parts) frames += part.info.frames;
  std::printf("joined %zu parts, %llu frames of %s at %s, into %s and %s\n", parts.size(),
              static_cast<unsigned long long>(frames), Size(first).c_str(), Rate(first).c_str(), output.c_str(),
              wavPath.c_str());
  return 0;
}
