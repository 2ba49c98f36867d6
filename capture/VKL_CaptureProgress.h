#pragma once
#include <chrono>
#include <cstdio>
#include <deque>

// The capture's progress bar: frames done, frames per second and the time
// left, redrawn in place a few times per second. The rate is measured over
// the last few seconds, not since the start: a show whose first seconds
// render faster than the rest would otherwise make the time left grow for
// most of the capture.
class CaptureProgress {
 public:
  using Clock = std::chrono::steady_clock;

  explicit CaptureProgress(FILE* out = stderr) : out(out) {}
  void Begin(int totalFrames, Clock::time_point now = Clock::now());
  void Update(int framesDone, Clock::time_point now = Clock::now());
  // Draws the final state and ends the line.
  void End(int framesDone, Clock::time_point now = Clock::now());
  // The estimate last drawn.
  int SecondsLeft() const { return secondsLeft; }

 private:
  struct Sample {
    Clock::time_point time;
    int frames;
  };
  void Draw(int framesDone, Clock::time_point now);

  FILE* out;
  int total = 0;
  int secondsLeft = 0;
  Clock::time_point lastDraw;
  std::deque<Sample> recent;  // one per draw, the oldest just beyond the window
};
