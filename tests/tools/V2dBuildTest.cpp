/*
 * Runs vesk-tool v2d-build on three small pictures for each kind of owner and checks that v2d-info
 * reads the containers back with the expected picture sizes. Refused inputs must leave an earlier
 * output file untouched, and containers for every owner must load in a show captured by the
 * player. Pictures come from WritePictures; commands run through the shell and their merged output
 * is searched for words.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "support/PngFile.h"
#include "support/ScratchDir.h"
#include "textures/PictureFixtures.h"
#include "tools/AuthorFiles.h"

namespace fs = std::filesystem;

namespace {

const uint8_t kRed[3] = {220, 30, 30}, kBlue[3] = {30, 30, 220};

// A 300 x 100 and a 128 x 128 PNG in two colours and a 64 x 64 solid green JPEG, the inputs every
// test builds from.
void WritePictures(const ScratchDir& dir) {
  WriteQuadrantPng(dir / "wide.png", 300, 100, kRed, kRed, kBlue, kBlue);
  WriteQuadrantPng(dir / "flare.png", 128, 128, kRed, kBlue, kBlue, kRed);
  const std::vector<uint8_t> jpeg = SolidJpeg(64, 64, 10, 200, 10);
  WriteTextFile(dir / "spark.jpg", std::string(jpeg.begin(), jpeg.end()));
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

TEST(V2dBuild, WritesWhatEachOwnerLoadsAndV2dInfoReadsItBack) {
  ScratchDir dir;
  WritePictures(dir);
  struct Case {
    std::string args;
    std::vector<std::string> sizes;  // as v2d-info lists them
  } cases[] = {
      {"wide.png spark.jpg --for layer", {"300 x 100", "64 x 64"}},
      {"wide.png", {"300 x 100"}},
      {"spark.jpg --for flash --quality 40", {"64 x 64"}},
      {"flare.png wide.png spark.jpg flare.png flare.png --for flare", {"128 x 128", "128 x 128", "128 x 128"}},
      {"spark.jpg wide.png --for particles", {"32 x 32", "32 x 10"}},
  };
  // Has matches any occurrence, so a repeated size such as 128 x 128 proves only that one record
  // has it. The particles sizes show pictures scaled down: 64 x 64 to 32 x 32 and 300 x 100 to 32
  // x 10.
  for (const Case& c : cases) {
    const std::string out = dir / "out.v2d";
    // Runs inside dir so the relative picture names and out.v2d resolve there; each case
    // overwrites the previous output.
    const ProgramRun build =
        RunShellCommand("cd " + dir.Path() + " && " + VESK_BINARY_DIR + "/vesk-tool v2d-build " + c.args + " -o out.v2d 2>&1");
    ASSERT_EQ(build.status, 0) << c.args << ": " << build.output;
    const ProgramRun info = VeskTool("v2d-info " + out);
    EXPECT_EQ(info.status, 0) << c.args << ": " << info.output;
    EXPECT_TRUE(Has(info.output, "0 problems found")) << info.output;
    for (const std::string& size : c.sizes) EXPECT_TRUE(Has(info.output, size)) << c.args << ": " << info.output;
  }
}

TEST(V2dBuild, RefusesWhatItsOwnerCannotTakeAndKeepsTheEarlierFile) {
  ScratchDir dir;
  WritePictures(dir);
  WriteTextFile(dir / "notes.txt", "not a picture");
  // Every case must leave these bytes in place, whatever it refuses.
  WriteTextFile(dir / "out.v2d", "earlier");
  // Refused before anything is read or allocated: opening the pipe must not
  // wait for a writer, and the forged headers' sizes are never allocated.
  fs::create_directory(dir / "folder.png");
  ASSERT_EQ(mkfifo((dir / "pipe.png").c_str(), 0600), 0);
  ASSERT_TRUE(WriteForgedPng(dir / "huge.png", 16384, 16384));
  ASSERT_TRUE(WriteForgedPng(dir / "short.png", 4096, 4096));
  const std::vector<uint8_t> shortJpeg = ForgedJpeg(4096, 4096);
  WriteTextFile(dir / "short.jpg", std::string(shortJpeg.begin(), shortJpeg.end()));
  // Absolute paths, since these runs do not change into dir.
  const std::string p = dir.Path() + "/";
  struct Case {
    std::string args;
    int status;
    std::string says;
  } cases[] = {
      {p + "flare.png --for flare", 2, "takes 5 pictures"},
      {p + "spark.jpg spark.jpg --for flash", 2, "takes 1 picture"},
      {p + "spark.jpg spark.jpg spark.jpg spark.jpg --for particles", 2, "takes 1 to 3 pictures"},
      {p + "wide.png --for fog", 2, "--for takes"},
      {p + "wide.png --quality 0", 2, "--quality takes"},
      {p + "wide.png", 2, "no output file"},
      {p + "notes.txt", 1, "notes.txt"},
      {p + "missing.png", 1, "missing.png"},
      {p + "folder.png", 1, "folder.png: is a folder, not a file"},
      {p + "pipe.png", 1, "pipe.png: is not a regular file"},
      {"/dev/zero", 1, "/dev/zero: is not a regular file"},
      {p + "huge.png", 1, "huge.png: the picture is 16384 x 16384 pixels; layer pictures may be at most 4096 x 4096"},
      {p + "huge.png --for particles", 1, "huge.png: the picture is 16384 x 16384 pixels"},
      {p + "short.png", 1, "short.png: the picture declares 4096 x 4096 pixels but its PNG file of"},
      {p + "short.jpg", 1, "short.jpg: the picture declares 4096 x 4096 pixels but its JPEG stream of"},
  };
  for (const Case& c : cases) {
    // Only the missing-output case drops -o; status 2 marks a command-line error, 1 a refused
    // picture.
    const std::string out = c.says == "no output file" ? "" : " -o " + dir / "out.v2d";
    const ProgramRun run = VeskTool("v2d-build " + c.args + out);
    EXPECT_EQ(run.status, c.status) << c.args << ": " << run.output;
    EXPECT_TRUE(Has(run.output, c.says)) << c.args << ": " << run.output;
    // Checked for command-line errors too, not only for refused pictures.
    EXPECT_EQ(FileBytes(dir / "out.v2d"), "earlier") << c.args;
  }
}

TEST(V2dBuild, ContainersForEveryOwnerLoadInTheShowWithoutANotice) {
  ScratchDir dir;
  WritePictures(dir);
  const std::string tool = std::string(VESK_BINARY_DIR) + "/vesk-tool ";
  // Order matters: make-show creates show/escena before the containers go into it, and the player
  // runs last with them in place.
  const std::string commands[] = {
      tool + "make-show show --seconds 4",
      tool + "v2d-build wide.png spark.jpg -o show/escena/load.v2d --for layer",
      tool + "v2d-build wide.png -o show/escena/gr2.v2d --for flash",
      tool + "v2d-build flare.png wide.png spark.jpg flare.png wide.png -o show/escena/Lens.v2d --for flare",
      tool + "v2d-build spark.jpg wide.png flare.png -o show/escena/part2.v2d --for particles",
      std::string(VESK_BINARY_DIR) + "/vesk --data show --capture frames --seconds 1 --fps 5 --mode 160x120",
  };
  // Each command runs in dir; its output must hold neither of the loaders' notice words.
  for (const std::string& command : commands) {
    const ProgramRun run = RunShellCommand("cd " + dir.Path() + " && " + command + " 2>&1");
    ASSERT_EQ(run.status, 0) << command << ": " << run.output;
    EXPECT_FALSE(Has(run.output, "ERROR")) << command << ": " << run.output;
    EXPECT_FALSE(Has(run.output, "Not Found")) << command << ": " << run.output;
  }
}
