/*
 * Reads, orders, replays, records and saves the show's action marks. LoadFile fills the loaded
 * table sorted by position. FireNext moves a cursor through that table against the music position
 * and raises a pending flag per action number, which TakePending consumes once. RecordMark inserts
 * live marks in position order. It uses the separate recorded table once a file is loaded, and
 * otherwise the loaded table with the cursor as its count. SaveFile holds a lock file, rereads the
 * file, merges it through MergeMarks with this list's changes since fileBase, and writes a
 * temporary that is renamed over the target.
 */
#include "engine/VKL_Events.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/VKL_ByteReader.h"
#include "engine/VKL_MarksMerge.h"
#include "platform/VKL_FileLock.h"
#include "platform/VKL_FileCase.h"
#include "platform/VKL_FileWrite.h"
#include "platform/VKL_Notify.h"
#include "platform/VKL_RegularFile.h"

namespace {
// Little-endian: byte i holds bits 8i to 8i+7, so 0x01020304 is written as 04 03 02 01.
void PutU32(uint8_t* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Only the first value is set to -1, which is the marker for an absent block; the other 511 values
// keep whatever they held.
void ClearFft(FftRecord& fft) {
  fft.hasFftData = 0;
  fft.fftData[0] = -1.0f;
}

constexpr size_t kPathCapacity = 1024;

// Action numbers index the pending table, so they must lie in 0 to kMarkCapacity-1.
bool ValidAction(int action) { return action >= 0 && action < kMarkCapacity; }

// Every whole record of the marks file at `path`, in file order, up to one
// more than a table holds (so a file that holds too many can be told). False
// when the file is missing or refused, with the reason in `refusal`.
bool ReadMarksFile(const char* path, std::vector<ScriptMark>& marks, FileRefusal& refusal) {
  marks.clear();
  FILE* file = OpenRegularFile(path, kMaxMarksFileBytes, &refusal);
  if (!file) return false;
  ByteReader reader(file);
  ScriptMark mark;
  while (marks.size() <= static_cast<size_t>(kMarkCapacity) && ReadMarkRecord(reader, mark)) marks.push_back(mark);
  std::fclose(file);
  return true;
}
}  // namespace

// Only the part after the last slash or backslash is lowered; for example, "escena/Actions.BIN"
// gives "escena/actions.bin.lock".
std::string MarksLockPath(const char* path) {
  std::string lock = path;
  const size_t name = lock.find_last_of("/\\") + 1;  // 0 when there is no folder
  for (size_t i = name; i < lock.size(); ++i)
    lock[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(lock[i])));
  return lock + ".lock";
}

// Each float is stored by its bit pattern in the same little-endian order as the header. A record
// without the block is just the 9-byte header.
size_t EncodeMarkRecord(uint32_t position, int32_t action, const FftRecord& fft, uint8_t* out) {
  PutU32(out, position);
  PutU32(out + 4, static_cast<uint32_t>(action));
  out[8] = fft.hasFftData;
  if (!fft.hasFftData) return kMarkHeaderBytes;
  for (int i = 0; i < kFftValues; ++i) {
    uint32_t bits;
    std::memcpy(&bits, &fft.fftData[i], 4);
    PutU32(out + kMarkHeaderBytes + 4 * i, bits);
  }
  return kMarkMaxBytes;
}

// The header's length is checked before it is read, and a block marked present needs 2048 more
// bytes. An absent block gets the same -1 marker that ClearFft sets.
bool ReadMarkRecord(ByteReader& reader, ScriptMark& mark) {
  if (reader.Remaining() < static_cast<int64_t>(kMarkHeaderBytes)) return false;
  mark.position = reader.U32();
  mark.action = reader.I32();
  mark.fft.hasFftData = reader.U8();
  if (!mark.fft.hasFftData) {
    mark.fft.fftData[0] = -1.0f;
    return true;
  }
  if (reader.Remaining() < static_cast<int64_t>(kMarkFftBytes)) return false;
  for (float& v : mark.fft.fftData) v = reader.F32();
  return !reader.Failed();
}

// keepRecorded has to be false before ClearMarks runs so that the recorded table is cleared as
// well.
ScriptMarkList::ScriptMarkList() : keepRecorded(false) { ClearMarks(); }

ScriptMarkList::~ScriptMarkList() = default;

