#pragma once
// What the timeline picture shows of a show folder: the music's waveform,
// every action mark with the kind of change it makes, and the spans during
// which each scene is current or drawn as the second scene.
#include <string>
#include <vector>

// The picture's time axis runs from x = kTimelineLeft (0 s) to
// width - kTimelineRight (the end); the column left of it holds the row names.
constexpr int kTimelineLeft = 170;
constexpr int kTimelineRight = 20;

enum class ActionKind {
  SceneCut,
  SecondScene,
  Camera,
  Overlay,
  Distortion,
  Composite,
  Animation,
  Morph,
  Particles,
  NoEffect,
};
constexpr int kActionKinds = 10;

// The kind of an action number; actions 60-62 act on the gamut's clock
// (animation) in scene 3 and on the particles in scene 5, and do nothing elsewhere.
ActionKind KindOfAction(int action, int currentScene);
const char* ActionKindName(ActionKind kind);
const char* ActionKindColour(ActionKind kind);  // "#rrggbb"
const char* SceneColour(int scene);             // "#rrggbb"

struct PlannedMark {
  double seconds;
  int action;
  ActionKind kind;
};

struct SceneSpan {
  int scene;
  double from, to;  // seconds
  bool second;      // drawn as the second scene rather than current
};

struct TimelinePlan {
  double seconds = 0;        // length of the picture's time axis
  double musicSeconds = 0;   // 0 without music
  std::vector<PlannedMark> marks;
  std::vector<SceneSpan> spans;
  std::vector<float> waveLow, waveHigh;  // per column of the plot, -1 to 1
  std::vector<std::string> filesRead;    // the marks and music files found
};

// Reads DIR/escena/actions.bin and the music of DIR/escena/vesk.v3d, and
// plans a time axis of at least `minimumSeconds` split into `columns`
// waveform columns. False with a reason in `why` when the folder holds
// neither marks nor music.
bool PlanTimeline(const std::string& folder, double minimumSeconds, int columns, TimelinePlan* plan,
                  std::string* why);
