/*
 * Checks a byte reader over a temporary file: values come out little-endian, a read past the end
 * fails, returns zero and leaves the reader failed, and skips and seeks beyond the end are
 * refused.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/VKL_ByteReader.h"

namespace {
// Writes the bytes to an anonymous temporary file and rewinds it so the reader starts at the first
// byte; the caller closes it.
FILE* MemoryFile(const void* data, size_t size) {
  FILE* f = std::tmpfile();
  std::fwrite(data, 1, size, f);
  std::rewind(f);
  return f;
}
}  // namespace

TEST(ByteReader, ReadsLittleEndianValues) {
  const unsigned char data[] = {0x01, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0x00, 0x00, 0x80, 0x3f, 0xff};
  FILE* f = MemoryFile(data, sizeof data);
  ByteReader r(f);
  EXPECT_EQ(r.U8(), 1);
  EXPECT_EQ(r.U16(), 0x1234);
  EXPECT_EQ(r.U32(), 0x12345678u);
  EXPECT_EQ(r.F32(), 1.0f);
  EXPECT_EQ(r.I8(), -1);
  EXPECT_FALSE(r.Failed());
  EXPECT_EQ(r.Remaining(), 0);
  std::fclose(f);
}

TEST(ByteReader, ReadPastTheEndYieldsZeroAndStaysFailed) {
  const unsigned char data[] = {1, 2, 3};
  FILE* f = MemoryFile(data, sizeof data);
  ByteReader r(f);
  EXPECT_EQ(r.U32(), 0u);
  EXPECT_TRUE(r.Failed());
  EXPECT_EQ(r.U8(), 0);  // sticky: no partial reads after a failure
  char big[8];
  EXPECT_FALSE(r.Bytes(big, -1));
  EXPECT_FALSE(r.Skip(1000));
  std::fclose(f);
}

TEST(ByteReader, SkipAndSeekStayInsideTheFile) {
  const unsigned char data[] = {9, 8, 7, 6};
  FILE* f = MemoryFile(data, sizeof data);
  ByteReader r(f);
  EXPECT_TRUE(r.Skip(2));
  EXPECT_EQ(r.U8(), 7);
  EXPECT_TRUE(r.Seek(0));
  EXPECT_EQ(r.U8(), 9);
  // The file is four bytes long, so offset 5 lies beyond it and also marks the reader failed.
  EXPECT_FALSE(r.Seek(5));
  EXPECT_TRUE(r.Failed());
  std::fclose(f);
}
