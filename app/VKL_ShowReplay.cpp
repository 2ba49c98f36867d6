#include "app/VKL_ShowReplay.h"

#include "app/VKL_CaptureSteps.h"
#include "platform/VKL_Audio.h"
#include "platform/VKL_Clock.h"

namespace {
// Tells the replay that a turn drew its frame.
struct DrawnFlag {
  bool drawn = false;
  static void Set(void* self) { static_cast<DrawnFlag*>(self)->drawn = true; }
};
}  // namespace

ShowOpening RememberShowOpening(const DemoEngine& engine) {
  return {engine.updateRate, engine.secondSceneOn, engine.secondScene, engine.currentScene, engine.currentCamera};
}

void ReplayShowTo(MainLoop& loop, const ShowOpening& opening, const std::vector<ScriptMark>& marks, uint32_t target,
                  bool holdMusic) {
  DemoEngine& engine = *loop.engine;
  if (!engine.soundSys.IsOpen()) return;
  const bool realClock = !ClockIsVirtual();
  const bool realAudio = !AudioIsVirtual();
  // Always from tick 0: update passes and frames that fall due together are
  // then ordered the same way on every replay.
  ClockUseVirtual(0);
  AudioUseVirtual(true);

  engine.ResetShowState();
  engine.updateRate = opening.updateRate;
  engine.secondSceneOn = opening.secondSceneOn;
  engine.secondScene = opening.secondScene;
  engine.currentScene = opening.currentScene;
  engine.currentCamera = opening.currentCamera;
  engine.pulseOn = engine.pulseRising = false;
  engine.pulseTurns = 0;
  engine.pulse = 0.0f;
  for (FlashOverlay& flash : engine.flashes) {
    flash.Stop();
    flash.idle = true;  // no hidden fade left running either
  }
  engine.marks.ReplaceMarks(marks, 0);
  // The music may be gone now (a configuration naming another file): the
  // show then starts again from its opening without it.
  if (!engine.soundSys.IsOpen() || engine.soundSys.LengthBytes() == 0) target = 0;
  else if (target >= engine.soundSys.LengthBytes()) target = engine.soundSys.LengthBytes() - 1;

  MainLoop saved = loop;
  DrawnFlag flag;
  loop.updatesStarted = false;
  loop.quitRequested = false;
  loop.showHeld = false;
  loop.recordKeys = false;
  loop.presentFrames = false;
  loop.beforePresent = nullptr;
  loop.afterPresent = DrawnFlag::Set;
  loop.afterPresentUser = &flag;
  engine.compositeOn = false;
  CaptureSteps steps(loop, kReplayFps, 1, engine.soundSys.Rate(), engine.soundSys.Channels());
  for (uint64_t frame = 0; engine.soundSys.GetPosition() < target; ++frame) {
    if (!steps.Reach(frame, nullptr)) break;
    flag.drawn = false;
    while (!flag.drawn && RunLoopTurn(loop)) {
    }
    if (!flag.drawn) break;
  }
  engine.compositeOn = true;
  loop.presentFrames = saved.presentFrames;
  loop.recordKeys = saved.recordKeys;
  loop.showHeld = saved.showHeld;
  loop.beforePresent = saved.beforePresent;
  loop.afterPresent = saved.afterPresent;
  loop.afterPresentUser = saved.afterPresentUser;

  // Back to the mode the show ran in, the update schedule kept in step.
  const double sinceDue = ClockTicks() - loop.lastUpdateDue;
  if (realClock) {
    ClockUseReal();
    loop.lastUpdateDue = ClockTicks() - sinceDue;
  }
  if (realAudio) AudioUseVirtual(false);
  // Held or not, a real device plays on from where the replay ended.
  if (holdMusic || realAudio) engine.soundSys.SetPaused(true);
  if (!holdMusic && realAudio) engine.soundSys.SetPaused(false);
}
