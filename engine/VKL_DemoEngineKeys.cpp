// The authoring keyboard: while the music plays, every held key records its
// action as a new mark and performs it at once.
#include "engine/VKL_ActionKeys.h"
#include "engine/VKL_Config.h"
#include "engine/VKL_DemoEngine.h"
#include "platform/VKL_Clock.h"

namespace {
constexpr float kSeekSeconds = 1.4f;
constexpr uint32_t kRestartPauseMs = 1000;
// The show was authored on a case-insensitive file system: the marks are
// saved under this name and loaded as kMarksFile, the same file.
constexpr const char* kMarksSaveFile = "escena/Actions.bin";
// The pulse action starts the pulse before its mark is recorded.
constexpr int kPulseAction = 59;
}  // namespace

// Keys are level-triggered: a key held over several turns records and
// performs its action once per turn. Runs with the render target's context
// current and leaves it so.
void DemoEngine::RecordKeys(const bool keyDown[kKeyCount]) {
  if (!keyboardRecording) return;
  renderTarget.BeginFrame();
  for (int i = 0; i < kActionKeyCount; ++i) {
    const ActionKey& key = kActionKeys[i];
    if (keyDown[key.key] && keyDown[kVkShift] == key.withShift) RunKeyCommand(key);
  }
}

void DemoEngine::RunKeyCommand(const ActionKey& key) {
  switch (key.command) {
    case KeyCommand::Record: RecordAction(key.action); break;
    case KeyCommand::LockSaving: marks.SetSaveLocked(true); break;
    case KeyCommand::Restart: RestartTimeline(); break;
    case KeyCommand::UnlockSaving: marks.SetSaveLocked(false); break;
    case KeyCommand::SeekBack: SeekMusic(-kSeekSeconds); break;
    case KeyCommand::SeekForward: SeekMusic(kSeekSeconds); break;
    case KeyCommand::Pass2SrcUp: ++pass2SrcBlend; ApplyBlendSettings(); break;
    case KeyCommand::Pass2SrcDown: --pass2SrcBlend; ApplyBlendSettings(); break;
    case KeyCommand::Pass1SrcUp: ++pass1SrcBlend; ApplyBlendSettings(); break;
    case KeyCommand::Pass1SrcDown: --pass1SrcBlend; ApplyBlendSettings(); break;
    case KeyCommand::Pass1DstUp: ++pass1DstBlend; ApplyBlendSettings(); break;
    case KeyCommand::Pass1DstDown: --pass1DstBlend; ApplyBlendSettings(); break;
  }
}

void DemoEngine::RecordAction(int action) {
  if (action == kPulseAction) {
    PerformAction(action, ActionVariant::Recording);
    marks.RecordMark(soundSys.GetPosition(), action);
    return;
  }
  marks.RecordMark(soundSys.GetPosition(), action);
  PerformAction(action, ActionVariant::Recording);
}

// Moves the music by `seconds` (clamped by the music player) and the marks'
// replay with it.
void DemoEngine::SeekMusic(float seconds) {
  seekSeconds = soundSys.GetPositionSeconds() + seconds;
  soundSys.SetPositionSeconds(&seekSeconds);
  marks.SeekTo(soundSys.SecondsToBytes(seekSeconds));
}

// Saves what was recorded and starts the timeline again from the file. The
// program stands still for a second while the music goes on.
void DemoEngine::RestartTimeline() {
  ClockSleep(kRestartPauseMs);
  if (saveMarks) marks.SaveFile(kMarksSaveFile);  // does nothing while locked
  PrepareTimeline(kMarksFile);
}
