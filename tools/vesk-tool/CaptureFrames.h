#pragma once
// A capture folder's frames as the show tools see them: the brightness of
// each frame, whether it repeats the frame before it, small thumbnails, and
// the stretches a viewer would call washed out, black or frozen.
#include <cstdint>
#include <functional>
#include <set>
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

// Reads a capture's PNG frame as RGB, top row first. The frame must
// declare *width x *height pixels in its header; when *width is 0, any size
// a capture can have is taken and stored. A file that is not a regular
// file, is shorter than its declared size needs, or declares another size is
// refused before anything is decoded. False with the file and the reason in
// `why` when the frame cannot be read.
bool ReadRgbPng(const std::string& path, int* width, int* height, std::vector<uint8_t>* pixels, std::string* why);

// The frames a capture folder should hold: numbers 0 to count - 1, as many
// as its capture.txt records or, without one, up to the highest number of a
// frame file in the folder.
struct CaptureFrameList {
  int count = 0;
  std::set<int> present;      // the numbers below count that have a file
  int width = 0, height = 0;  // the size capture.txt records; 0 without one
};

// Lists the frames of `folder`. False with the reason in `why` when its
// capture.txt is there but cannot be read.
bool ListCaptureFrames(const std::string& folder, CaptureFrameList* list, std::string* why);

// The file of frame `number` in `folder`.
std::string CaptureFramePath(const std::string& folder, int number);

// Reads every frame of the capture. For each frame index that `wantThumbnail`
// accepts, a thumbnail `thumbnailWidth` pixels wide is kept. False with a
// reason in `why` when the folder has no frames, or with every gap (a
// missing frame, or one that cannot be read or has another size than the
// capture's) named in `why`, one a line.
bool ReadCapture(const std::string& folder, const CaptureFrameList& list, const std::function<bool(int)>& wantThumbnail,
                 int thumbnailWidth, std::vector<FrameLook>* looks, std::vector<Thumbnail>* thumbnails,
                 std::string* why);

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
