/*
 * Draws a one-line progress bar on `out`, rewriting it in place with a carriage return. Begin
 * resets the rate history, Update redraws at most every 250 ms, and End draws once more and ends
 * the line.
 */
#include "capture/VKL_CaptureProgress.h"

namespace {
constexpr int kBarWidth = 30;
constexpr auto kRedrawInterval = std::chrono::milliseconds(250);
constexpr auto kRateWindow = std::chrono::seconds(10);
}  // namespace

void CaptureProgress::Begin(int totalFrames, Clock::time_point now) {
  total = totalFrames;
  recent.clear();
  Draw(0, now);
}

void CaptureProgress::Update(int framesDone, Clock::time_point now) {
  if (now - lastDraw < kRedrawInterval) return;
  Draw(framesDone, now);
}

void CaptureProgress::End(int framesDone, Clock::time_point now) {
  Draw(framesDone, now);
  std::fputc('\n', out);
}

void CaptureProgress::Draw(int framesDone, Clock::time_point now) {
  lastDraw = now;
  recent.push_back({now, framesDone});
  while (recent.size() > 2 && now - recent[1].time >= kRateWindow) recent.pop_front();
  const double seconds = std::chrono::duration<double>(now - recent.front().time).count();
  // This is 0 on Begin's draw, whose only sample is now itself.
  const double fps = seconds > 0.0 ? (framesDone - recent.front().frames) / seconds : 0.0;
  secondsLeft = fps > 0.0 ? static_cast<int>((total - framesDone) / fps + 0.5) : 0;
  char bar[kBarWidth + 1];
  // 45 of 100 frames fills 45*30/100 = 13 cells.
  const int filled = total > 0 ? framesDone * kBarWidth / total : 0;
  for (int i = 0; i < kBarWidth; ++i) bar[i] = i < filled ? '#' : '.';
  bar[kBarWidth] = '\0';
  std::fprintf(out, "\rcapture [%s] %d/%d frames  %.1f fps  %d:%02d left ", bar, framesDone, total, fps,
               secondsLeft / 60, secondsLeft % 60);
  std::fflush(out);
}
