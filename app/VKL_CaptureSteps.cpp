#include "app/VKL_CaptureSteps.h"

#include <algorithm>

#include "platform/VKL_Clock.h"

namespace {
// Due times and frame moments are sums of fractional periods, rounded
// differently at different clock readings: a pass due at a frame's moment
// (to within this) counts as due at it, not before it, so a show started at
// any tick runs its passes and frames in the same order.
constexpr double kMomentSlackMs = 1e-5;
}  // namespace

uint64_t CaptureFrameTicks(uint64_t frame, int fpsNumerator, int fpsDenominator) {
  return frame * 1000u * static_cast<uint64_t>(fpsDenominator) / static_cast<uint64_t>(fpsNumerator);
}

uint64_t CaptureFrameSamples(uint64_t frame, int sampleRate, int fpsNumerator, int fpsDenominator) {
  return frame * static_cast<uint64_t>(sampleRate) * static_cast<uint64_t>(fpsDenominator) /
         static_cast<uint64_t>(fpsNumerator);
}

CaptureSteps::CaptureSteps(MainLoop& loop, int fpsNumerator, int fpsDenominator, int sampleRate, int channels)
    : loop(loop), fpsNumerator(fpsNumerator), fpsDenominator(fpsDenominator), sampleRate(sampleRate),
      channels(channels) {}

bool CaptureSteps::Reach(uint64_t frame, WavFile* wav) {
  // The frame's moment in fractional ms: due times are compared exactly, not
  // in whole milliseconds.
  return ReachMoment(frame * 1000.0 * fpsDenominator / fpsNumerator,
                     CaptureFrameSamples(frame, sampleRate, fpsNumerator, fpsDenominator),
                     static_cast<uint32_t>(CaptureFrameTicks(frame, fpsNumerator, fpsDenominator)), wav);
}

bool CaptureSteps::ReachSample(uint64_t sample, WavFile* wav) {
  const double time = sample * 1000.0 / sampleRate;
  return ReachMoment(time, sample, static_cast<uint32_t>(time), wav);
}

bool CaptureSteps::ReachMoment(double time, uint64_t frameSamples, uint32_t ticks, WavFile* wav) {
  if (!started) {
    startTicks = ClockTicks();
    started = true;
  }
  const double frameTime = startTicks + time;
  DemoEngine& engine = *loop.engine;
  // A held show (the author's console paused it) runs no passes.
  while (!loop.quitRequested && !loop.showHeld && loop.updatesStarted && NextUpdateDue(loop) < frameTime - kMomentSlackMs) {
    const double due = NextUpdateDue(loop);
    ClockSetVirtual(static_cast<uint32_t>(due));
    const uint64_t dueSamples = static_cast<uint64_t>(std::max(0.0, due - startTicks) * sampleRate / 1000.0);
    PullSamplesTo(std::min(dueSamples, frameSamples), wav);
    engine.PlayActions();
    if (NextUpdateDue(loop) > due) continue;  // an action slowed the rate: the pass is due later
    RunUpdateTurn(loop, due);
  }
  if (loop.quitRequested) return false;
  PullSamplesTo(frameSamples, wav);
  ClockSetVirtual(startTicks + ticks);
  return true;
}

void CaptureSteps::PullMusicTo(uint64_t frame, WavFile* wav) {
  PullSamplesTo(CaptureFrameSamples(frame, sampleRate, fpsNumerator, fpsDenominator), wav);
}

void CaptureSteps::PullSamplesTo(uint64_t target, WavFile* wav) {
  if (target <= samples) return;
  pcm.resize((target - samples) * channels * 2);
  loop.engine->soundSys.PullVirtual(pcm.data(), pcm.size());
  if (wav) wav->Write(pcm.data(), pcm.size());
  samples = target;
}
