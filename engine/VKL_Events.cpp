#include "engine/VKL_Events.h"

#include <cstdio>
#include <cstring>

#include "engine/VKL_ByteReader.h"
#include "platform/VKL_FileCase.h"
#include "platform/VKL_Notify.h"

namespace {
void PutU32(uint8_t* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(v >> (8 * i));
}

void ClearFft(FftRecord& fft) {
  fft.hasFftData = 0;
  fft.fftData[0] = -1.0f;
}

constexpr size_t kPathCapacity = 1024;

bool ValidAction(int action) { return action >= 0 && action < kMarkCapacity; }
}  // namespace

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

bool ReadMarkRecord(ByteReader& reader, ScriptMark& mark) {
  if (reader.Remaining() < static_cast<long>(kMarkHeaderBytes)) return false;
  mark.position = reader.U32();
  mark.action = reader.I32();
  mark.fft.hasFftData = reader.U8();
  if (!mark.fft.hasFftData) {
    mark.fft.fftData[0] = -1.0f;
    return true;
  }
  if (reader.Remaining() < static_cast<long>(kMarkFftBytes)) return false;
  for (float& v : mark.fft.fftData) v = reader.F32();
  return !reader.Failed();
}

ScriptMarkList::ScriptMarkList() { ClearMarks(); }

ScriptMarkList::~ScriptMarkList() = default;

void ScriptMarkList::ClearMarks() {
  for (int i = 0; i < kMarkCapacity; ++i) {
    positions[i] = newPositions[i] = 0;
    actions[i] = newActions[i] = -1;
    pending[i] = false;
    ClearFft(fftRecords[i]);
    ClearFft(newFftRecords[i]);
  }
  cursor = newCount = loadedCount = 0;
  saveLocked = seekDone = loaded = false;
  refusalsSaid = 0;
}

void ScriptMarkList::SayRefused(Refusal kind, const char* what) {
  if (refusalsSaid & kind) return;
  refusalsSaid |= kind;
  std::fprintf(stderr, "vesk: action marks: %s\n", what);
}

void ScriptMarkList::LoadFile(const char* path) {
  char resolved[kPathCapacity];
  if (ResolveFileNameCase(path, resolved, sizeof resolved)) path = resolved;
  FILE* file = std::fopen(path, "rb");
  if (!file) file = std::fopen(path, "wb+");
  int count = 0;
  if (file) {
    refusalsSaid = 0;
    ByteReader reader(file);
    ScriptMark mark;
    while (ReadMarkRecord(reader, mark)) {
      if (count == kMarkCapacity) {
        SayRefused(kFileTooLong, "more than 4096 marks in the file; the rest are ignored");
        break;
      }
      if (!ValidAction(mark.action)) {
        SayRefused(kBadLoadedAction, "a mark with an action number outside 0-4095 is ignored");
        continue;
      }
      positions[count] = mark.position;
      actions[count] = mark.action;
      fftRecords[count] = mark.fft;
      ++count;
    }
    std::fclose(file);
  }
  loadedCount = count;
  cursor = 0;
  loaded = true;
  newCount = 0;
  for (FftRecord& fft : newFftRecords) fft.fftData[0] = -1.0f;
}

bool ScriptMarkList::FireNext(uint32_t position) {
  if (cursor >= loadedCount || position <= positions[cursor]) return false;
  pending[actions[cursor]] = true;
  ++cursor;
  return true;
}

bool ScriptMarkList::TakePending(int action) {
  if (!ValidAction(action) || !pending[action]) return false;
  pending[action] = false;
  return true;
}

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
  if (count > 0 && position <= table[count]) return;
  table[count] = position;
  tableActions[count] = action;
  ++count;
}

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
        pending[actions[cursor]] = true;
        ++cursor;
      }
    }
    if (!seekDone) cursor = loadedCount - 1;
  } else {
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
  return std::fwrite(record, 1, size, file) == size;
}

void LogOld(FILE* log, uint32_t position, int32_t action, const FftRecord& fft) {
  if (!log) return;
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
}  // namespace

bool ScriptMarkList::WriteMarks(FILE* file, FILE* log) const {
  bool ok = true;
  if (!loaded) {
    for (int i = 0; i < cursor; ++i) {
      ok = ok && WriteRecord(file, positions[i], actions[i], fftRecords[i]);
      LogOld(log, positions[i], actions[i], fftRecords[i]);
    }
    return ok;
  }
  // Merge by position; on equal positions the loaded mark goes first. Marks
  // at position 0 are free slots and are not written.
  int i = 0, j = 0;
  while (i < loadedCount || j < newCount) {
    if (i < loadedCount && (j >= newCount || positions[i] <= newPositions[j])) {
      if (positions[i] != 0) {
        ok = ok && WriteRecord(file, positions[i], actions[i], fftRecords[i]);
        LogOld(log, positions[i], actions[i], fftRecords[i]);
      }
      ++i;
    } else {
      if (newPositions[j] != 0) {
        ok = ok && WriteRecord(file, newPositions[j], newActions[j], newFftRecords[j]);
        LogNew(log, newPositions[j], newActions[j], newFftRecords[j]);
      }
      ++j;
    }
  }
  return ok;
}

void ScriptMarkList::SaveFile(const char* path) {
  if (saveLocked) return;
  char resolved[kPathCapacity];
  if (ResolveFileNameCase(path, resolved, sizeof resolved)) path = resolved;
  // Written beside the file, then renamed over it: a failed save keeps the old file.
  char temporary[kPathCapacity + 8];
  const int length = std::snprintf(temporary, sizeof temporary, "%s.saving", path);
  FILE* file = length > 0 && length < static_cast<int>(sizeof temporary) ? std::fopen(temporary, "wb") : nullptr;
  bool ok = file != nullptr;
  if (ok) {
    FILE* log = std::fopen(kMarksLogFile, "w");
    ok = WriteMarks(file, log);
    if (log) std::fclose(log);
    ok = (std::fclose(file) == 0) && ok;
    ok = ok && std::rename(temporary, path) == 0;
    if (!ok) std::remove(temporary);
  }
  if (!ok) Notify("FATAL Demoengine ERROR", "ScriptMarks Can't be saved", NotifyKind::Information);
}
