#pragma once
#include <cstdint>
#include <vector>

#include "app/VKL_MainLoop.h"
#include "engine/VKL_Events.h"

// The engine switches a show starts with, right after StartShow; the loop
// restart leaves them as the show left them, a run from the beginning does not.
constexpr int kReplayFps = 10;

struct ShowOpening {
  int updateRate = 30;
  bool secondSceneOn = false;
  int secondScene = 0;
  int currentScene = 0;
  int currentCamera = 0;
};
ShowOpening RememberShowOpening(const DemoEngine& engine);

// Brings a running show to music position `target` in the state a run from
// the beginning of the music has there: the show restarts as a looping show
// does (and its flashes go out), with `marks` as its timeline, and is replayed unseen on the virtual
// clock and virtual audio, frame by frame as a capture steps it, so every
// update pass and every mark on the way runs at its time. The show then goes
// on in the clock and audio mode it ran in, the music held when `holdMusic`.
// Lands on the first replay frame at or past the target. The replay draws
// every frame it steps through (unseen), so it steps coarsely: the state at
// a show time is the same at any frame rate. Without music there is no position to go to: nothing happens.
void ReplayShowTo(MainLoop& loop, const ShowOpening& opening, const std::vector<ScriptMark>& marks, uint32_t target,
                  bool holdMusic);
