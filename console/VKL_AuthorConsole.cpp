#include "console/VKL_AuthorConsole.h"

#include <algorithm>
#include <cstring>

#include "platform/VKL_Clock.h"
#include "platform/VKL_Notify.h"
#include "platform/VKL_RegularFile.h"

namespace {
constexpr uint32_t kRateWindowMs = 2000;
constexpr size_t kUndoDepth = 200;
constexpr uint32_t kPollMs = 1000;
constexpr float kNudgeSeconds = 0.01f;
}  // namespace

AuthorConsole::AuthorConsole(MainLoop& loop, const ShowBuild& build)
    : loop(loop), build(build), files(std::make_unique<ShowFiles>(loop.engine->musicFile)) {
  this->build.filesFolder = files->Folder();
  marksStamp = StampOf(kMarksFile);
  lastPoll = ClockTicks();
  std::memcpy(pressesSeen, loop.input->keyPresses, sizeof pressesSeen);
  std::memcpy(pressesNow, pressesSeen, sizeof pressesNow);
  loop.restartShow = [](void* self) { static_cast<AuthorConsole*>(self)->RestartShow(); };
  loop.restartShowUser = this;
  NotifySetRedirect([](const char* caption, const char* text, void* self) {
    static_cast<AuthorConsole*>(self)->AddNotice(std::string(caption) + ": " + text);
  }, this);
}

AuthorConsole::~AuthorConsole() {
  NotifySetRedirect(nullptr, nullptr);
  loop.restartShow = nullptr;
}

// The end of the music in loop mode starts the show again as the engine
// does, with the timeline the console plays and the music of its copy.
void AuthorConsole::RestartShow() {
  const std::vector<ScriptMark> timeline = Marks();
  if (!build.filesFolder.empty()) ReadRelativePathsFrom(build.filesFolder.c_str());
  loop.engine->ResetShowState(&timeline);
  ReadRelativePathsFrom(nullptr);
}

void AuthorConsole::AddNotice(const std::string& text) {
  constexpr size_t kNoticesKept = 8;
  notices.push_back(text);
  if (notices.size() > kNoticesKept) notices.pop_front();
}

void AuthorConsole::SetOpen(bool on) {
  open = on;
  loop.recordKeys = !on;
}

void AuthorConsole::AfterTurn() {
  // The presses so far; those that come while the keys act (during a
  // replay) are for the next turn.
  std::memcpy(pressesNow, loop.input->keyPresses, sizeof pressesNow);
  if (Presses(kConsoleKey) % 2)
    SetOpen(!open);
  else if (open) HandleKeys();
  std::memcpy(pressesSeen, pressesNow, sizeof pressesSeen);
  const uint32_t tick = ClockTicks();
  if (tick - lastPoll >= kPollMs) {
    lastPoll = tick;
    ReloadChangedFiles();
  }
  if (looping && !paused && Position() >= loopEnd) {
    ReplayTo(loopStart);
    ++loopsDone;
  }
  const uint32_t now = ClockTicks();
  rates.push_back({now, loop.updatePasses, frames});
  while (rates.size() > 2 && now - rates.front().tick > kRateWindowMs) rates.pop_front();
}

int AuthorConsole::Presses(uint8_t vk) const { return static_cast<int>(pressesNow[vk] - pressesSeen[vk]); }

// Every press counts, also of a key pressed and let go while the console
// was busy (a replay): a toggle pressed twice is back where it was, two
// presses of Right seek two seconds.
void AuthorConsole::HandleKeys() {
  const bool* down = loop.input->keyDown;
  const auto repeat = [](int times, auto act) {
    for (int i = 0; i < times; ++i) act();
  };
  const SoundSys& sound = loop.engine->soundSys;
  if (down[kVkControl]) {
    repeat(Presses('Z'), [&] { Undo(); });
    repeat(Presses('Y'), [&] { Redo(); });
    if (Presses(kSaveKey)) Save();
    return;
  }
  const float seek = down[kVkShift] ? 10.0f : 1.0f;
  if (Presses(kPauseKey) % 2) SetPaused(!paused);
  repeat(Presses(kStepKey), [&] { StepPass(); });
  if (const int steps = Presses(kVkRight) - Presses(kVkLeft); steps != 0) SeekBySeconds(seek * steps);
  if (Presses(kLoopStartKey)) SetLoopStart(Position());
  if (Presses(kLoopEndKey)) SetLoopEnd(Position());
  if (Presses(kLoopKey) % 2) SetLooping(!looping);
  // With nothing selected, Up and Down start from the mark nearest the position.
  const int up = Presses(kVkUp);
  const int downs = Presses(kVkDown);
  if ((up || downs) && selected < 0)
    Select(NearestMark(Position()));
  else if (up || downs)
    Select(std::max(0, selected + downs - up));
  repeat(Presses(kDeleteKey), [&] { DeleteSelected(); });
  const int later = Presses(kVkCloseBracket) - Presses(kVkOpenBracket);
  if (later != 0 && selected >= 0 && selected < static_cast<int>(Marks().size())) {
    const float at = sound.BytesToSeconds(marks[selected].position) + later * kNudgeSeconds;
    MoveSelected(sound.SecondsToBytes(std::max(0.0f, at)));
  }
}

void AuthorConsole::CountFrame() { ++frames; }

