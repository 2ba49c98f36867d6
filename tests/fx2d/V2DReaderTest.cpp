/*
 * Checks the reader of the V2D picture container. Files built with V2DWriter are read back one
 * record at a time, and each record's JPEG is probed and decoded through TextureLoader. Damaged
 * slots, sizes, counts and headers stop the reading with a problem text that names the file, while
 * the records before the damage are still handed out. NextRecord takes the slot count, and a slot
 * count of 0 turns the slot check off.
 */
#include <gtest/gtest.h>

#include <string>

#include "fx2d/VKL_V2DReader.h"
#include "textures/PictureFixtures.h"
#include "textures/VKL_TextureLoader.h"
#include "tools/authoring/V2DWriter.h"

namespace {
// Writes value little-endian over the four bytes starting at at; for example, -5 becomes FB FF FF
// FF.
void PutI32(std::vector<uint8_t>& bytes, size_t at, int32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
}

// Reads every record the reader hands out; returns their slots.
std::vector<int> ReadSlots(V2DReader& v2d, int slotCount) {
  std::vector<int> slots;
  V2DRecord record;
  while (v2d.NextRecord(&record, slotCount)) slots.push_back(record.slot);
  return slots;
}
}  // namespace

TEST(V2DReader, HandsOutEveryRecordWithItsPicture) {
  V2DWriter writer;
  writer.Add("first", 0, SolidJpeg(4, 2, 250, 0, 0));
  writer.Add("second", 7, SolidJpeg(2, 6, 0, 0, 250));
  TempFile file(writer.Bytes());

  V2DReader v2d(file.path());
  ASSERT_TRUE(v2d.IsOpen());
  EXPECT_EQ(v2d.Count(), 2);
  const struct {
    const char* name;
    int slot, width, height;
    uint8_t red, blue;
  } expected[] = {{"first", 0, 4, 2, 250, 0}, {"second", 7, 2, 6, 0, 250}};
  for (const auto& e : expected) {
    V2DRecord record;
    ASSERT_TRUE(v2d.NextRecord(&record, 10)) << v2d.Problem();
    EXPECT_STREQ(record.name, e.name);
    EXPECT_EQ(record.slot, e.slot);
    TextureLoader loader;
    // Probing first gives the size for the pixel buffer; the decode then reads from a second
    // stream of the same record.
    loader.ProbeStream(v2d.PictureStream(record));
    ASSERT_EQ(loader.Width(), e.width);
    ASSERT_EQ(loader.Height(), e.height);
    std::vector<uint8_t> pixels(loader.PictureBytes());
    EXPECT_TRUE(loader.DecodeStream(v2d.PictureStream(record), pixels.data(), pixels.size()));
    EXPECT_NEAR(pixels[0], e.red, 8);
    EXPECT_NEAR(pixels[2], e.blue, 8);
  }
  V2DRecord record;
  EXPECT_FALSE(v2d.NextRecord(&record, 10));
  // Running out of records after the last one is not a problem, unlike the refusals in the next
  // test.
  EXPECT_STREQ(v2d.Problem(), "");
}

TEST(V2DReader, RefusesUntrustworthyRecordsAndKeepsTheOnesBefore) {
  V2DWriter writer;
  writer.Add("good", 1, SolidJpeg(2, 2, 9, 9, 9));
  writer.Add("bad", 12, SolidJpeg(2, 2, 9, 9, 9));
  writer.Add("after", 2, SolidJpeg(2, 2, 9, 9, 9));
  const std::vector<uint8_t> plain = writer.Bytes();
  // The second record's size field, which the negative-size and past-the-end cases overwrite.
  const size_t secondSize = writer.SizeFieldOffset(1);

  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    int slotCount;
    std::vector<int> slots;
    const char* problem;
  };
  std::vector<Case> cases = {
      {"slot out of range", plain, 10, {1}, "record 2 (\"bad\") of 3 refused: slot 12 is outside 0 to 9"},
      {"slot unchecked", plain, 0, {1, 12, 2}, ""},
      {"negative size", plain, 0, {1}, "record 2 (\"bad\") of 3 refused: its JPEG size is negative"},
      {"size past the end", plain, 0, {1}, "record 2 (\"bad\") of 3 refused: its JPEG size runs past the end"},
      {"count too large", plain, 0, {1, 12, 2}, "record 4 of 9 refused: the file ends before this record"},
      {"header cut", std::vector<uint8_t>(plain.begin(), plain.begin() + 20), 0, {}, "shorter than its 30-byte"},
  };
  PutI32(cases[2].bytes, secondSize, -5);
  // A size equal to the whole file length can never fit after the second record's header.
  PutI32(cases[3].bytes, secondSize, static_cast<int32_t>(plain.size()));
  // Writing 9 at byte 29 of the 30-byte header makes the file claim 9 records, so the reader finds
  // the file's end after the third record.
  cases[4].bytes[29] = 9;

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFile file(c.bytes);
    V2DReader v2d(file.path());
    EXPECT_EQ(ReadSlots(v2d, c.slotCount), c.slots);
    const std::string problem = v2d.Problem();
    // An empty expected problem means the reader must report none.
    if (c.problem[0]) {
      EXPECT_NE(problem.find(file.path()), std::string::npos) << problem;
      EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
    } else {
      EXPECT_EQ(problem, "");
    }
  }
}

TEST(V2DReader, MissingFileIsNotOpen) {
  V2DReader v2d("/nonexistent/vesk/pictures.v2d");
  EXPECT_FALSE(v2d.IsOpen());
  V2DRecord record;
  EXPECT_FALSE(v2d.NextRecord(&record, 10));
}
