#pragma once
// The sample show's timeline: which action fires on which beat. The cues
// are written for the full-length show and scale with its length, like the
// music's sections, so a short test show still performs every action.
#include <vector>

#include "engine/VKL_Events.h"

struct ShowCue {
  double beat;  // in the full-length show
  int action;
};

// Every cue of the full-length show, in order of beat.
const std::vector<ShowCue>& ShowCues();

// The marks of a show of the given length, in file order: positions on
// sixteenth notes, never decreasing, never 0, and before the music's end.
std::vector<ScriptMark> BuildShowTimeline(double seconds);