float AuthorConsole::RateOver(uint64_t RateSample::*count) const {
  if (rates.size() < 2) return 0.0f;
  const uint32_t span = rates.back().tick - rates.front().tick;
  if (span == 0) return 0.0f;
  return (rates.back().*count - rates.front().*count) * 1000.0f / span;
}

float AuthorConsole::PassRate() const { return RateOver(&RateSample::passes); }
float AuthorConsole::FrameRate() const { return RateOver(&RateSample::frames); }

uint32_t AuthorConsole::Position() const { return loop.engine->soundSys.GetPosition(); }

void AuthorConsole::SetPaused(bool on) {
  paused = on;
  loop.showHeld = on;
  loop.engine->soundSys.SetPaused(on);
}

void AuthorConsole::StepPass() {
  if (!paused) return;
  DemoEngine& engine = *loop.engine;
  // As a running show would: the marks passed go first, then the pass.
  engine.PlayActions();
  RunUpdateTurn(loop, ClockTicks());
}

void AuthorConsole::ReplayTo(uint32_t bytes) {
  ReplayShowTo(loop, build, Marks(), bytes, paused);
  rates.clear();  // the clock may have jumped
}

void AuthorConsole::SeekTo(uint32_t bytes) { ReplayTo(bytes); }

void AuthorConsole::SeekBySeconds(float seconds) {
  const SoundSys& sound = loop.engine->soundSys;
  const float target = std::max(0.0f, sound.BytesToSeconds(Position()) + seconds);
  SeekTo(sound.SecondsToBytes(target));
}

const std::vector<ScriptMark>& AuthorConsole::Marks() {
  loop.engine->marks.CollectMarks(marks);
  if (selected >= static_cast<int>(marks.size())) selected = -1;
  return marks;
}

void AuthorConsole::Select(int index) { selected = index >= 0 && index < static_cast<int>(Marks().size()) ? index : -1; }

int AuthorConsole::NearestMark(uint32_t bytes) {
  const std::vector<ScriptMark>& all = Marks();
  int best = -1;
  uint32_t bestDistance = 0;
  for (int i = 0; i < static_cast<int>(all.size()); ++i) {
    const uint32_t d = all[i].position > bytes ? all[i].position - bytes : bytes - all[i].position;
    if (best < 0 || d < bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  return best;
}

// Makes `edited` the timeline, the previous one kept for undo. The replay goes
// on from the current position: an edit behind it takes effect at the next
// pass over it (a seek or a loop).
void AuthorConsole::Apply(std::vector<ScriptMark> edited, int select) {
  undo.push_back(Marks());
  if (undo.size() > kUndoDepth) undo.erase(undo.begin());
  redo.clear();
  loop.engine->marks.ReplaceMarks(edited, Position());
  selected = select;
}

bool AuthorConsole::DeleteSelected() {
  if (selected < 0 || selected >= static_cast<int>(Marks().size())) return false;
  std::vector<ScriptMark> edited = marks;
  edited.erase(edited.begin() + selected);
  Apply(std::move(edited), -1);
  return true;
}

bool AuthorConsole::MoveSelected(uint32_t position) {
  if (selected < 0 || selected >= static_cast<int>(Marks().size())) return false;
  std::vector<ScriptMark> edited = marks;
  ScriptMark moved = edited[selected];
  moved.position = position;
  edited.erase(edited.begin() + selected);
  // After the marks of the same position, as a recorded mark goes.
  const auto at = std::upper_bound(edited.begin(), edited.end(), position,
                                   [](uint32_t p, const ScriptMark& m) { return p < m.position; });
  const int index = static_cast<int>(at - edited.begin());
  edited.insert(at, moved);
  Apply(std::move(edited), index);
  return true;
}

bool AuthorConsole::SetSelectedAction(int action) {
  if (selected < 0 || selected >= static_cast<int>(Marks().size()) || action < 0 || action >= kMarkCapacity)
    return false;
  std::vector<ScriptMark> edited = marks;
  edited[selected].action = action;
  Apply(std::move(edited), selected);
  return true;
}

bool AuthorConsole::Undo() {
  if (undo.empty()) return false;
  redo.push_back(Marks());
  loop.engine->marks.ReplaceMarks(undo.back(), Position());
  undo.pop_back();
  selected = -1;
  return true;
}

bool AuthorConsole::Redo() {
  if (redo.empty()) return false;
  undo.push_back(Marks());
  loop.engine->marks.ReplaceMarks(redo.back(), Position());
  redo.pop_back();
  selected = -1;
  return true;
}

bool AuthorConsole::Save() {
  if (loop.engine->marks.SaveLocked()) {
    AddNotice("saving is locked (Delete); Insert unlocks it");
    return false;
  }
  if (!loop.engine->marks.SaveFile(kMarksFile)) return false;
  AddNotice("marks saved");
  // The file holds what other instances saved meanwhile too: it plays here
  // from now on (the save measured this console's changes from the file).
  const std::vector<ScriptMark> before = Marks();
  marksStamp = StampOf(kMarksFile);
  std::vector<ScriptMark> read;
  if (ReadMarksFile(read)) loop.engine->marks.MergeFileMarks(read, Position());
  const std::vector<ScriptMark>& now = Marks();
  const auto same = [](const ScriptMark& a, const ScriptMark& b) {
    return a.position == b.position && a.action == b.action;
  };
  if (!std::equal(before.begin(), before.end(), now.begin(), now.end(), same)) ReplayTo(Position());
  return true;
}
