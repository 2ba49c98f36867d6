#pragma once
#include <cstdint>
#include <vector>

#include "capture/VKL_CaptureSteps.h"
#include "app/VKL_MainLoop.h"
#include "app/VKL_ShowBuild.h"
#include "engine/VKL_Events.h"

// The frame grid of the console's replays: that of a capture at its default
// rate, so a seek shows what `vesk --capture DIR --start S` shows at S.
constexpr int kReplayFps = 30;

// Runs frames 0 .. frames - 1 of `steps`' grid unseen, as a capture runs
// them (every update pass and mark at its time) but without drawing their
// pixels or presenting them (DemoEngine::replayingFrames), and with the
// scenes drawn only in the frames later ones depend on (skipSceneDraws).
// The next frame of the grid is then the first to be shown, the same as
// after a run that drew every frame. False when the show ended on the way
// (the music without loop, a quit, or `stopRequested` answering true).
bool ReplayFrames(MainLoop& loop, CaptureSteps& steps, uint64_t frames, bool (*stopRequested)() = nullptr);

// Brings a running show to music position `target` in the state a run from
// the beginning of the music has there: the show is built again (RebuildShow),
// given `marks` as its timeline and replayed unseen on the virtual clock and
// virtual audio along the kReplayFps grid (the music skipped over, not
// decoded), up to the target exactly; the next turn of the loop shows the
// frame at the target. The show then goes on in
// the clock and audio mode it ran in, the music held when `holdMusic`.
// Without music there is no position to go to: the show starts again.
void ReplayShowTo(MainLoop& loop, const ShowBuild& build, const std::vector<ScriptMark>& marks, uint32_t target,
                  bool holdMusic);
