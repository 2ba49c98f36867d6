/*
 * Builds V2D containers in memory with V2DWriter, saves them to temporary files and runs vesk-tool
 * v2d-info on them. The exit status and the report's summary and per-record lines are checked for
 * a good file, a damaged one and a missing path.
 */
#include <gtest/gtest.h>

#include "support/RunProgram.h"
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "textures/PictureFixtures.h"
#include "tools/authoring/V2DWriter.h"

namespace {
struct ToolRun {
  int status;
  std::string out;
};

ToolRun V2dInfo(const std::string& path) {
  // stderr is dropped, so out holds only the report.
  const std::string command = BuiltProgram("vesk-tool") + " v2d-info " + ShellQuote(path) + " 2>/dev/null";
  const ProgramRun run = RunShellCommand(command);
  return {run.status, run.output};
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The output line that holds part.
std::string LineWith(const std::string& text, const std::string& part) {
  const size_t at = text.find(part);
  if (at == std::string::npos) return "";
  // With no newline before the match, rfind returns npos and adding 1 wraps to 0, the start of the
  // text; with none after it, substr runs to the end.
  const size_t start = text.rfind('\n', at) + 1;
  return text.substr(start, text.find('\n', at) - start);
}
}  // namespace

TEST(V2dInfo, DescribesEveryRecordOfAGoodFile) {
  V2DWriter writer;
  writer.Add("loading", 0, SolidJpeg(256, 64, 1, 2, 3));
  writer.Add("glow", 4, SolidJpeg(3, 2, 1, 2, 3));
  TempFile file(writer.Bytes());
  const ToolRun run = V2dInfo(file.path());
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_TRUE(Has(run.out, "2 picture records")) << run.out;
  EXPECT_TRUE(Has(run.out, "\"loading\"")) << run.out;
  EXPECT_TRUE(Has(run.out, "256 x 64")) << run.out;
  EXPECT_TRUE(Has(run.out, "3 x 2")) << run.out;
  EXPECT_TRUE(Has(run.out, "0 problems found")) << run.out;
}

TEST(V2dInfo, NamesTheFaultsOfABrokenFile) {
  std::vector<uint8_t> damaged = SolidJpeg(8, 8, 1, 2, 3);
  // Half a JPEG, so decoding this record must fail.
  damaged.resize(damaged.size() / 2);
  V2DWriter writer;
  // Slot 12 is one the report must call outside the range.
  writer.Add("stray", 12, SolidJpeg(2, 2, 1, 2, 3));
  writer.Add("cut", 1, damaged);
  std::vector<uint8_t> bytes = writer.Bytes();
  bytes[29] = 3;  // claims a third record
  TempFile file(bytes);
  const ToolRun run = V2dInfo(file.path());
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(Has(run.out, "slot 12 is outside")) << run.out;
  EXPECT_TRUE(Has(LineWith(run.out, "\"cut\""), "JPEG")) << run.out;  // the decoder's message
  EXPECT_TRUE(Has(run.out, "record 3 of 3 refused: the file ends before this record")) << run.out;
  // The stray slot, the cut JPEG and the missing third record.
  EXPECT_TRUE(Has(run.out, "3 problems found")) << run.out;
}

TEST(V2dInfo, MissingFileFails) {
  EXPECT_EQ(V2dInfo("/nonexistent/vesk/none.v2d").status, 1);
}
