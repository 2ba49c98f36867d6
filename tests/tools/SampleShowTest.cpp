#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/VKL_Config.h"
#include "engine/VKL_Events.h"
#include "fx2d/VKL_V2DReader.h"
#include "platform/VKL_Audio.h"
#include "support/ScratchDir.h"
#include "textures/VKL_TextureLoader.h"
#include "tools/authoring/ShowMaker.h"
#include "tools/authoring/ShowTimeline.h"

namespace {

constexpr double kSeconds = 6.0;

const char* const kShowFiles[] = {"test01.v3d", "test02.v3d", "test03.v3d", "test04.v3d", "fx01.v3d",
                                  "fx02.v3d",   "vesk.v3d",   "load.v2d",   "gr1.v2d",    "gr2.v2d",
                                  "part2.v2d",  "Lens.v2d",   "raw.dat",    "raw2.dat",   "actions.bin",
                                  "Config.ini"};

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// One short show made once for the whole suite, in a scratch folder.
class SampleShow : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new ScratchDir;
    std::string error;
    made_ = MakeShow(dir_->Path(), ShowOptions{kSeconds, false}, error);
    EXPECT_TRUE(made_) << error;
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(made_); }

  static std::string File(const std::string& name) { return dir_->Path() + "/escena/" + name; }

  static ScratchDir* dir_;
  static bool made_;
};
ScratchDir* SampleShow::dir_ = nullptr;
bool SampleShow::made_ = false;

struct DecodedPicture {
  int slot, width, height;
};

// Every picture of a V2D file, decoded as the engine decodes them; any
// problem shows up on stderr.
std::vector<DecodedPicture> DecodeV2D(const std::string& path) {
  std::vector<DecodedPicture> out;
  V2DReader v2d(path.c_str());
  EXPECT_TRUE(v2d.IsOpen()) << path;
  V2DRecord record;
  while (v2d.NextRecord(&record, 0)) {
    TextureLoader loader;
    loader.ProbeStream(v2d.PictureStream(record));
    std::vector<unsigned char> pixels(loader.PictureBytes());
    EXPECT_TRUE(loader.DecodeStream(v2d.PictureStream(record), pixels.data(), pixels.size())) << path;
    out.push_back({record.slot, loader.Width(), loader.Height()});
  }
  EXPECT_STREQ(v2d.Problem(), "") << path;
  EXPECT_EQ(int(out.size()), v2d.Count()) << path;
  return out;
}

}  // namespace

