#include "capture/VKL_CaptureVideo.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "capture/VKL_Capture.h"
#include "platform/VKL_FileWrite.h"
#include "platform/VKL_StopRequest.h"

namespace {
std::string Rate(const CaptureSettings& s) { return std::to_string(s.fpsNumerator) + "/" + std::to_string(s.fpsDenominator); }

std::string Size(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }

// Arguments every ffmpeg run of a capture shares: quiet, reproducible output.
void AddReproducible(std::vector<std::string>& command) {
  command.insert(command.end(), {"-fflags", "+bitexact", "-flags:v", "+bitexact", "-flags:a", "+bitexact",
                                 "-map_metadata", "-1", "-f", "mp4"});
}

// H.264 for any player. The "superfast" preset takes about a third of the
// default's time per frame, keeping the capture well ahead of real time; at
// the default quality factor its picture is as close to the frames (PSNR,
// SSIM) as the default preset's, in a somewhat larger file.
void AddVideoCodec(std::vector<std::string>& command) {
  command.insert(command.end(), {"-c:v", "libx264", "-preset", "superfast", "-pix_fmt", "yuv420p"});
}

// The padding filter when the frames are smaller than the video.
void AddPadding(std::vector<std::string>& command, int width, int height, int videoWidth, int videoHeight) {
  if (width != videoWidth || height != videoHeight) command.insert(command.end(), {"-vf", "pad=" + std::to_string(videoWidth) + ":" + std::to_string(videoHeight)});
}

// Waits for ffmpeg and returns its exit status, or -1 with a message when
// it was killed or a capture stop was requested (it is then ended).
int WaitForChild(ChildProcess& child, const std::string& name, std::string& error) {
  int status = -1;
  std::string why;
  switch (child.Wait(StopRequested, status, why)) {
    case ChildEnd::Exited: return status;
    case ChildEnd::Stopped: error = "stopped while " + name + " was making the video"; break;
    case ChildEnd::Killed: error = name + " was stopped by a signal"; break;
    case ChildEnd::Lost: error = "lost track of " + name + ": " + why; break;
  }
  return -1;
}
}  // namespace

bool VideoFrameSize(int width, int height, int& videoWidth, int& videoHeight, std::string& error) {
  videoWidth = width + width % 2;
  videoHeight = height + height % 2;
  // ffmpeg refuses pictures whose size with its 128-pixel borders passes
  // INT_MAX / 8 bytes, and the H.264 encoder sides beyond 16384.
  constexpr long long kMaxSide = 16384;
  const long long bordered = (videoWidth + 128LL) * (videoHeight + 128LL);
  if (videoWidth <= kMaxSide && videoHeight <= kMaxSide && bordered < INT_MAX / 8) return true;
  error = "a video of " + std::to_string(width) + " x " + std::to_string(height) +
          " is larger than ffmpeg encodes; choose a smaller --mode";
  return false;
}

bool CheckFramesHaveAnOutput(const CaptureSettings& settings, std::string& error) {
  if (settings.pngFrames || !FindOnPath("ffmpeg").empty()) return true;
  error = "--frames none sends the frames to ffmpeg for the MP4, but ffmpeg is not on the PATH; "
          "install it, or capture PNG frames (--frames png)";
  return false;
}

std::vector<std::string> VideoCommand(const std::string& ffmpeg, const std::string& framePattern, int numerator,
                                      int denominator, const std::string& audio, const std::string& video,
                                      int width, int height, int videoWidth, int videoHeight) {
  const std::string rate = std::to_string(numerator) + "/" + std::to_string(denominator);
  std::vector<std::string> command = {ffmpeg, "-y", "-loglevel", "error", "-framerate", rate, "-i", framePattern,
                                      "-i", audio};
  AddPadding(command, width, height, videoWidth, videoHeight);
  AddVideoCodec(command);
  command.insert(command.end(), {"-c:a", "aac", "-b:a", "192k", "-shortest"});
  AddReproducible(command);
  command.push_back(video);
  return command;
}

int RunProgram(const std::vector<std::string>& arguments, std::string& error) {
  ChildProcess child;
  return child.Start(arguments, false, error) ? WaitForChild(child, arguments[0], error) : -1;
}

CaptureVideo::~CaptureVideo() { Abort(); }

