#pragma once
#include <string>

struct CommandLine;

// What --capture and its companions ask for: render the show to numbered
// PNG frames (unless --frames none), a WAV of its music and, with ffmpeg, an
// MP4, frame by frame on a virtual clock instead of in real time.
struct CaptureSettings {
  std::string folder;  // absolute; empty = no capture
  int fpsNumerator = 30;
  int fpsDenominator = 1;
  bool fpsGiven = false;
  bool startGiven = false;
  double startSeconds = 0.0;
  bool secondsGiven = false;
  double seconds = 0.0;
  bool partGiven = false;  // --part K/N: the K-th of N equal spans of the show
  int partIndex = 1;       // K, from 1
  int partCount = 1;       // N
  bool pngFrames = true;  // --frames png (default); none: the frames go to the MP4 alone
  bool framesGiven = false;
  bool withConsole = false;  // --author: the author's console rides along, closed
};

// Option handlers for the command-line table: null when the value is good,
// else what was expected.
const char* ApplyCaptureFolder(CommandLine& line, const char* value);
const char* ApplyCaptureFps(CommandLine& line, const char* value);
const char* ApplyCaptureStart(CommandLine& line, const char* value);
const char* ApplyCaptureSeconds(CommandLine& line, const char* value);
const char* ApplyCapturePart(CommandLine& line, const char* value);
const char* ApplyCaptureFrames(CommandLine& line, const char* value);

// Reads a frame rate: "30", "29.97" or a fraction "60000/1001". False when
// it is not a rate from 1/1000 to 1000 frames per second.
bool ParseFrameRate(const char* text, int& numerator, int& denominator);

// False, with a message on stderr, when capture options come without
// --capture, or --part with --start or --seconds.
bool CheckCaptureOptions(const CommandLine& line);
