#include "capture/VKL_CaptureSteps.h"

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
  bool marksStalled = false;  // the music no longer moves past the next mark
  // A held show (the author's console paused it) runs no passes. Marks fire
  // at their own moments, passes at theirs, in time order: neither waits
  // for the frame grid, so an action that changes the update rate changes
  // it from the same moment at any frame rate.
  while (!loop.quitRequested && !loop.showHeld && loop.updatesStarted) {
    const double due = NextUpdateDue(loop);
    const bool passDue = due < frameTime - kMomentSlackMs;
    const uint64_t dueSamples =
        passDue ? std::min(frameSamples, static_cast<uint64_t>(std::max(0.0, due - startTicks) * sampleRate / 1000.0))
                : frameSamples;
    uint64_t markSample = 0;
    if (!marksStalled && NextMarkSample(&markSample) && markSample < dueSamples) {
      marksStalled = !FireMarksAt(markSample, wav);
      continue;
    }
    if (!passDue) break;
    ClockSetVirtual(static_cast<uint32_t>(due));
    PullSamplesTo(dueSamples, wav);
    engine.PlayActions();
    if (NextUpdateDue(loop) > due) continue;  // an action slowed the rate: the pass is due later
    RunUpdateTurn(loop, due);
  }
  if (loop.quitRequested) return false;
  PullSamplesTo(frameSamples, wav);
  ClockSetVirtual(startTicks + ticks);
  return true;
}

// The first sample at which the music is past the next mark, counted as
// `samples` is; false when no mark is left to fire.
bool CaptureSteps::NextMarkSample(uint64_t* sample) const {
  const DemoEngine& engine = *loop.engine;
  const ScriptMarkList& marks = engine.marks;
  if (!engine.playMarks || marks.Cursor() >= marks.LoadedCount()) return false;
  const uint32_t mark = marks.PositionAt(marks.Cursor());
  const uint32_t position = engine.soundSys.GetPosition();
  const uint64_t bytesPerSample = static_cast<uint64_t>(channels) * 2;
  *sample = mark < position ? samples : samples + (mark - position) / bytesPerSample + 1;
  return true;
}

bool CaptureSteps::MarkFiresBy(uint64_t frame) const {
  uint64_t sample = 0;
  return NextMarkSample(&sample) && sample <= CaptureFrameSamples(frame, sampleRate, fpsNumerator, fpsDenominator);
}

// Pulls the music to `sample` and fires the marks it has passed; false when
// none fired (the music ended before the mark).
bool CaptureSteps::FireMarksAt(uint64_t sample, WavFile* wav) {
  PullSamplesTo(sample, wav);
  ClockSetVirtual(static_cast<uint32_t>(startTicks + sample * 1000.0 / sampleRate));
  const int cursor = loop.engine->marks.Cursor();
  loop.engine->PlayActions();
  return loop.engine->marks.Cursor() != cursor;
}

void CaptureSteps::PullMusicTo(uint64_t frame, WavFile* wav) {
  PullSamplesTo(CaptureFrameSamples(frame, sampleRate, fpsNumerator, fpsDenominator), wav);
}

void CaptureSteps::PullSamplesTo(uint64_t target, WavFile* wav) {
  if (target <= samples) return;
  const size_t bytes = (target - samples) * channels * 2;
  samples = target;
  if (!wav && !decodeMusic) {
    loop.engine->soundSys.SkipVirtual(bytes);
    return;
  }
  pcm.resize(bytes);
  loop.engine->soundSys.PullVirtual(pcm.data(), pcm.size());
  if (wav) wav->Write(pcm.data(), pcm.size());
}
