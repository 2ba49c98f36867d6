#pragma once
#include <cstdint>
#include <cstdio>

// The one reader of the engine's little-endian binary files (V3D, V2D,
// action marks). It reads from a stdio stream it does not own, knows the
// file's size, and never reads past the end: a read that would run past it
// yields zeros and sets the sticky Failed() flag, so a loader can check once
// after a block of reads. Remaining() lets a loader refuse a count before it
// allocates for it.
class ByteReader {
 public:
  explicit ByteReader(FILE* file);
  virtual ~ByteReader();

  uint8_t U8();
  int8_t I8();
  uint16_t U16();
  int32_t I32();
  uint32_t U32();
  float F32();
  bool Bytes(void* out, int64_t count);  // false (and Failed) when fewer remain
  bool Skip(int64_t count);
  bool Seek(int64_t position);           // absolute; false past the end

  int64_t Position() const { return position; }
  int64_t Size() const { return size; }
  int64_t Remaining() const { return size - position; }
  bool Failed() const { return failed; }
  FILE* File() const { return file; }
  // Re-reads the stream position after someone else (the JPEG decoder)
  // read from the same stream.
  void Resync();

 private:
  FILE* file;
  int64_t size = 0;
  int64_t position = 0;
  bool failed = false;
};
