/*
 * Lays out the sample show's nine sections in beats and converts beats to positions in decoded
 * music bytes. ArrangeShow scales the fixed bar counts of kFullShow to the requested length,
 * PlaceInShow looks up a beat in that layout, and BeatToBytes rounds a beat to a whole sample
 * frame.
 */
#include "tools/authoring/ShowArrangement.h"

#include <cmath>

namespace {

struct SectionLength {
  Section kind;
  double bars;  // in the full-length show
};

// 90 bars of 2 s: 180 s at 120 beats per minute, four beats to the bar.
constexpr SectionLength kFullShow[] = {
    {Section::Intro, 8},  {Section::Groove, 8}, {Section::Lift, 8},
    {Section::Drive, 8},  {Section::Break, 8},  {Section::Build, 8},
    {Section::Drop, 16},  {Section::Finale, 16}, {Section::Outro, 10},
};

}  // namespace

double SecondsPerBeat() { return 60.0 / kMusicTempoBpm; }

uint32_t BeatToBytes(double beat) {
  // Beat 1 at 120 bpm is 0.5 s, which is 22050 frames, or 88200 bytes of 16-bit stereo.
  const double frames = std::floor(beat * SecondsPerBeat() * kMusicSampleRate + 0.5);
  return static_cast<uint32_t>(frames) * kMusicChannels * 2;
}

std::vector<SectionSpan> ArrangeShow(double seconds) {
  const double scale = seconds / kDefaultShowSeconds;
  std::vector<SectionSpan> sections;
  double beat = 0.0;
  for (const SectionLength& s : kFullShow) {
    // For a 90 s show the scale is 0.5, so the 8-bar intro takes 8 × 4 × 0.5 = 16 beats.
    const double beats = s.bars * 4.0 * scale;
    sections.push_back({s.kind, beat, beats});
    beat += beats;
  }
  return sections;
}

SectionPlace PlaceInShow(const std::vector<SectionSpan>& sections, double beat) {
  for (const SectionSpan& s : sections) {
    if (beat < s.firstBeat + s.beats) {
      const double progress = s.beats > 0.0 ? (beat - s.firstBeat) / s.beats : 0.0;
      // A negative beat lands in the first section with progress 0.
      return {s.kind, progress < 0.0 ? 0.0 : progress};
    }
  }
  // A beat at or past the end gives the last section with progress 1.
  return {sections.back().kind, 1.0};
}
