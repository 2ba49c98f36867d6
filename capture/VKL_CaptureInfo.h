#pragma once
#include <cstdint>
#include <string>

// The file, written last into a capture folder, that says which frames the
// capture holds: a folder without it holds no finished capture. Plain
// key=value lines, so that captures of parts of the show made on different
// machines can be checked and joined without guessing.
constexpr const char* kCaptureInfoFile = "capture.txt";

// The largest width or height a capture records.
constexpr int kMaxCaptureSide = 16384;

struct CaptureInfo {
  uint64_t gridStartSample = 0;  // the music sample frame where frame 0 of the frame grid lies
  uint64_t firstFrame = 0;       // the number of the first written frame on that grid
  uint64_t frames = 0;           // frames written
  int fpsNumerator = 30;
  int fpsDenominator = 1;
  int width = 0;
  int height = 0;
};

// Writes folder/capture.txt through a temporary file. False with a message
// in `error` when it cannot.
bool WriteCaptureInfo(const std::string& folder, const CaptureInfo& info, std::string& error);

// Reads folder/capture.txt. False with a message in `error` when it is
// missing, or a key is missing or holds no fitting number.
bool ReadCaptureInfo(const std::string& folder, CaptureInfo& info, std::string& error);
