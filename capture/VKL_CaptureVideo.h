#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "capture/VKL_CaptureSettings.h"
#include "platform/VKL_ChildProcess.h"

// The MP4 of a capture. While the frames render, ffmpeg encodes them from a
// pipe (raw RGB, no PNG read back); at the end a second, quick ffmpeg run
// adds the WAV's sound to the encoded picture. Without ffmpeg, the command
// that makes the MP4 from the PNG frames is printed instead; a capture
// without PNG frames is refused then.

// The size H.264 in yuv420p is encoded at: width and height rounded up to
// even numbers (the picture is padded with black). False with a message
// when even the padded frame is larger than ffmpeg handles.
bool VideoFrameSize(int width, int height, int& videoWidth, int& videoHeight, std::string& error);

// False with a message when the capture would write no picture at all:
// --frames none, and no ffmpeg on the PATH to make the MP4.
bool CheckFramesHaveAnOutput(const CaptureSettings& settings, std::string& error);

// ffmpeg's arguments (program name first) to make `video` from the
// numbered PNG frames `framePattern` at numerator/denominator frames per
// second and the audio file `audio`; padded to videoWidth x videoHeight
// when the frames are smaller.
std::vector<std::string> VideoCommand(const std::string& ffmpeg, const std::string& framePattern, int numerator,
                                      int denominator, const std::string& audio, const std::string& video,
                                      int width, int height, int videoWidth, int videoHeight);

// Runs the program with these arguments directly (no shell) and waits for
// it. Returns its exit status, or -1 with a message in `error` when it
// could not run, was killed, or a capture stop was requested meanwhile (the
// program is then ended).
int RunProgram(const std::vector<std::string>& arguments, std::string& error);

// The capture's video, from the first frame to the finished MP4.
class CaptureVideo {
 public:
  CaptureVideo() = default;
  ~CaptureVideo();
  CaptureVideo(const CaptureVideo&) = delete;
  CaptureVideo& operator=(const CaptureVideo&) = delete;

  // Starts ffmpeg for frames of width x height at the settings' rate, to
  // make the MP4 `video`, when it is installed. False with a message when it
  // is there but cannot start, or is not there for a capture without PNG
  // frames.
  bool Start(const std::string& video, const CaptureSettings& settings, int width, int height, std::string& error);
  bool Encoding() const { return encoder.Running(); }
  // Sends one frame, rows bottom first as glReadPixels gives them. False
  // once ffmpeg has stopped reading; Finish() then says why.
  bool WriteFrame(const uint8_t* pixels);
  // Sends one frame, rows top first as a PNG holds them.
  bool WritePicture(const uint8_t* rgb);
  // True once a frame could not be sent (ffmpeg stopped reading); safe
  // while another thread sends frames.
  bool StoppedReading() const { return writeError != 0; }
  // Ends the encoding and adds the sound of `audio`, giving the MP4; or
  // prints the command for it when ffmpeg is not installed. False with a
  // message when ffmpeg failed or a stop was requested (nothing partial
  // is left).
  bool Finish(const std::string& audio, std::string& error);
  // Kills ffmpeg at once, so that a frame being sent fails instead of
  // waiting; safe while another thread sends frames.
  void Kill();
  // Kills ffmpeg, waits for it and removes what it wrote. Call when no
  // frame is being sent any more.
  void Abort();

 private:
  bool FinishEncoding(std::string& error);
  void RemoveParts() const;

  std::string video;  // the MP4 to make
  CaptureSettings settings;
  std::string ffmpeg;  // empty: not installed
  int width = 0;
  int height = 0;
  int videoWidth = 0;
  int videoHeight = 0;
  ChildProcess encoder;  // ffmpeg, reading the frames from its input
  std::atomic<int> writeError{0};  // set by the thread that sends the frames
  std::vector<uint8_t> rows;  // one frame top row first
};
