/*
 * Implements bounded little-endian reading over a stdio stream. The constructor measures the file
 * once. Each read checks its request against the remaining size before touching the stream. Any
 * failure sticks, so later reads return zeros.
 */
#include "engine/VKL_ByteReader.h"

#include <cstring>

#include "platform/VKL_FileOffset.h"

ByteReader::ByteReader(FILE* f) : file(f) {
  if (!file) {
    failed = true;
    return;
  }
  // The size comes from seeking to the end and back. If that seek fails, size stays 0, so a start
  // past 0 fails the reader and a start at 0 refuses every read.
  position = FileTell(file);
  if (FileSeek(file, 0, SEEK_END)) size = FileTell(file);
  FileSeek(file, position, SEEK_SET);
  if (position < 0 || size < position) {
    failed = true;
    position = size = 0;
  }
}

ByteReader::~ByteReader() = default;

bool ByteReader::Bytes(void* out, int64_t count) {
  if (count < 0 || failed || count > Remaining()) {
    failed = true;
    // The output is zeroed on refusal, so the typed readers below return 0 rather than stale
    // bytes.
    if (count > 0) std::memset(out, 0, static_cast<size_t>(count));
    return false;
  }
  if (std::fread(out, 1, static_cast<size_t>(count), file) != static_cast<size_t>(count)) {
    failed = true;
    std::memset(out, 0, static_cast<size_t>(count));
    return false;
  }
  position += count;
  return true;
}

bool ByteReader::Skip(int64_t count) {
  if (count < 0 || failed || count > Remaining()) {
    failed = true;
    return false;
  }
  return Seek(position + count);
}

bool ByteReader::Seek(int64_t target) {
  // Seeking to exactly `size` is allowed and leaves Remaining() at 0.
  if (failed || target < 0 || target > size || !FileSeek(file, target, SEEK_SET)) {
    failed = true;
    return false;
  }
  position = target;
  return true;
}

void ByteReader::Resync() {
  if (!file) return;
  const int64_t now = FileTell(file);
  if (now < 0 || now > size)
    failed = true;
  else
    position = now;
}

uint8_t ByteReader::U8() {
  uint8_t v = 0;
  Bytes(&v, 1);
  return v;
}

int8_t ByteReader::I8() { return static_cast<int8_t>(U8()); }

uint16_t ByteReader::U16() {
  uint8_t b[2];
  Bytes(b, 2);
  // Little-endian order: bytes 0x34 then 0x12 give 0x1234.
  return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

uint32_t ByteReader::U32() {
  uint8_t b[4];
  Bytes(b, 4);
  return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) | (static_cast<uint32_t>(b[2]) << 16) |
         (static_cast<uint32_t>(b[3]) << 24);
}

int32_t ByteReader::I32() { return static_cast<int32_t>(U32()); }

float ByteReader::F32() {
  const uint32_t bits = U32();
  float v;
  std::memcpy(&v, &bits, 4);
  return v;
}
