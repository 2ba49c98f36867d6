/*
 * Draws the capture's progress bar in place on stderr. Begin starts the clock and draws zero,
 * Update redraws only once 250 ms have passed, and End draws the final count and ends the line.
 */
#include "app/VKL_CaptureProgress.h"

#include <cstdio>

namespace {
constexpr int kBarWidth = 30;
constexpr auto kRedrawInterval = std::chrono::milliseconds(250);
}  // namespace

void CaptureProgress::Begin(int totalFrames) {
  total = totalFrames;
  start = lastDraw = Clock::now();
  Draw(0);
}

void CaptureProgress::Update(int framesDone) {
  if (Clock::now() - lastDraw < kRedrawInterval) return;
  Draw(framesDone);
}

void CaptureProgress::End(int framesDone) {
  Draw(framesDone);
  std::fputc('\n', stderr);
}

void CaptureProgress::Draw(int framesDone) {
  lastDraw = Clock::now();
  const double elapsed = std::chrono::duration<double>(lastDraw - start).count();
  const double fps = elapsed > 0.0 ? framesDone / elapsed : 0.0;
  // Time left comes from the mean rate so far: 100 of 300 frames in 4 s gives 25 fps and (300 −
  // 100) / 25 = 8 s, shown as 0:08.
  const int left = fps > 0.0 ? static_cast<int>((total - framesDone) / fps + 0.5) : 0;
  char bar[kBarWidth + 1];
  const int filled = total > 0 ? framesDone * kBarWidth / total : 0;
  for (int i = 0; i < kBarWidth; ++i) bar[i] = i < filled ? '#' : '.';
  bar[kBarWidth] = '\0';
  std::fprintf(stderr, "\rcapture [%s] %d/%d frames  %.1f fps  %d:%02d left ", bar, framesDone, total, fps, left / 60,
               left % 60);
  std::fflush(stderr);
}
