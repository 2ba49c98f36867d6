/*
 * Walks a V2D container record by record: the constructor reads the count from the header,
 * NextRecord reads and checks each record and jumps past its JPEG and separator byte, and
 * PictureStream hands the decoder the open file at a record's JPEG. A refusal is kept in problem,
 * which ends the walk, and the Report methods turn stored text into notices.
 */
#include "fx2d/VKL_V2DReader.h"

#include "platform/VKL_Notify.h"

V2DReader::V2DReader(const char* filePath)
    : path(filePath), file(OpenRegularFile(filePath, kMaxFileBytes, &refusal)), reader(file) {
  if (!file) return;
  // Seeking to 28 and reading two bytes ends at offset 30, which is kFirstRecord, where the first
  // record begins.
  reader.Seek(28);
  reader.U8();  // reserved
  count = reader.U8();
  // A short header leaves count at 0 and problem set; either one makes NextRecord return false at
  // once.
  if (reader.Failed()) {
    count = 0;
    std::snprintf(problem, sizeof problem, "%s: the file is shorter than its 30-byte header.", path);
  }
}

V2DReader::~V2DReader() {
  if (file) std::fclose(file);
}

bool V2DReader::NextRecord(V2DRecord* record, int slotCount) {
  if (!file || problem[0] || nextIndex >= count) return false;
  record->index = nextIndex;
  record->name[0] = '\0';
  // The decoder moved the stream on its own; go to where this record starts.
  if (!reader.Seek(nextRecordStart)) return Refuse(nextIndex, nullptr, "the file ends before this record");
  const uint8_t nameLength = reader.U8();
  reader.Bytes(record->name, nameLength);
  // nameLength is at most 255, so the terminator always fits the 256-byte name.
  record->name[nameLength] = '\0';
  record->slot = reader.U8();
  record->jpegSize = reader.I32();
  record->jpegStart = reader.Position();
  if (reader.Failed()) return Refuse(nextIndex, nullptr, "the file ends before this record");
  if (slotCount > 0 && record->slot >= slotCount) {
    char text[64];
    std::snprintf(text, sizeof text, "slot %d is outside 0 to %d", record->slot, slotCount - 1);
    return Refuse(nextIndex, record->name, text);
  }
  if (record->jpegSize < 0) return Refuse(nextIndex, record->name, "its JPEG size is negative");
  if (record->jpegSize > reader.Remaining())
    return Refuse(nextIndex, record->name, "its JPEG size runs past the end of the file");
  // A JPEG starting at 40 with size 1000 puts the next record at 1041.
  nextRecordStart = record->jpegStart + record->jpegSize + 1;  // one separator byte follows
  ++nextIndex;
  return true;
}

FILE* V2DReader::PictureStream(const V2DRecord& record) {
  reader.Seek(record.jpegStart);
  return file;
}

bool V2DReader::Refuse(int index, const char* name, const char* text) {
  // Records are numbered from 1 in the notice, and Refuse always returns false so that callers can
  // return its result directly.
  if (name)
    std::snprintf(problem, sizeof problem, "%s: record %d (\"%s\") of %d refused: %s.", path, index + 1, name, count,
                  text);
  else
    std::snprintf(problem, sizeof problem, "%s: record %d of %d refused: %s.", path, index + 1, count, text);
  return false;
}

void V2DReader::ReportNotOpened(const char* caption, const char* text) const {
  NotifyFileProblem(caption, text, path, refusal.text, NotifyKind::Information);
}

void V2DReader::ReportPicture(const V2DRecord& record, const char* why) const {
  char text[768];
  std::snprintf(text, sizeof text, "%s: record %d (\"%s\") of %d refused: %s.", path, record.index + 1, record.name,
                count, why);
  Notify("V2D Loading ERROR", text, NotifyKind::Information);
}

void V2DReader::ReportProblem() const {
  if (problem[0]) Notify("V2D Loading ERROR", problem, NotifyKind::Information);
}
