#pragma once
#include <chrono>

// The capture's progress bar on stderr: frames done, frames per second and
// the time left, redrawn in place a few times per second.
class CaptureProgress {
 public:
  void Begin(int totalFrames);
  void Update(int framesDone);
  // Draws the final state and ends the line.
  void End(int framesDone);

 private:
  void Draw(int framesDone);

  using Clock = std::chrono::steady_clock;
  int total = 0;
  Clock::time_point start;
  Clock::time_point lastDraw;
};
