#pragma once
#include <cstdint>

#include "engine/VKL_DemoEngine.h"
#include "platform/VKL_EventPump.h"

// The window title before the first rate figure.
constexpr const char* kShowTitle = "VKL VESK Realtime OpenGL 3D/2D Engine =";

// State of the main loop. Drawing runs on every turn, as fast as the
// machine goes; the engine's update pass follows show time: one is due
// every 1000 / updateRate ms, counted from when the previous one was due, so
// updateRate passes run per second at any frame rate at or above it. At
// most one runs per turn, and a turn late by a whole period or more does not
// make up the passes it missed: the schedule starts again from that turn.
struct MainLoop {
  DemoEngine* engine = nullptr;
  WindowInput* input = nullptr;

  bool quitRequested = false;
  bool updatesStarted = false;   // false until the first update pass, which is due at once
  double lastUpdateDue = 0.0;    // tick (ms, fractional) at which the last update pass was due
  uint64_t updatePasses = 0;     // update passes run so far
  float lastTitleTime = 0.0f;   // tick x 0.0006 at the last title refresh
  uint32_t rateStartTick = 0;   // tick from which the title's frame rate is counted
  uint32_t framesDrawn = 0;     // render passes since rateStartTick
  char title[64] = {};          // the window title last set

  // Called right after each present, before the keys are recorded (the
  // frame-exact capture reads the frame there). Optional.
  void (*afterPresent)(void* user) = nullptr;
  void* afterPresentUser = nullptr;
  // Off while a capture replays the show up to its start: frames are drawn
  // into the render target but neither composited nor presented (the hook
  // above still runs).
  bool presentFrames = true;

  // The author's console: while `showHeld` (paused) no mark fires and no
  // update pass runs, while the frame is still drawn; while `recordKeys` is
  // off the keys are not handed to the engine's recording (the console has
  // the keyboard). `beforePresent` runs after the frame is drawn, with the
  // window's context current, to draw over it. Optional.
  bool showHeld = false;
  bool recordKeys = true;
  void (*beforePresent)(void* user) = nullptr;
  void* beforePresentUser = nullptr;
  // Runs when the frame is complete (console included), just before it is
  // presented: the back buffer then holds exactly what the viewer sees,
  // where the front buffer of a window that is never shown may not (Wine).
  void (*frameReady)(void* user) = nullptr;
  void* frameReadyUser = nullptr;
  // In loop mode the end of the music starts the show again: the engine's
  // own restart (DemoEngine::CheckMusicEnd), or this one when it is set (the
  // author's console restarts from its own copies of the show's files).
  void (*restartShow)(void* user) = nullptr;
  void* restartShowUser = nullptr;

  // Key-down events the engine's recording has seen (WindowInput::keyPresses):
  // a key pressed and let go between two frames still records its mark.
  uint32_t keyPressesSeen[kKeyCount] = {};
};

// Readies the loop for its first turn: clears colour and depth once and
// starts the rate count.
void BeginMainLoop(MainLoop& loop);

// One turn of the loop: one event, or one frame (render pass and action
// playback while the window is active, present, key recording) followed by
// an update pass when one is due. Returns false when the loop is to end.
bool RunLoopTurn(MainLoop& loop);

// The tick (ms) at which the next update pass is due: one period of the
// current updateRate after the last one was due. Minus infinity before the
// first pass, plus infinity while updateRate is not positive.
double NextUpdateDue(const MainLoop& loop);

// One update turn at tick `now` (at or after NextUpdateDue): the music-end
// test, the engine's update pass and the title's refresh rule.
void RunUpdateTurn(MainLoop& loop, double now);

// BeginMainLoop, then turns until one returns false.
void RunMainLoop(MainLoop& loop);
