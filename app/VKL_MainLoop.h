#pragma once
#include <cstdint>

#include "engine/VKL_DemoEngine.h"
#include "platform/VKL_EventPump.h"

// The window title before the first rate figure.
constexpr const char* kShowTitle = "VKL VESK Realtime OpenGL 3D/2D Engine =";

// State of the main loop. Drawing runs on every turn, as fast as the
// machine goes; the engine's update pass runs at most updateRate times per
// second, paced by the one clock (real or virtual).
struct MainLoop {
  DemoEngine* engine = nullptr;
  WindowInput* input = nullptr;

  bool quitRequested = false;
  float lastUpdateTick = 0.0f;  // tick at which the last update pass began
  float lastTitleTime = 0.0f;   // tick x 0.0006 at the last title refresh
  uint32_t rateStartTick = 0;   // tick from which the title's frame rate is counted
  uint32_t framesDrawn = 0;     // render passes since rateStartTick
  char title[64] = {};          // the window title last set

  // Called right after each present, before the keys are recorded (the
  // frame-exact capture reads the frame there). Optional.
  void (*afterPresent)(void* user) = nullptr;
  void* afterPresentUser = nullptr;
};

// Readies the loop for its first turn: clears colour and depth once and
// starts the rate count.
void BeginMainLoop(MainLoop& loop);

// One turn of the loop: one event, or one frame (render pass and action
// playback while the window is active, present, key recording) followed by
// an update pass when one is due. Returns false when the loop is to end.
bool RunLoopTurn(MainLoop& loop);

// BeginMainLoop, then turns until one returns false.
void RunMainLoop(MainLoop& loop);
