#include "app/VKL_CaptureSteps.h"

#include <algorithm>

#include "platform/VKL_Clock.h"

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
  if (!started) {
    startTicks = ClockTicks();
    started = true;
  }
  const uint64_t frameSamples = CaptureFrameSamples(frame, sampleRate, fpsNumerator, fpsDenominator);
  // The frame's moment in fractional ms: due times are compared exactly, not
  // in whole milliseconds.
  const double frameTime = startTicks + frame * 1000.0 * fpsDenominator / fpsNumerator;
  DemoEngine& engine = *loop.engine;
  // A held show (the author's console paused it) runs no passes.
  while (!loop.quitRequested && !loop.showHeld && loop.updatesStarted && NextUpdateDue(loop) < frameTime) {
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
  ClockSetVirtual(startTicks + static_cast<uint32_t>(CaptureFrameTicks(frame, fpsNumerator, fpsDenominator)));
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