bool CaptureVideo::Start(const std::string& video, const CaptureSettings& settings, int width, int height,
                         std::string& error) {
  this->video = video;
  this->settings = settings;
  this->width = width;
  this->height = height;
  if (!VideoFrameSize(width, height, videoWidth, videoHeight, error)) return false;
  ffmpeg = FindOnPath("ffmpeg");
  if (ffmpeg.empty()) return CheckFramesHaveAnOutput(settings, error);
  std::vector<std::string> command = {ffmpeg, "-nostdin", "-y", "-loglevel", "error", "-f", "rawvideo",
                                      "-pix_fmt", "rgb24", "-s", Size(width, height), "-framerate", Rate(settings),
                                      "-i", "pipe:0"};
  AddPadding(command, width, height, videoWidth, videoHeight);
  AddVideoCodec(command);
  AddReproducible(command);
  command.push_back(video + ".video.part");
  if (!encoder.Start(command, true, error)) return false;
  // Like the PNG threads, ffmpeg runs nicer than the drawing, whose driver
  // threads wait for each other: drawing then always finds a free core, and
  // the bounded frame queue holds it back when the encoders fall behind.
  // Set before ffmpeg starts its threads, which take its priority over.
  encoder.LowerPriority();
  rows.resize(static_cast<size_t>(width) * height * 3);
  writeError = 0;
  return true;
}

bool CaptureVideo::WriteFrame(const uint8_t* pixels) {
  if (!encoder.Running() || writeError != 0) return false;
  const size_t stride = static_cast<size_t>(width) * 3;
  for (int y = 0; y < height; ++y)
    std::memcpy(rows.data() + stride * y, pixels + stride * (height - 1 - y), stride);
  return WritePicture(rows.data());
}

bool CaptureVideo::WritePicture(const uint8_t* rgb) {
  if (!encoder.Running() || writeError != 0) return false;
  const int error = encoder.WriteInput(rgb, static_cast<size_t>(width) * height * 3);
  writeError = error;
  return error == 0;
}

bool CaptureVideo::FinishEncoding(std::string& error) {
  encoder.CloseInput();
  const int status = WaitForChild(encoder, ffmpeg, error);
  if (status == 0 && writeError == 0) return true;
  if (status > 0)
    error = "ffmpeg could not make " + video + " (exit status " + std::to_string(status) + ")";
  else if (status == 0)
    error = std::string("ffmpeg stopped reading the frames: ") + std::strerror(writeError);
  return false;
}

bool CaptureVideo::Finish(const std::string& audio, std::string& error) {
  if (ffmpeg.empty()) {
    const std::vector<std::string> command =
        VideoCommand("ffmpeg", settings.folder + "/" + kCaptureFramePattern, settings.fpsNumerator,
                     settings.fpsDenominator, audio, video, width, height, videoWidth, videoHeight);
    std::fprintf(stderr, "vesk: capture: ffmpeg is not installed; this command makes the video:\n  %s\n",
                 PasteableCommandLine(command).c_str());
    return true;
  }
  if (!FinishEncoding(error)) {
    RemoveParts();
    return false;
  }
  // The picture is encoded already; this adds the sound without touching it.
  std::vector<std::string> command = {ffmpeg, "-nostdin", "-y", "-loglevel", "error", "-i", video + ".video.part",
                                      "-i", audio, "-map", "0:v", "-map", "1:a", "-c:v", "copy",
                                      "-c:a", "aac", "-b:a", "192k", "-shortest"};
  AddReproducible(command);
  command.push_back(video + ".part");
  const int status = RunProgram(command, error);
  if (status > 0) error = "ffmpeg could not make " + video + " (exit status " + std::to_string(status) + ")";
  const int renameError = status == 0 ? RenameFile((video + ".part").c_str(), video.c_str()) : 0;
  if (status != 0 || renameError != 0) {
    if (status == 0) error = "cannot write " + video + ": " + std::strerror(renameError);
    RemoveParts();
    return false;
  }
  RemoveParts();
  return true;
}

void CaptureVideo::Kill() { encoder.Kill(); }

void CaptureVideo::Abort() {
  if (!encoder.Running()) return;
  encoder.KillAndWait();
  RemoveParts();
}

void CaptureVideo::RemoveParts() const {
  RemoveFile((video + ".video.part").c_str());
  RemoveFile((video + ".part").c_str());
}
