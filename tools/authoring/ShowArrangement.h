#pragma once
// The sample show's musical form, shared by the music synthesiser and the
// timeline so that scene cuts land where the music changes. The full-length
// show (180 s) has nine sections; a shorter or longer show scales every
// section by the same factor, so each keeps its place in the whole.
#include <cstdint>
#include <vector>

constexpr int kMusicSampleRate = 44100;
constexpr int kMusicChannels = 2;
constexpr double kMusicTempoBpm = 120.0;
constexpr double kDefaultShowSeconds = 180.0;
constexpr double kMinShowSeconds = 4.0;
constexpr double kMaxShowSeconds = 600.0;
// Decoded bytes per second (16-bit stereo): the unit of the timeline's marks.
constexpr uint32_t kMusicBytesPerSecond = kMusicSampleRate * kMusicChannels * 2;

enum class Section { Intro, Groove, Lift, Drive, Break, Build, Drop, Finale, Outro };

struct SectionSpan {
  Section kind;
  double firstBeat;  // in beats of the scaled show
  double beats;
};

// The nine sections of a show of the given length, in order, covering it.
std::vector<SectionSpan> ArrangeShow(double seconds);

// The section a beat of the scaled show falls in, and how far into it
// (0 at its start, 1 at its end).
struct SectionPlace {
  Section kind;
  double progress;
};
SectionPlace PlaceInShow(const std::vector<SectionSpan>& sections, double beat);

double SecondsPerBeat();
// Music position in decoded bytes of a time in beats (whole sample frames).
uint32_t BeatToBytes(double beat);