TEST_F(SampleShow, PicturesAndGlowsDecodeWithoutNoticeInTheirSizes) {
  testing::internal::CaptureStderr();
  const auto load = DecodeV2D(File("load.v2d"));
  const auto gr1 = DecodeV2D(File("gr1.v2d"));
  const auto gr2 = DecodeV2D(File("gr2.v2d"));
  const auto particles = DecodeV2D(File("part2.v2d"));
  const auto flares = DecodeV2D(File("Lens.v2d"));
  std::vector<DecodedPicture> glows;
  for (const char* name : {"raw.dat", "raw2.dat"}) {
    TextureLoader loader;
    loader.ProbeFile(File(name).c_str());
    std::vector<unsigned char> pixels(loader.PictureBytes());
    EXPECT_TRUE(loader.DecodeFile(File(name).c_str(), pixels.data(), pixels.size())) << name;
    glows.push_back({0, loader.Width(), loader.Height()});
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

  ASSERT_EQ(load.size(), 2u);
  EXPECT_EQ(load[0].slot, 0);
  EXPECT_EQ(load[1].slot, 1);
  EXPECT_EQ(load[0].width, 3 * load[0].height);  // shown as a full-width band a third of the screen high
  EXPECT_EQ(gr1.size(), 1u);
  EXPECT_EQ(gr2.size(), 1u);
  ASSERT_GE(particles.size(), 1u);
  ASSERT_LE(particles.size(), 3u);
  for (const DecodedPicture& p : particles) {
    EXPECT_EQ(p.width, 32);
    EXPECT_EQ(p.height, 32);
  }
  ASSERT_EQ(flares.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(flares[i].slot, i);
    EXPECT_EQ(flares[i].width, 128);
    EXPECT_EQ(flares[i].height, 128);
  }
  for (const DecodedPicture& g : glows) EXPECT_GT(g.width * g.height, 0);
}

TEST_F(SampleShow, MusicDecodesFromItsOffsetWithTheShowsLength) {
  AudioUseVirtual(true);
  MusicStream music;
  const char* why = nullptr;
  testing::internal::CaptureStderr();
  const bool opened = music.Open(File("vesk.v3d").c_str(), kMusicOffset, &why);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  AudioUseVirtual(false);
  ASSERT_TRUE(opened) << why;
  EXPECT_EQ(music.Rate(), 44100);
  EXPECT_EQ(music.Channels(), 2);
  EXPECT_EQ(music.LengthBytes(), uint64_t(kSeconds * kMusicBytesPerSecond));
  // The music starts right at the offset: the scene part ends before it.
  const std::string bytes = FileBytes(File("vesk.v3d"));
  ASSERT_GT(bytes.size(), kMusicOffset + 4);
  EXPECT_EQ(uint8_t(bytes[kMusicOffset]), 0xFF);  // an MPEG frame sync
  EXPECT_EQ(uint8_t(bytes[kMusicOffset + 1]) & 0xE0, 0xE0);
}

TEST_F(SampleShow, TimelineLoadsInOrderWithEveryActionButTheTwoEmptyOnes) {
  testing::internal::CaptureStderr();
  auto marks = std::make_unique<ScriptMarkList>();
  marks->LoadFile(File("actions.bin").c_str());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

  std::set<int> actions;
  uint32_t previous = 1;
  for (int i = 0; i < marks->LoadedCount(); ++i) {
    actions.insert(marks->ActionAt(i));
    EXPECT_GE(marks->PositionAt(i), previous) << "mark " << i;  // never 0, never going back
    EXPECT_LT(marks->PositionAt(i), uint32_t(kSeconds * kMusicBytesPerSecond)) << "mark " << i;
    previous = marks->PositionAt(i);
  }
  std::set<int> expected;
  for (int a = 0; a <= 90; ++a)
    if (a != 22 && a != 66) expected.insert(a);
  EXPECT_EQ(actions, expected);
  EXPECT_EQ(size_t(marks->LoadedCount()), ShowCues().size());
}

TEST(SampleShowTimeline, FullLengthShowKeepsItsCuesOnTheirBeats) {
  const std::vector<ScriptMark> marks = BuildShowTimeline(kDefaultShowSeconds);
  ASSERT_EQ(marks.size(), ShowCues().size());
  for (size_t i = 0; i < marks.size(); ++i) {
    const double beat = ShowCues()[i].beat;
    EXPECT_EQ(marks[i].position, BeatToBytes(beat < 0.25 ? 0.25 : beat)) << "cue " << i;
    EXPECT_EQ(marks[i].action, ShowCues()[i].action);
    if (i > 0) {
      EXPECT_GE(beat, ShowCues()[i - 1].beat) << "cue " << i;
    }
  }
  EXPECT_EQ(BeatToBytes(2.0), kMusicBytesPerSecond);  // 120 beats per minute
}

TEST_F(SampleShow, ConfigurationPlaysTheMarksWithMusicAndAuthoringAlsoRecords) {
  ShowConfig playback;
  ASSERT_TRUE(ReadConfigFile(File("Config.ini").c_str(), playback));
  EXPECT_FALSE(playback.keyboardRecording);
  EXPECT_TRUE(playback.playMarks);
  EXPECT_TRUE(playback.loadMarks);
  EXPECT_FALSE(playback.saveMarks);
  EXPECT_TRUE(playback.useMusic);
  EXPECT_EQ(playback.startOffset, 0u);
  EXPECT_EQ(playback.startSeconds, 0.0f);
  for (bool found : playback.found) EXPECT_TRUE(found);

  ScratchDir other;
  std::string error;
  ASSERT_TRUE(MakeShow(other.Path(), ShowOptions{kMinShowSeconds, true}, error)) << error;
  ShowConfig authoring;
  ASSERT_TRUE(ReadConfigFile((other / "escena/Config.ini").c_str(), authoring));
  EXPECT_TRUE(authoring.keyboardRecording);
  EXPECT_TRUE(authoring.playMarks);
  EXPECT_TRUE(authoring.loadMarks);
  EXPECT_TRUE(authoring.saveMarks);
  EXPECT_TRUE(authoring.useMusic);
}

TEST_F(SampleShow, TwoRunsWriteIdenticalFiles) {
  ScratchDir again;
  std::string error;
  ASSERT_TRUE(MakeShow(again.Path(), ShowOptions{kSeconds, false}, error)) << error;
  size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(again / "escena")) {
    ++count;
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(FileBytes(File(name)) == FileBytes(entry.path().string())) << name << " differs";
  }
  EXPECT_EQ(count, std::size(kShowFiles));  // no temporary files left behind
  for (const char* name : kShowFiles) EXPECT_TRUE(std::filesystem::exists(again / ("escena/" + std::string(name)))) << name;
}

TEST(SampleShowMaker, RefusesALengthOutOfRangeAndAFolderItCannotMake) {
  ScratchDir dir;
  std::string error;
  for (double seconds : {0.0, kMinShowSeconds - 0.5, kMaxShowSeconds + 1, -5.0}) {
    EXPECT_FALSE(MakeShow(dir.Path(), ShowOptions{seconds, false}, error)) << seconds;
    EXPECT_NE(error.find("seconds"), std::string::npos) << error;
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "escena"));

  std::ofstream(dir / "plainfile") << "x";
  error.clear();
  EXPECT_FALSE(MakeShow(dir / "plainfile", ShowOptions{kMinShowSeconds, false}, error));
  EXPECT_NE(error.find("cannot create"), std::string::npos) << error;
}

TEST(SampleShowCommand, MakesAShowAndExplainsBadArguments) {
  ScratchDir dir;
  const std::string tool = std::string(VESK_BINARY_DIR) + "/vesk-tool make-show ";
  auto run = [](const std::string& command) {
    const int status = std::system((command + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  EXPECT_EQ(run(tool), 2);
  EXPECT_EQ(run(tool + dir.Path() + " --seconds"), 2);
  EXPECT_EQ(run(tool + dir.Path() + " --seconds 5s"), 2);
  EXPECT_EQ(run(tool + dir.Path() + " --loud"), 2);
  EXPECT_EQ(run(tool + dir.Path() + " --seconds 1"), 1);
  EXPECT_FALSE(std::filesystem::exists(dir / "escena"));
  EXPECT_EQ(run(tool + dir.Path() + " --seconds 4 --authoring"), 0);
  for (const char* name : kShowFiles) EXPECT_TRUE(std::filesystem::exists(dir / ("escena/" + std::string(name)))) << name;
}
