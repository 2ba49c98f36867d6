#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "app/VKL_MainLoop.h"
#include "app/VKL_ShowBuild.h"
#include "console/VKL_ShowFiles.h"
#include "console/VKL_ShowReplay.h"
#include "engine/VKL_Events.h"
#include "engine/VKL_Keys.h"
#include "platform/VKL_FileStamp.h"

constexpr uint8_t kConsoleKey = kVkF12;  // no binding of the authoring keyboard uses it
// The console's keys that its buttons name too (HandleKeys).
constexpr uint8_t kPauseKey = kVkSpace;
constexpr uint8_t kStepKey = kVkPeriod;
constexpr uint8_t kLoopStartKey = 'A';
constexpr uint8_t kLoopEndKey = 'B';
constexpr uint8_t kLoopKey = 'L';
constexpr uint8_t kDeleteKey = kVkDelete;
constexpr uint8_t kSaveKey = 'S';  // with Ctrl

// The author's console: what its controls do to the running show, apart from
// how it is drawn (VKL_AuthorConsoleView). Closed, it changes nothing: the
// show draws, fires and records as without it. Open, it has the keyboard (no
// marks are recorded) and can hold the show, step it, seek it, loop a span
// and edit the timeline. Seeks, loops and reloads reach their position by
// building the show again and replaying it from the beginning of the music
// (ReplayShowTo), so the state there is the state a run from 0 has; the
// build reads the console's copies of the show's files (ShowFiles).
class AuthorConsole {
 public:
  // `loop` is ready to run a show that StartShow has just started, built
  // as `build` says.
  AuthorConsole(MainLoop& loop, const ShowBuild& build);
  ~AuthorConsole();
  AuthorConsole(const AuthorConsole&) = delete;
  AuthorConsole& operator=(const AuthorConsole&) = delete;

  // Runs after every turn of the main loop: the console key, the console's
  // keys while it is open (HandleKeys), the loop span's return and the rate
  // figures.
  void AfterTurn();
  // Counts a frame drawn (the main loop's beforePresent).
  void CountFrame();

  // While open: Space pause/resume, . one update pass, Left/Right seek 1 s
  // (10 s with Shift), A/B loop start/end at the position, L loop on/off,
  // Up/Down select a mark, [ ] move it 10 ms, Delete delete it, Ctrl+Z
  // undo, Ctrl+Y redo, Ctrl+S save. A key acts when it goes down, once for
  // every press since the console last looked.
  void HandleKeys();

  bool IsOpen() const { return open; }
  void SetOpen(bool on);

  // Music and show clock stop together; the picture stays.
  void SetPaused(bool on);
  bool Paused() const { return paused; }
  // One update pass of a held show, the marks its position has passed first.
  void StepPass();
  // To `bytes` of music (clamped to the music), in the state a run from 0
  // has there.
  void SeekTo(uint32_t bytes);
  void SeekBySeconds(float seconds);

  // The loop span: once the music reaches its end, the show returns to its
  // start and the marks in it fire again.
  void SetLoopStart(uint32_t bytes) { loopStart = bytes; }
  void SetLoopEnd(uint32_t bytes) { loopEnd = bytes; }
  void SetLooping(bool on) { looping = on && loopEnd > loopStart; }
  bool Looping() const { return looping; }
  uint32_t LoopStart() const { return loopStart; }
  uint32_t LoopEnd() const { return loopEnd; }
  int LoopsDone() const { return loopsDone; }

  // The timeline as the show plays it (marks recorded live included), in
  // position order, and the selected mark's index in it (-1: none).
  const std::vector<ScriptMark>& Marks();
  int Selected() const { return selected; }
  void Select(int index);
  // The index of the mark nearest to `bytes` (-1 when there are none).
  int NearestMark(uint32_t bytes);
  // Edits of the selected mark; each can be undone. False when nothing is selected.
  bool DeleteSelected();
  bool MoveSelected(uint32_t position);
  bool SetSelectedAction(int action);
  bool Undo();
  bool Redo();
  bool CanUndo() const { return !undo.empty(); }
  bool CanRedo() const { return !redo.empty(); }
  // The Home key's safe save into the marks file, merged with what other
  // instances saved there meanwhile, whose marks then play here too; false
  // when it failed or saving is locked.
  bool Save();

  // Live reload: about once a second (show clock) the console looks at
  // escena/actions.bin and the show's files (ShowFiles: scenes, picture
  // containers, glow pictures, Config.ini); a file that changed and reads
  // whole becomes the played version and the show goes on from the same
  // position in the state a run from 0 has with it. A file that cannot be
  // read whole keeps the version that was playing, with a notice. Returns
  // true when something was reloaded.
  bool ReloadChangedFiles();
  // Copies of changed show files are being made (ShowFiles::Update).
  bool CopyingFiles() const { return files->Copying(); }
  // Notices of the show (reloads, files that failed), newest last; while
  // the console exists they are shown here instead of in a modal box.
  const std::deque<std::string>& Notices() const { return notices; }
  void AddNotice(const std::string& text);

  uint32_t Position() const;
  // Update passes and frames per second over the last two seconds.
  float PassRate() const;
  float FrameRate() const;

  MainLoop& Loop() { return loop; }

 private:
  int Presses(uint8_t vk) const;
  void RestartShow();
  bool ReadMarksFile(std::vector<ScriptMark>& read);
  bool ReloadMarks();
  bool TakeChangedShowFiles();
  struct RateSample {
    uint32_t tick;
    uint64_t passes;
    uint64_t frames;
  };
  void ReplayTo(uint32_t bytes);
  void Apply(std::vector<ScriptMark> edited, int select);
  float RateOver(uint64_t RateSample::*count) const;

  MainLoop& loop;
  ShowBuild build;
  std::unique_ptr<ShowFiles> files;
  bool open = false;
  bool paused = false;
  uint32_t pressesSeen[kKeyCount] = {};  // the input's keyPresses the console has acted on
  uint32_t pressesNow[kKeyCount] = {};   // and those it acts on in this turn
  bool looping = false;
  uint32_t loopStart = 0;
  uint32_t loopEnd = 0;
  int loopsDone = 0;
  std::vector<ScriptMark> marks;
  int selected = -1;
  std::vector<std::vector<ScriptMark>> undo;
  std::vector<std::vector<ScriptMark>> redo;
  uint64_t frames = 0;
  std::deque<RateSample> rates;
  FileStamp marksStamp;
  uint32_t lastPoll = 0;
  std::deque<std::string> notices;
};
