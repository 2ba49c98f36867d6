#pragma once
// A capture folder's frames as the show tools see them: the brightness of
// each frame, whether it repeats the frame before it, small thumbnails, and
// the stretches a viewer would call washed out, black or frozen.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct FrameLook {
  double brightness;  // mean luma, 0 black to 1 white
  bool unchanged;     // every pixel equals the previous frame's
};

struct Thumbnail {
  int frame;
  int width, height;
  std::vector<uint8_t> rgb;  // top row first
};

// Reads a PNG picture as RGB, top row first. False with the file and the
// reason in `why` when it cannot.
bool ReadRgbPng(const std::string& path, std::vector<uint8_t>* pixels, int* width, int* height, std::string* why);

// The frame files of a capture (frame000000.png, frame000001.png, ...), in order.
std::vector<std::string> CaptureFrameFiles(const std::string& folder);

// Reads every frame of the capture. For each frame index that `wantThumbnail`
// accepts, a thumbnail `thumbnailWidth` pixels wide is kept. False with a
// reason in `why` when the folder has no frames or a frame cannot be read.
bool ReadCapture(const std::string& folder, const std::function<bool(int)>& wantThumbnail, int thumbnailWidth,
                 std::vector<FrameLook>* looks, std::vector<Thumbnail>* thumbnails, std::string* why);

constexpr double kWashedOutAbove = 0.85;
constexpr double kWashedOutSeconds = 0.3;
constexpr double kBlackBelow = 0.02;
constexpr double kBlackSeconds = 1.0;
constexpr double kFrozenSeconds = 2.0;

enum class StretchKind { WashedOut, Black, Frozen };

struct Stretch {
  StretchKind kind;
  int firstFrame;
  int frameCount;
  double peak;  // brightest (washed out) or darkest (black) frame of the stretch
};

// Washed-out runs (brightness above 0.85) longer than 0.3 s, black runs
// (below 0.02) longer than 1 s, and frozen runs (a picture that is not black
// held unchanged) longer than 2 s, in order of their first frame.
std::vector<Stretch> FindStretches(const std::vector<FrameLook>& looks, double fps);
