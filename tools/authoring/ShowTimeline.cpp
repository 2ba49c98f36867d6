#include "tools/authoring/ShowTimeline.h"

#include <algorithm>
#include <cmath>

#include "tools/authoring/MarksWriter.h"
#include "tools/authoring/ShowArrangement.h"

namespace {

// The title's brightness is the composite's overlay alpha, which actions 50
// and 51 step by 0.01 from their own setting (0.01 since the intro). The
// setting first climbs in one moment to the 0.67 the cut to the title gave,
// then steps down evenly, on quarter beats, to 0.16. Below that the picture
// reads as black, so the last steps all come on the last beat the timeline
// holds: the picture goes dark with the music's last fade, not seconds
// before it.
constexpr double kFadeFirstBeat = 345.0;
constexpr double kFadeLastBeat = 359.0;
constexpr int kFadeClimb = 66;
constexpr int kFadeSteps = 67;
constexpr int kFadeEvenSteps = 51;

void FadeToBlack(std::vector<ShowCue>& c) {
  for (int i = 0; i < kFadeClimb; ++i) c.push_back({kFadeFirstBeat, 50});
  for (int i = 0; i < kFadeSteps; ++i) {
    const double share = std::min(i, kFadeEvenSteps) / static_cast<double>(kFadeEvenSteps);
    c.push_back({std::round((kFadeFirstBeat + share * (kFadeLastBeat - kFadeFirstBeat)) * 4.0) / 4.0, 51});
  }
}

// Scene slots of the show: 0 title (vesk.v3d), 1 boxes under a lens flare
// (fx01), 2 star chamber (test01), 3 gamut and drooler (test02), 4 morphing
// roots (test03), 5 cave with strands and particles (test04), 7 spinning
// discs drawn as a second scene (fx02). 8-11 and 6 are empty slots: a cut
// there is a black beat.
std::vector<ShowCue> Cues() {
  std::vector<ShowCue> c;
  auto at = [&c](double beat, std::initializer_list<int> actions) {
    for (int a : actions) c.push_back({beat, a});
  };
  // Intro, beats 0-32: the title scene fades up from black, seen from its
  // front cameras (the lit side), with trails from beat 8.
  at(0.25, {0, 42});
  at(8, {56});
  at(12, {44});
  at(16, {59});
  at(20, {50, 50});
  at(24, {42});
  at(26, {51, 51});
  at(28, {44, 52});
  at(30, {53});
  // Groove, 32-64: the star chamber.
  // The white flash on the cut, once the trails are off (they would hold it).
  at(32, {2, 24, 67});
  at(36, {43});
  at(40, {57});
  at(44, {18, 44});
  at(48, {12});
  at(52, {45});
  at(56, {47});
  at(58, {36});
  at(60, {37, 43});
  at(62, {8});
  at(63, {68});
  // Lift, 64-96: boxes over the plane, under the flare.
  at(64, {1});
  at(68, {58});
  at(72, {19, 14});
  at(76, {40});
  at(78, {41});
  at(80, {55});
  at(88, {16});
  at(90, {38});
  at(92, {39});
  at(94, {9});
  at(95, {65});
  // Drive, 96-128: the gamut flies its three moves; the drooler deforms.
  at(96, {3});
  at(100, {60});
  at(104, {82});
  at(108, {43});
  at(112, {61});
  at(116, {82});
  at(120, {62, 45});
  at(124, {80});
  at(126, {20});
  at(127, {10});
  // Break, 128-160: the roots morph through their four shapes.
  at(128, {4});
  at(130, {69});
  at(136, {70});
  at(140, {71});
  at(144, {72, 44});
  at(148, {73});
  at(152, {74, 43});
  at(154, {75});
  at(157, {76});
  // Build, 160-192: the cave; strands grow, particles rise, the grid bends.
  at(160, {5});
  at(161, {60});
  at(164, {85});
  at(168, {61, 45});
  at(172, {86});
  at(176, {62, 84});
  // Trails over the strands for two bars.
  at(180, {63, 44, 54});
  at(184, {77, 54});
  at(188, {21, 42});
  at(190, {78});
  at(191, {23, 13});
  // A quarter beat of black (an empty scene) before the drop.
  at(191.5, {11});
  // Drop, 192-256: fast cuts with the spinning discs over them.
  at(192, {13, 2, 7, 87});
  at(196, {88});
  at(200, {1, 89});
  at(204, {3, 90});
  at(206, {15});
  at(208, {15, 5, 87});
  at(212, {25, 17});
  at(214, {6});
  at(215, {25});
  at(216, {4, 73});
  at(220, {2, 26});
  at(224, {79});
  at(228, {81});
  // Each blend step is undone half a beat later: a short flash on the beat
  // rather than seconds of a washed-out picture.
  at(230, {27});
  at(230.5, {28});
  at(234, {29});
  at(234.5, {30});
  at(238, {31});
  at(238.5, {32});
  at(242, {33});
  at(242.5, {34});
  at(246, {35, 3});
  at(248, {61, 82});
  // The harmonic program, with the empty parameter block the actions hand
  // it, tears the drooler into shards for good: it starts on the cut away
  // from the gamut's last visit, so it is never seen.
  at(252, {83, 5, 57});
  // The trails start over the bright cave and carry it into the finale; no
  // white flash under them, which they would hold for a second.
  at(254, {56});
  at(255, {18});
  // Finale, 256-320: back to the title with every camera and overlay.
  at(256, {0});
  at(260, {47, 7});
  at(264, {48});
  at(268, {49});
  at(272, {42, 12});
  at(276, {25, 45});
  at(280, {14});
  at(284, {59});
  at(288, {2});
  // The trails end on the cut to the boxes, which they would darken and blur.
  at(296, {24, 1});
  at(304, {5, 16});
  at(312, {7, 88});
  // Outro, 320-360: a dip to black, then the final picture builds up over
  // the title: the discs, the pictures glowing in, the front view and the
  // pulse. It fades to black with the music.
  at(320, {64, 0, 46});
  at(328, {12});
  at(336, {25, 42});
  at(340, {59});
  at(344, {14});
  FadeToBlack(c);
  return c;
}

}  // namespace

const std::vector<ShowCue>& ShowCues() {
  static const std::vector<ShowCue> cues = Cues();
  return cues;
}

std::vector<ScriptMark> BuildShowTimeline(double seconds) {
  const double scale = seconds / kDefaultShowSeconds;
  const double lastBeat = (seconds - 0.5) / SecondsPerBeat();
  std::vector<ScriptMark> marks;
  double previous = 0.25;
  for (const ShowCue& cue : ShowCues()) {
    // On the nearest sixteenth, never before the previous cue, and inside the music.
    double beat = std::round(cue.beat * scale * 4.0) / 4.0;
    beat = std::min(std::max(beat, previous), std::max(lastBeat, 0.25));
    previous = beat;
    marks.push_back(MakeMark(BeatToBytes(beat), cue.action));
  }
  return marks;
}
