#pragma once
#include <cstdint>
#include <cstdio>

#include "engine/VKL_ByteReader.h"
#include "platform/VKL_RegularFile.h"

// One picture record of a V2D container.
struct V2DRecord {
  int index = 0;          // 0 for the first record of the file
  char name[256] = {};    // zero-terminated
  int slot = 0;           // what it means is up to the reader's owner
  int32_t jpegSize = 0;
  int64_t jpegStart = 0;  // file position of the JPEG stream
};

// Reads a V2D container: a 28-byte header, a reserved byte, a count byte,
// then `count` records (name length, name, slot byte, 32-bit JPEG size, the
// JPEG stream, one separator byte). Every owner of V2D pictures (layers,
// flashes, lens flares, particles) walks the records with NextRecord and
// decodes each picture from PictureStream.
//
// Records that cannot be trusted are refused: a slot outside the owner's
// range, a JPEG size that is negative or runs past the end of the file, a
// count larger than the records the file holds. Reading stops at the first
// refused record and Problem() names the file and the record; the records
// before it were handed out as usual.
class V2DReader {
 public:
  // Opens the file (a regular file of at most kMaxFileBytes); path must
  // outlive the reader.
  explicit V2DReader(const char* path);
  virtual ~V2DReader();
  V2DReader(const V2DReader&) = delete;
  V2DReader& operator=(const V2DReader&) = delete;

  bool IsOpen() const { return file != nullptr; }
  // The notice of a file that could not be opened: the box shows `text`,
  // the stderr line names the file and why.
  void ReportNotOpened(const char* caption, const char* text) const;
  const char* OpenFailure() const { return refusal.text; }
  int Count() const { return count; }

  // Reads the next record's fields. slotCount limits the slot to
  // 0..slotCount-1; 0 leaves it unchecked. False at the end of the records
  // or at a refused record.
  bool NextRecord(V2DRecord* record, int slotCount);
  // The file positioned at the record's JPEG stream, for the decoder.
  FILE* PictureStream(const V2DRecord& record);

  // Why reading stopped early; empty when it did not.
  const char* Problem() const { return problem; }
  // Shows Problem() as a notice, if there is one.
  void ReportProblem() const;
  // Shows one notice naming the file and the record whose picture its
  // owner refused (see CheckPicture); reading goes on with the next record.
  void ReportPicture(const V2DRecord& record, const char* why) const;

  static const int64_t kFirstRecord = 30;
  static const long long kMaxFileBytes = 256ll << 20;

 private:
  bool Refuse(int index, const char* name, const char* text);

  const char* path;
  FileRefusal refusal;  // before file: filled while file is opened
  FILE* file;
  ByteReader reader;
  int count = 0;
  int nextIndex = 0;
  int64_t nextRecordStart = kFirstRecord;
  char problem[512] = {};
};