// Pending flags, the cursor, the save lock and the load refusal are always reset. The recorded
// table and newCount survive only while keepRecorded is set.
void ScriptMarkList::ClearMarks() {
  for (int i = 0; i < kMarkCapacity; ++i) {
    positions[i] = 0;
    actions[i] = -1;
    pending[i] = false;
    ClearFft(fftRecords[i]);
    if (keepRecorded) continue;
    newPositions[i] = 0;
    newActions[i] = -1;
    ClearFft(newFftRecords[i]);
  }
  cursor = loadedCount = 0;
  if (!keepRecorded) newCount = 0;
  saveLocked = seekDone = loaded = false;
  refusalsSaid = 0;
  saveRefusal[0] = '\0';
}

// Each Refusal kind is one bit, so every kind is printed at most once until refusalsSaid is reset.
void ScriptMarkList::SayRefused(Refusal kind, const char* what) {
  if (refusalsSaid & kind) return;
  refusalsSaid |= kind;
  std::fprintf(stderr, "vesk: action marks: %s\n", what);
}

void ScriptMarkList::LoadFile(const char* path) {
  char resolved[kPathCapacity];
  // An existing file is matched whatever its letter case; when nothing is resolved, the given path
  // is used.
  if (ResolveFileNameCase(path, resolved, sizeof resolved)) path = resolved;
  FileRefusal refusal;
  std::vector<ScriptMark> read;
  const bool opened = ReadMarksFile(path, read, refusal);
  // A missing file is created empty and is not reported as a refusal.
  if (!opened && refusal.missing) {
    if (FILE* created = OpenFileStream(path, "wb+")) std::fclose(created);
  }
  refusalsSaid = 0;
  saveRefusal[0] = '\0';
  // Any other refusal stays in saveRefusal, which makes every SaveFile fail without touching the
  // file until the next LoadFile.
  if (!opened && !refusal.missing) {
    std::snprintf(saveRefusal, sizeof saveRefusal, "%s: %s", path, refusal.text);
    NotifyFileProblem("ScriptMarks Loading ERROR", "ScriptMarks Can't be loaded.", path, refusal.text,
                      NotifyKind::Information);
  }
  // ReadMarksFile reads one mark past the table's capacity, so a size above kMarkCapacity means
  // the file held more.
  if (read.size() > static_cast<size_t>(kMarkCapacity)) {
    SayRefused(kFileTooLong, "more than 4096 marks in the file; the rest are not played, and a save is refused");
    std::snprintf(saveRefusal, sizeof saveRefusal, "%s: it holds more than 4096 marks; a save would drop the rest",
                  path);
    read.resize(kMarkCapacity);
  }
  int count = 0;
  for (const ScriptMark& mark : read) {
    if (!ValidAction(mark.action))
      SayRefused(kBadLoadedAction, "a mark with an action number outside 0-4095 is kept but never performed");
    positions[count] = mark.position;
    actions[count] = mark.action;
    fftRecords[count] = mark.fft;
    ++count;
  }
  loadedCount = count;
  // The marks are sorted before the cursor and fileBase are set, so both see the file in position
  // order.
  SortLoadedMarks();
  cursor = 0;
  loaded = true;
  fileBase.clear();
  for (int i = 0; i < loadedCount; ++i) fileBase.push_back({positions[i], actions[i], fftRecords[i]});
  // After a failed save, the recorded marks stay so that the next save can still merge them.
  // Otherwise the recorded table is emptied, and only the first fft values are reset.
  if (keepRecorded) return;
  newCount = 0;
  for (FftRecord& fft : newFftRecords) fft.fftData[0] = -1.0f;
}

// Orders the loaded marks by position, keeping the file's order among equal
// positions. Files this engine saves are ordered already.
void ScriptMarkList::SortLoadedMarks() {
  bool ordered = true;
  for (int i = 1; i < loadedCount && ordered; ++i) ordered = positions[i - 1] <= positions[i];
  if (ordered) return;
  std::vector<int> from(static_cast<size_t>(loadedCount));
  for (int i = 0; i < loadedCount; ++i) from[i] = i;
  // from[i] becomes the index of the mark that belongs in slot i.
  std::stable_sort(from.begin(), from.end(), [this](int a, int b) { return positions[a] < positions[b]; });
  // Slot i takes the mark at from[i]: follow each cycle with one spare mark.
  ScriptMark spare;
  for (int i = 0; i < loadedCount; ++i) {
    // -1 marks a slot that an earlier cycle has already filled. For example, positions 30,10,20
    // give from = 1,2,0: slot 0 takes 10, slot 1 takes 20, and slot 2 takes the spare 30.
    if (from[i] == i || from[i] < 0) continue;
    spare = {positions[i], actions[i], fftRecords[i]};
    int at = i;
    while (from[at] != i) {
      const int next = from[at];
      positions[at] = positions[next];
      actions[at] = actions[next];
      fftRecords[at] = fftRecords[next];
      from[at] = -1;
      at = next;
    }
    positions[at] = spare.position;
    actions[at] = spare.action;
    fftRecords[at] = spare.fft;
    from[at] = -1;
  }
}

