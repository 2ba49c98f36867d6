// The author's console: live reload of the timeline and the configuration.
#include <sys/stat.h>

#include <memory>

#include "app/VKL_AuthorConsole.h"
#include "engine/VKL_Config.h"

AuthorConsole::FileStamp AuthorConsole::StampOf(const char* path) {
  struct stat info;
  if (stat(path, &info) != 0) return {};
  return {static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec,
          static_cast<long long>(info.st_size)};
}

void AuthorConsole::TakeFileStamps() {
  marksStamp = StampOf(kMarksFile);
  configStamp = StampOf(kConfigFile);
}

bool AuthorConsole::ReloadChangedFiles() {
  const FileStamp marksNow = StampOf(kMarksFile);
  const FileStamp configNow = StampOf(kConfigFile);
  bool reloaded = false;
  if (configNow != configStamp) {
    configStamp = configNow;
    reloaded = ReloadConfig() || reloaded;
  }
  if (marksNow != marksStamp) {
    marksStamp = marksNow;
    reloaded = ReloadMarks() || reloaded;
  }
  return reloaded;
}

// A file cut short (a tool still writing it) or refused keeps the marks
// that were playing.
bool AuthorConsole::ReloadMarks() {
  if (marksStamp.size < 0) {
    AddNotice(std::string(kMarksFile) + " is gone: the marks that were playing stay");
    return false;
  }
  auto fresh = std::make_unique<ScriptMarkList>();
  fresh->LoadFile(kMarksFile);
  std::vector<ScriptMark> read;
  fresh->CollectMarks(read);
  long long bytes = 0;
  for (const ScriptMark& mark : read) bytes += mark.fft.hasFftData ? kMarkMaxBytes : kMarkHeaderBytes;
  if (fresh->LoadRefusal()[0] || bytes != marksStamp.size) {
    AddNotice(std::string(kMarksFile) + " cannot be read whole: the marks that were playing stay");
    return false;
  }
  undo.push_back(Marks());
  redo.clear();
  ReplayShowTo(loop, opening, read, Position(), paused);
  rates.clear();
  selected = -1;
  AddNotice(std::string(kMarksFile) + " reloaded: " + std::to_string(read.size()) + " marks");
  return true;
}

// ReadConfig keeps the settings that were playing when the file cannot be
// read (and says why); a good file changes the switches, and the show is
// brought back to the same position under them.
bool AuthorConsole::ReloadConfig() {
  if (configStamp.size < 0 || configStamp.size > kMaxConfigBytes) {
    AddNotice(std::string(kConfigFile) + " cannot be read: the settings that were playing stay");
    return false;
  }
  DemoEngine& engine = *loop.engine;
  engine.ReadConfig(kConfigFile);
  ReplayShowTo(loop, opening, Marks(), Position(), paused);
  rates.clear();
  AddNotice(std::string(kConfigFile) + " reloaded");
  return true;
}
