#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class ByteReader;

// The action marks file. The show was authored on a case-insensitive file
// system where "escena/Actions.bin" is the same file; loading and saving find
// an existing file whatever the letter case of the name they are given.
constexpr const char* kMarksFile = "escena/actions.bin";
constexpr const char* kMarksLogFile = "EVENTS_save.log";

constexpr int kMarkCapacity = 4096;  // per table; also the range of action numbers
constexpr int kFftValues = 512;
constexpr size_t kMarkHeaderBytes = 9;  // position, action, fft flag
constexpr size_t kMarkFftBytes = kFftValues * 4;
constexpr size_t kMarkMaxBytes = kMarkHeaderBytes + kMarkFftBytes;
// A marks file larger than a full table of the longest records is refused.
constexpr long long kMaxMarksFileBytes = static_cast<long long>(kMarkCapacity) * kMarkMaxBytes;

// The block of values a mark may carry. Absent: hasFftData 0, first value -1.
struct FftRecord {
  uint8_t hasFftData;
  float fftData[kFftValues];
};

// One action mark: fire `action` once the music has played past `position` bytes.
struct ScriptMark {
  uint32_t position;
  int32_t action;
  FftRecord fft;
};

// Encodes one file record (9 bytes, or 2057 with the fft block) into `out`,
// which holds at least kMarkMaxBytes; returns the record's size.
size_t EncodeMarkRecord(uint32_t position, int32_t action, const FftRecord& fft, uint8_t* out);

// Reads one whole record. False, with `mark` unspecified, when the file ends
// before the record does.
bool ReadMarkRecord(ByteReader& reader, ScriptMark& mark);

// The show's timeline: marks loaded from the actions file, replayed against
// the music position through one pending flag per action number, and marks
// recorded live, merged into the file by position on save.
class ScriptMarkList {
 public:
  ScriptMarkList();
  virtual ~ScriptMarkList();

  // Empties both tables; after a failed save the recorded marks stay until
  // a save succeeds.
  void ClearMarks();
  // Reads every whole record of the file (creating it empty when missing),
  // ordered by position (stable). A mark whose action lies outside 0-4095
  // is kept, so a save writes it back, but never performed. A file that is
  // not a regular file or is larger than kMaxMarksFileBytes is refused, and
  // so is a save over it, or over a file with more than 4096 marks: a save
  // must not drop what the file holds.
  void LoadFile(const char* path);
  // Writes the marks beside the file, flushes them to disk and renames over
  // it, so a failed save leaves the previous file as it was and removes its
  // temporary; logs every mark to EVENTS_save.log, replaced the same way.
  // After a LoadFile the marks written are the file as it is at that moment
  // merged with what this list changed since it last read or wrote the
  // file (MergeMarks), so marks another instance saved meanwhile stay; the
  // file's lock (MarksLockPath) is held from the read to the rename, so two
  // saves never interleave. False, with a notice naming the path and the
  // reason, when it failed.
  bool SaveFile(const char* path);
  // Fires the next loaded mark the music has passed; a mark whose action is
  // out of range is passed over without making anything pending.
  bool FireNext(uint32_t position);
  bool TakePending(int action);
  // Records a mark in position order (after marks of the same position), so
  // marks recorded after seeking back are saved and replayed in order.
  void RecordMark(uint32_t position, int action);
  void SeekTo(uint32_t position);
  // Every mark of both tables in position order (a recorded mark after the
  // loaded ones of the same position); free slots are left out.
  void CollectMarks(std::vector<ScriptMark>& out) const;
  // Makes `marks` (in position order, at most kMarkCapacity) the loaded
  // table, as if read from the file, with nothing recorded and nothing
  // pending; the replay goes on with the first mark the music at `resumeAt`
  // has not passed yet. The author's console edits the timeline with it.
  void ReplaceMarks(const std::vector<ScriptMark>& marks, uint32_t resumeAt);
  // Takes the marks file as another instance left it (`fileMarks`, read
  // whole, in position order) without losing what this list changed since
  // it last read or wrote the file: the timeline becomes their merge
  // (MergeMarks), replayed from `resumeAt` as ReplaceMarks does.
  void MergeFileMarks(const std::vector<ScriptMark>& fileMarks, uint32_t resumeAt);
  // The timeline as it was when this list last read the file or wrote it:
  // what its unsaved changes are measured against.
  const std::vector<ScriptMark>& FileBase() const { return fileBase; }

  void SetSaveLocked(bool locked) { saveLocked = locked; }
  // Puts back a save lock, a refusal to save (LoadRefusal) and the file base
  // (FileBase) that another list had: a show built again keeps them.
  void RestoreFileState(bool locked, const char* refusal, const std::vector<ScriptMark>& base);
  bool SaveLocked() const { return saveLocked; }
  // Why the file last loaded was refused (empty: it was read).
  const char* LoadRefusal() const { return saveRefusal; }
  int Cursor() const { return cursor; }
  int LoadedCount() const { return loadedCount; }
  int NewCount() const { return newCount; }
  bool Loaded() const { return loaded; }
  uint32_t PositionAt(int index) const { return positions[index]; }
  int ActionAt(int index) const { return actions[index]; }
  const FftRecord& FftAt(int index) const { return fftRecords[index]; }

 private:
  bool MarksToWrite(const char* path, std::vector<ScriptMark>& marks, std::vector<bool>& added, char* reason,
                    size_t reasonBytes) const;
  void SortLoadedMarks();
  void MakePending(int index);
  enum Refusal : uint8_t { kBadLoadedAction = 1, kFileTooLong = 2, kBadRecordedAction = 4, kRecordingFull = 8 };
  void SayRefused(Refusal kind, const char* what);

  int32_t cursor;
  uint32_t positions[kMarkCapacity];
  int32_t actions[kMarkCapacity];
  bool pending[kMarkCapacity];
  FftRecord fftRecords[kMarkCapacity];
  int32_t loadedCount;
  uint32_t newPositions[kMarkCapacity];
  int32_t newActions[kMarkCapacity];
  FftRecord newFftRecords[kMarkCapacity];
  int32_t newCount;
  bool saveLocked;
  bool seekDone;
  bool loaded;
  uint8_t refusalsSaid;  // each refusal is said once until the next ClearMarks or LoadFile
  // Why the file last loaded must not be saved over (empty: it may be).
  char saveRefusal[1200];
  bool keepRecorded;  // the last save failed: the recorded marks are not on disk
  std::vector<ScriptMark> fileBase;  // see FileBase
};

// The lock file that saves of the marks file at `path` take: beside it,
// named after it in lower case, since the show's file system may not tell
// letter cases apart ("escena/actions.bin.lock").
std::string MarksLockPath(const char* path);