void ScriptMarkList::MakePending(int index) {
  if (ValidAction(actions[index])) pending[actions[index]] = true;
}

// Fires at most one mark per call, and only when the music is strictly past it; several passed
// marks need several calls.
bool ScriptMarkList::FireNext(uint32_t position) {
  if (cursor >= loadedCount || position <= positions[cursor]) return false;
  MakePending(cursor);
  ++cursor;
  return true;
}

// Consumes the flag, so each raise is taken once.
bool ScriptMarkList::TakePending(int action) {
  if (!ValidAction(action) || !pending[action]) return false;
  pending[action] = false;
  return true;
}

// Before any LoadFile, recorded marks go into the loaded table and cursor serves as its count.
void ScriptMarkList::RecordMark(uint32_t position, int action) {
  uint32_t* table = loaded ? newPositions : positions;
  int32_t* tableActions = loaded ? newActions : actions;
  int32_t& count = loaded ? newCount : cursor;
  if (!ValidAction(action)) {
    SayRefused(kBadRecordedAction, "a recorded action number outside 0-4095 is ignored");
    return;
  }
  if (count == kMarkCapacity) {
    SayRefused(kRecordingFull, "4096 marks recorded; further marks are ignored");
    return;
  }
  // Position 0 is a free slot's position: only a first mark may sit there.
  if (count > 0 && position == 0) return;
  // Recorded marks carry no fft block, so only positions and actions move.
  int at = count;
  // The shift moves only marks with a strictly greater position, so a mark recorded at an equal
  // position goes after the existing ones. For example, with marks at 100 and 200, recording 150
  // moves 200 to slot 2 and puts 150 in slot 1.
  for (; at > 0 && table[at - 1] > position; --at) {
    table[at] = table[at - 1];
    tableActions[at] = tableActions[at - 1];
  }
  table[at] = position;
  tableActions[at] = action;
  ++count;
}

// Merges two position-ordered tables; on equal positions the loaded mark comes first because of
// the <= test. Without a loaded file, the loaded table's first cursor marks are taken.
void ScriptMarkList::CollectMarks(std::vector<ScriptMark>& out) const {
  out.clear();
  const int recorded = loaded ? newCount : 0;
  const int stored = loaded ? loadedCount : cursor;
  int i = 0;
  int j = 0;
  while (i < stored || j < recorded) {
    if (j == recorded || (i < stored && positions[i] <= newPositions[j])) {
      out.push_back({positions[i], actions[i], fftRecords[i]});
      ++i;
    } else {
      ScriptMark mark{newPositions[j], newActions[j], newFftRecords[j]};
      out.push_back(mark);
      ++j;
    }
  }
}

void ScriptMarkList::RestoreFileState(bool locked, const char* refusal, const std::vector<ScriptMark>& base) {
  saveLocked = locked;
  std::snprintf(saveRefusal, sizeof saveRefusal, "%s", refusal);
  fileBase = base;
}

// fileBase is handed to MergeMarks along with this list's marks and the file's, and afterwards
// fileBase becomes fileMarks, so later changes are measured from them.
void ScriptMarkList::MergeFileMarks(const std::vector<ScriptMark>& fileMarks, uint32_t resumeAt) {
  std::vector<ScriptMark> mine;
  CollectMarks(mine);
  ReplaceMarks(MergeMarks(fileBase, mine, fileMarks), resumeAt);
  fileBase = fileMarks;
}

// ClearMarks resets saveLocked and saveRefusal, so both are copied out and restored around it.
// Clearing keepRecorded first drops the recorded table as well. Marks beyond kMarkCapacity are
// dropped.
void ScriptMarkList::ReplaceMarks(const std::vector<ScriptMark>& marks, uint32_t resumeAt) {
  // The save lock and a refusal to save over the file stay as they were.
  const bool locked = saveLocked;
  char refusal[sizeof saveRefusal];
  std::memcpy(refusal, saveRefusal, sizeof refusal);
  keepRecorded = false;
  ClearMarks();
  saveLocked = locked;
  std::memcpy(saveRefusal, refusal, sizeof refusal);
  const int count = static_cast<int>(std::min<size_t>(marks.size(), kMarkCapacity));
  for (int i = 0; i < count; ++i) {
    positions[i] = marks[i].position;
    actions[i] = marks[i].action;
    fftRecords[i] = marks[i].fft;
  }
  loadedCount = count;
  loaded = true;
  // FireNext fires a mark once the music is strictly past it.
  while (cursor < loadedCount && positions[cursor] < resumeAt) ++cursor;
}

