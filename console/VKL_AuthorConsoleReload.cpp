// The author's console: live reload of the timeline and of the show's files.
#include <memory>

#include "console/VKL_AuthorConsole.h"

bool AuthorConsole::ReloadChangedFiles() {
  const FileStamp marksNow = StampOf(kMarksFile);
  const std::vector<ScriptMark> before = Marks();
  const bool showFilesTaken = TakeChangedShowFiles();
  bool marksRead = false;
  if (marksNow != marksStamp) {
    marksStamp = marksNow;
    marksRead = ReloadMarks();
  }
  if (marksRead) {
    undo.push_back(before);  // the marks that were playing can be had back
    redo.clear();
    selected = -1;
  }
  if (!showFilesTaken && !marksRead) return false;
  ReplayTo(Position());
  return true;
}

// Each changed file that the player can use whole becomes the played
// version; copies of changed files are made while the show goes on, so a
// file is taken at a later poll than the one that saw it change.
bool AuthorConsole::TakeChangedShowFiles() {
  bool taken = false;
  for (const ShowFiles::Outcome& outcome : files->Update()) {
    if (outcome.taken) {
      AddNotice(outcome.path + " reloaded");
      taken = true;
    } else {
      AddNotice(outcome.path + " cannot be read whole (" + outcome.why + "): the version that was playing stays");
    }
  }
  return taken;
}

// The marks file as it is now, when it reads whole. A file cut short (a
// tool still writing it), refused or gone keeps the marks that were playing.
bool AuthorConsole::ReadMarksFile(std::vector<ScriptMark>& read) {
  if (marksStamp.size < 0) {
    AddNotice(std::string(kMarksFile) + " is gone: the marks that were playing stay");
    return false;
  }
  auto fresh = std::make_unique<ScriptMarkList>();
  fresh->LoadFile(kMarksFile);
  fresh->CollectMarks(read);
  long long bytes = 0;
  for (const ScriptMark& mark : read) bytes += mark.fft.hasFftData ? kMarkMaxBytes : kMarkHeaderBytes;
  if (fresh->LoadRefusal()[0] || bytes != marksStamp.size) {
    AddNotice(std::string(kMarksFile) + " cannot be read whole: the marks that were playing stay");
    return false;
  }
  return true;
}

// Another instance's save: its marks join this console's, whose unsaved
// changes stay.
bool AuthorConsole::ReloadMarks() {
  std::vector<ScriptMark> read;
  if (!ReadMarksFile(read)) return false;
  loop.engine->marks.MergeFileMarks(read, Position());
  std::string notice = std::string(kMarksFile) + " reloaded: " + std::to_string(read.size()) + " marks";
  if (Marks().size() != read.size())
    notice += "; with this console's unsaved changes " + std::to_string(marks.size()) + " play";
  AddNotice(notice);
  return true;
}
