// Readers accept only regular files of a size their format can need: a
// folder, a device or a named pipe in place of a show file is refused with
// the reason, at once (a pipe no one writes to must not hang the reader).
#include "platform/VKL_RegularFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "engine/VKL_Config.h"
#include "engine/VKL_Events.h"
#include "fx2d/VKL_V2DReader.h"
#include "scene3d/VKL_Scene3D.h"
#include "support/ScratchDir.h"
#include "textures/VKL_TextureLoader.h"

namespace fs = std::filesystem;

namespace {
// Puts a folder or a named pipe at `path`.
void MakeNotAFile(const std::string& path, bool pipe) {
  if (pipe)
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0) << path;
  else
    fs::create_directory(path);
}

const char* Reason(bool pipe) { return pipe ? "is not a regular file" : "is a folder, not a file"; }
}  // namespace

TEST(RegularFile, OpensOnlyRegularFilesWithinTheLimit) {
  ScratchDir dir;
  std::ofstream(dir / "ten") << "0123456789";
  fs::create_directory(dir / "folder");
  ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
  const struct {
    std::string path;
    long long limit;
    const char* reason;  // null: opened
    bool missing;
  } cases[] = {
      {dir / "ten", 10, nullptr, false},
      {dir / "ten", 9, "is 10 bytes, more than the 9 bytes such a file can hold", false},
      {dir / "none", 10, "No such file or directory", true},
      {dir / "folder", 10, "is a folder, not a file", false},
      {dir / "pipe", 10, "is not a regular file (a device, pipe or socket)", false},
      {"/dev/zero", 10, "is not a regular file (a device, pipe or socket)", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    FileRefusal refusal;
    FILE* file = OpenRegularFile(c.path.c_str(), c.limit, &refusal);
    EXPECT_EQ(file != nullptr, c.reason == nullptr);
    EXPECT_STREQ(refusal.text, c.reason ? c.reason : "");
    EXPECT_EQ(refusal.missing, c.missing);
    if (file) {
      char text[16] = {};
      EXPECT_EQ(std::fread(text, 1, sizeof text, file), 10u);  // reads block as usual once opened
      std::fclose(file);
    }
  }
}

// Each engine reader with a folder and a named pipe in place of its file.
TEST(RegularFile, EveryReaderRefusesWhatIsNotAFileAndSaysWhy) {
  struct Reader {
    const char* name;
    std::function<std::string(const std::string& path)> run;  // what it said
  };
  const Reader readers[] = {
      {"actions.bin",
       [](const std::string& path) {
         auto marks = std::make_unique<ScriptMarkList>();
         testing::internal::CaptureStderr();
         marks->LoadFile(path.c_str());
         EXPECT_EQ(marks->LoadedCount(), 0);
         marks->RecordMark(100, 1);
         EXPECT_FALSE(marks->SaveFile(path.c_str()));  // nothing is written over it
         return testing::internal::GetCapturedStderr();
       }},
      {"Config.ini",
       [](const std::string& path) {
         ShowConfig config;
         FileRefusal refusal;
         EXPECT_FALSE(ReadConfigFile(path.c_str(), config, &refusal));
         return path + ": " + refusal.text;
       }},
      {"vesk.v3d",
       [](const std::string& path) {
         auto scene = std::make_unique<Scene3D>();
         testing::internal::CaptureStderr();
         scene->SceneLoad(path.c_str());
         EXPECT_EQ(scene->objectCount, 0u);
         return testing::internal::GetCapturedStderr();
       }},
      {"part1.v2d",
       [](const std::string& path) {
         V2DReader v2d(path.c_str());
         EXPECT_FALSE(v2d.IsOpen());
         testing::internal::CaptureStderr();
         v2d.ReportNotOpened("V2D Loading ERROR", "V2D Scene File Not Founde.");
         return testing::internal::GetCapturedStderr();
       }},
      {"raw.dat",
       [](const std::string& path) {
         TextureLoader loader;
         loader.ProbeFile(path.c_str());
         EXPECT_EQ(loader.Width(), 0);
         return path + ": " + loader.LastError();
       }},
  };
  for (bool pipe : {false, true}) {
    for (const Reader& reader : readers) {
      SCOPED_TRACE(std::string(reader.name) + (pipe ? " as a pipe" : " as a folder"));
      ScratchDir dir;
      const std::string path = dir / reader.name;
      MakeNotAFile(path, pipe);
      const std::string said = reader.run(path);
      EXPECT_NE(said.find(path + ": " + Reason(pipe)), std::string::npos) << said;
      EXPECT_EQ(fs::is_fifo(path), pipe);  // left in place
      EXPECT_EQ(fs::is_directory(path), !pipe);
    }
  }
}
