#include "console/VKL_ShowReplay.h"

#include <string>

#include "platform/VKL_Audio.h"
#include "platform/VKL_Clock.h"

namespace {
// The frames drawn unseen in full at the end of a replay, so the first frame
// shown starts from the GL state the frames before it leave.
constexpr uint64_t kFramesDrawnBeforeTarget = 2;

// Tells the replay that a turn drew (or passed) its frame.
struct DrawnFlag {
  bool drawn = false;
  static void Set(void* self) { static_cast<DrawnFlag*>(self)->drawn = true; }
};
}  // namespace

bool ReplayFrames(MainLoop& loop, CaptureSteps& steps, uint64_t frames, bool (*stopRequested)()) {
  DemoEngine& engine = *loop.engine;
  const MainLoop saved = loop;
  DrawnFlag flag;
  loop.presentFrames = false;
  loop.recordKeys = false;
  loop.beforePresent = nullptr;
  loop.frameReady = nullptr;
  loop.afterPresent = DrawnFlag::Set;
  loop.afterPresentUser = &flag;
  bool reached = true;
  engine.replayingFrames = true;
  for (uint64_t frame = 0; frame < frames && reached; ++frame) {
    if ((stopRequested && stopRequested()) || !steps.Reach(frame, nullptr)) {
      reached = false;
      break;
    }
    // The scenes are drawn where later frames depend on it: before marks
    // fire (they change the picture from the GL state the frame left) and
    // in the last frames; elsewhere only their settings are made.
    engine.skipSceneDraws = frame + kFramesDrawnBeforeTarget < frames && !steps.MarkFiresBy(frame + 1);
    flag.drawn = false;
    while (!flag.drawn && RunLoopTurn(loop)) {
    }
    reached = flag.drawn;
  }
  engine.replayingFrames = false;
  engine.skipSceneDraws = false;
  loop.presentFrames = saved.presentFrames;
  loop.recordKeys = saved.recordKeys;
  loop.beforePresent = saved.beforePresent;
  loop.frameReady = saved.frameReady;
  loop.afterPresent = saved.afterPresent;
  loop.afterPresentUser = saved.afterPresentUser;
  return reached;
}

void ReplayShowTo(MainLoop& loop, const ShowBuild& build, const std::vector<ScriptMark>& marks, uint32_t target,
                  bool holdMusic) {
  DemoEngine& engine = *loop.engine;
  const bool realClock = !ClockIsVirtual();
  const bool realAudio = !AudioIsVirtual();
  // Always from tick 0: update passes and frames that fall due together are
  // then ordered the same way on every replay.
  ClockUseVirtual(0);
  AudioUseVirtual(true);
  const bool locked = engine.marks.SaveLocked();
  const std::string refusal = engine.marks.LoadRefusal();
  const std::vector<ScriptMark> fileBase = engine.marks.FileBase();
  RebuildShow(engine, build);
  engine.marks.ReplaceMarks(marks, 0);
  engine.marks.RestoreFileState(locked, refusal.c_str(), fileBase);

  // The loop's schedule starts again as at the show's first turn.
  const bool held = loop.showHeld;
  loop.showHeld = false;
  loop.quitRequested = false;
  loop.updatesStarted = false;
  loop.lastUpdateDue = 0.0;
  SoundSys& sound = engine.soundSys;
  uint64_t targetSample = 0;
  if (sound.IsOpen() && sound.LengthBytes() > 0) {
    const uint32_t bytesPerSample = static_cast<uint32_t>(sound.Channels()) * 2;
    targetSample = (target < sound.LengthBytes() ? target : sound.LengthBytes() - 1) / bytesPerSample;
    CaptureSteps steps(loop, kReplayFps, 1, sound.Rate(), sound.Channels());
    steps.SetDecodeMusic(false);
    // The grid frames that begin before the target, then the target itself.
    const uint64_t rate = static_cast<uint64_t>(sound.Rate());
    const uint64_t frames = (targetSample * kReplayFps + rate - 1) / rate;
    if (ReplayFrames(loop, steps, frames)) steps.ReachSample(targetSample, nullptr);
  }
  loop.showHeld = held;

  // Back to the mode the show ran in, the update schedule kept in step.
  const double sinceDue = ClockTicks() - loop.lastUpdateDue;
  if (realClock) {
    ClockUseReal();
    loop.lastUpdateDue = ClockTicks() - sinceDue;
  }
  if (realAudio) AudioUseVirtual(false);
  // Held or not, a real device plays on from where the replay ended.
  if (holdMusic || realAudio) sound.SetPaused(true);
  if (!holdMusic && realAudio) sound.SetPaused(false);
}
