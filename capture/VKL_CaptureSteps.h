#pragma once
#include <cstdint>
#include <vector>

#include "capture/VKL_CaptureWav.h"
#include "app/VKL_MainLoop.h"

// Tick (milliseconds) and music sample frame at which capture frame `frame`
// begins, counted from the capture's start: exact integer arithmetic, so
// fractional rates never drift.
uint64_t CaptureFrameTicks(uint64_t frame, int fpsNumerator, int fpsDenominator);
uint64_t CaptureFrameSamples(uint64_t frame, int sampleRate, int fpsNumerator, int fpsDenominator);

// A capture's frame grid on the virtual clock and virtual audio: frame k is
// shown at the tick of the first Reach plus k frame spans, with the music
// before that moment pulled. On the way to a frame every mark and every
// update pass due before its moment takes effect at its own moment, with
// the music pulled up to there, so captures at any frame rate show what a
// viewer on a fast machine sees at the same moment.
class CaptureSteps {
 public:
  CaptureSteps(MainLoop& loop, int fpsNumerator, int fpsDenominator, int sampleRate, int channels);

  // Brings the show to frame `frame`'s moment (frames in increasing order)
  // and sets the clock to it; the music pulled on the way goes to `wav`
  // unless it is null. False when the music ended the show on the way.
  bool Reach(uint64_t frame, WavFile* wav);
  // As Reach, for the moment music sample `sample` (counted from the first
  // moment) begins: a moment between two frames of the grid.
  bool ReachSample(uint64_t sample, WavFile* wav);
  // Pulls the music up to frame `frame`'s moment without running passes (the
  // end of the captured span).
  void PullMusicTo(uint64_t frame, WavFile* wav);
  // Off: music passed without a wav file to write is skipped over, not
  // decoded (a replay nobody hears). On by default.
  void SetDecodeMusic(bool on) { decodeMusic = on; }
  // True when the next mark fires at or before frame `frame`'s moment, as
  // the show stands now.
  bool MarkFiresBy(uint64_t frame) const;

 private:
  // The moment `time` (fractional ms), `samples` into the music, shown at
  // tick `ticks` from the start.
  bool ReachMoment(double time, uint64_t samples, uint32_t ticks, WavFile* wav);
  void PullSamplesTo(uint64_t target, WavFile* wav);
  bool NextMarkSample(uint64_t* sample) const;
  bool FireMarksAt(uint64_t sample, WavFile* wav);

  MainLoop& loop;
  int fpsNumerator;
  int fpsDenominator;
  int sampleRate;
  int channels;
  uint32_t startTicks = 0;
  bool started = false;
  uint64_t samples = 0;  // pulled since the first frame's moment
  bool decodeMusic = true;
  std::vector<uint8_t> pcm;
};