// seekDone tells whether the cursor landed on a mark beyond the target going forward, or below it
// going back.
void ScriptMarkList::SeekTo(uint32_t target) {
  seekDone = false;
  if (loadedCount == 0) return;
  // Past the last mark every seek is a step back.
  const bool forward = cursor < loadedCount && target >= positions[cursor];
  if (forward) {
    for (int k = cursor + 1; k < loadedCount && !seekDone; ++k) {
      if (positions[k] > target) {
        cursor = k;
        seekDone = true;
      } else if (positions[k] > positions[cursor]) {
        MakePending(cursor);
        ++cursor;
      }
    }
    // When no mark lies beyond the target, the cursor ends on the last mark.
    if (!seekDone) cursor = loadedCount - 1;
  } else {
    // The backward search stops at index 1, so index 0 is never chosen. When no mark lies below
    // the target, the cursor keeps its place.
    for (int k = (cursor < loadedCount ? cursor : loadedCount) - 1; k >= 1 && !seekDone; --k) {
      if (positions[k] < target) {
        cursor = k;
        seekDone = true;
      }
    }
  }
}

namespace {
bool WriteRecord(FILE* file, uint32_t position, int32_t action, const FftRecord& fft) {
  uint8_t record[kMarkMaxBytes];
  const size_t size = EncodeMarkRecord(position, action, fft, record);
  // Succeeds only when every byte of the record is written.
  return std::fwrite(record, 1, size, file) == size;
}

void LogOld(FILE* log, uint32_t position, int32_t action, const FftRecord& fft) {
  if (!log) return;
  // Only the first fft value is logged; a null log writes nothing.
  std::fprintf(log, "\nOld Position %u", position);
  std::fprintf(log, "\tOld Action number %d", action);
  std::fprintf(log, "\tOld fftData %f", fft.fftData[0]);
}

void LogNew(FILE* log, uint32_t position, int32_t action, const FftRecord& fft) {
  if (!log) return;
  std::fprintf(log, "\nPosition *New* %lu ", static_cast<unsigned long>(position));
  std::fprintf(log, "\tAction number *New* %d ", action);
  std::fprintf(log, "\tfftData *New* %f", fft.fftData[0]);
}

// A file written under a temporary name: "NAME.saving" beside the target.
struct SavingFile {
  // The 8 extra bytes hold ".saving" (7 characters) and the terminating null.
  char temporary[kPathCapacity + 8];
  FILE* file = nullptr;
  int error = 0;  // errno of the first failure

  // `mode`: "wb" for data, "w" for a text log.
  bool Open(const char* target, const char* mode) {
    const int length = std::snprintf(temporary, sizeof temporary, "%s.saving", target);
    // A negative or too-long result means the name did not fit, so nothing is opened.
    if (length < 0 || length >= static_cast<int>(sizeof temporary)) {
      error = ENAMETOOLONG;
      return false;
    }
    file = OpenFileStream(temporary, mode);
    if (!file) error = errno;
    return file != nullptr;
  }
  // Flushes the data to disk and renames it over the target; on any failure
  // the temporary is removed and the target stays as it was.
  bool Commit(const char* target, bool written) {
    // The caller clears errno before writing, so a failed write that left errno at 0 is recorded
    // as EIO.
    if (!written && error == 0) error = errno ? errno : EIO;
    // Each step runs only while no error has been recorded, so the first error is the one kept and
    // reported.
    if (error == 0) error = FlushToDisk(file);
    if (std::fclose(file) != 0 && error == 0) error = errno;
    file = nullptr;
    if (error == 0) error = RenameFile(temporary, target);
    if (error != 0) RemoveFile(temporary);
    return error == 0;
  }
  void Abandon() {
    if (file) std::fclose(file);
    file = nullptr;
    RemoveFile(temporary);
  }
};

// Writes `marks` and logs each, a mark this list added as new.
bool WriteMarks(FILE* file, FILE* log, const std::vector<ScriptMark>& marks, const std::vector<bool>& added) {
  // Writing stops at the first failed record, but every mark is still logged.
  bool ok = true;
  for (size_t i = 0; i < marks.size(); ++i) {
    const ScriptMark& m = marks[i];
    ok = ok && WriteRecord(file, m.position, m.action, m.fft);
    if (added[i])
      LogNew(log, m.position, m.action, m.fft);
    else
      LogOld(log, m.position, m.action, m.fft);
  }
  return ok;
}
}  // namespace

// What a save writes: without a loaded file, the table in index order;
// after a LoadFile, the file as it is now merged with this list's changes
// since (marks at position 0 are free slots and are not written). False
// with the reason when the file cannot be read whole or the merge does not
// fit a table.
bool ScriptMarkList::MarksToWrite(const char* path, std::vector<ScriptMark>& marks, std::vector<bool>& added,
                                  char* reason, size_t reasonBytes) const {
  if (!loaded) {
    marks.clear();
    for (int i = 0; i < cursor; ++i) marks.push_back({positions[i], actions[i], fftRecords[i]});
    added.assign(marks.size(), false);
    return true;
  }
  std::vector<ScriptMark> theirs;
  FileRefusal refusal;
  // A missing file is read as no marks; any other refusal stops the save before the file is
  // touched.
  if (!ReadMarksFile(path, theirs, refusal) && !refusal.missing) {
    std::snprintf(reason, reasonBytes, "%s: %s; the file is kept as it was", path, refusal.text);
    return false;
  }
  // Sorted the same stable way LoadFile sorts, so the merge gets the file in position order.
  std::stable_sort(theirs.begin(), theirs.end(),
                   [](const ScriptMark& a, const ScriptMark& b) { return a.position < b.position; });
  std::vector<ScriptMark> mine;
  CollectMarks(mine);
  std::vector<bool> mergedAdded;
  const std::vector<ScriptMark> merged = MergeMarks(fileBase, mine, theirs, &mergedAdded);
  marks.clear();
  added.clear();
  for (size_t i = 0; i < merged.size(); ++i) {
    // The capacity check below counts only the marks left after position 0 is filtered out.
    if (merged[i].position == 0) continue;
    marks.push_back(merged[i]);
    added.push_back(mergedAdded[i]);
  }
  if (marks.size() > static_cast<size_t>(kMarkCapacity)) {
    std::snprintf(reason, reasonBytes,
                  "%s: with the marks saved there meanwhile the file would hold %zu marks, more than 4096; "
                  "the file is kept as it was",
                  path, marks.size());
    return false;
  }
  return true;
}

bool ScriptMarkList::SaveFile(const char* path) {
  // A save lock turns saving into a no-op that reports success.
  if (saveLocked) return true;
  char resolved[kPathCapacity];
  if (ResolveFileNameCase(path, resolved, sizeof resolved)) path = resolved;
  char reason[sizeof saveRefusal + 200];
  bool saved = false;
  if (saveRefusal[0]) {
    std::snprintf(reason, sizeof reason, "%s; the file is kept as it was", saveRefusal);
  } else {
    const std::string lockPath = MarksLockPath(path);
    const FileLock lock(lockPath.c_str());  // another instance's save waits until this one is done
    std::vector<ScriptMark> marks;
    std::vector<bool> added;
    if (!lock.Held()) {
      std::snprintf(reason, sizeof reason, "%s: its lock %s cannot be taken: %s; the file is kept as it was", path,
                    lockPath.c_str(), std::strerror(lock.Error()));
    } else if (MarksToWrite(path, marks, added, reason, sizeof reason)) {
      SavingFile data;
      SavingFile log;
      if (data.Open(path, "wb")) {
        const bool logOpen = log.Open(kMarksLogFile, "w");
        // Cleared so that Commit can tell whether a failed write set errno.
        errno = 0;
        const bool written = WriteMarks(data.file, logOpen ? log.file : nullptr, marks, added);
        saved = data.Commit(path, written);
        // The log is committed only after the data has been renamed into place; a log failure does
        // not fail the save.
        if (saved && logOpen && !log.Commit(kMarksLogFile, true))
          std::fprintf(stderr, "vesk: action marks: %s cannot be written: %s; the previous log is kept\n",
                       kMarksLogFile, std::strerror(log.error));
        if (!saved && logOpen) log.Abandon();
      }
      // Set on every path through here, but read only when the save failed.
      std::snprintf(reason, sizeof reason, "%s: %s", path, std::strerror(data.error));
    }
  }
  if (saved) {
    keepRecorded = false;
    // What this list has is on disk now: later changes are measured from it.
    if (loaded) CollectMarks(fileBase);
    return true;
  }
  // Recorded marks are kept through the next ClearMarks or LoadFile only if a file was loaded and
  // something was recorded.
  keepRecorded = loaded && newCount > 0;
  char text[sizeof reason + 120];
  std::snprintf(text, sizeof text, "ScriptMarks Can't be saved\n%s%s", reason,
                keepRecorded ? "\nThe marks recorded since are kept until a save succeeds." : "");
  Notify("FATAL Demoengine ERROR", text, NotifyKind::Information);
  return false;
}
