/*
 * Checks a short sample show that the authoring maker writes, and the programs that play and
 * report it. The SampleShow fixture makes one show of kSeconds per suite in a scratch folder. Its
 * tests read the show's files directly: V2D and raw pictures, the music inside vesk.v3d, the
 * actions timeline and Config.ini. SampleShowScenes also loads the seven scene files once into a
 * map keyed by slot, so several tests can inspect them. Other tests build the timeline in memory,
 * call the maker with bad inputs, or run the built vesk and vesk-tool programs and judge the
 * frames they capture.
 */
#include <gtest/gtest.h>

#include "support/RunProgram.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/VKL_Config.h"
#include "engine/VKL_Events.h"
#include "fx2d/VKL_V2DReader.h"
#include "platform/VKL_Audio.h"
#include "scene3d/V3DFixtures.h"
#include "scene3d/VKL_Scene3D.h"
#include "support/PngFile.h"
#include "support/ScratchDir.h"
#include "support/SuiteShow.h"
#include "textures/VKL_TextureLoader.h"
#include "tools/authoring/ShowMaker.h"
#include "tools/authoring/ShowTimeline.h"

namespace {

// Length of the suite's show; multiplied by kMusicBytesPerSecond it gives the expected music
// length and the upper bound on mark positions.
constexpr double kSeconds = 6.0;

// Every file the maker writes into escena; one test requires the folder to hold exactly these and
// nothing more.
const char* const kShowFiles[] = {"test01.v3d", "test02.v3d", "test03.v3d", "test04.v3d", "fx01.v3d",
                                  "fx02.v3d",   "vesk.v3d",   "load.v2d",   "gr1.v2d",    "gr2.v2d",
                                  "part2.v2d",  "Lens.v2d",   "raw.dat",    "raw2.dat",   "actions.bin",
                                  "Config.ini"};

// One short show made once for the whole suite, in a scratch folder.
class SampleShow : public testing::Test {
 protected:
  // Made once for all tests of the suite; SetUp asserts Made() so each test stops at once when
  // making failed, instead of failing on missing files.
  static void SetUpTestSuite() { show_.Make(kSeconds); }
  static void TearDownTestSuite() { show_.Drop(); }
  void SetUp() override { ASSERT_TRUE(show_.Made()); }

  // The show's files sit in an escena folder below the show's path.
  static std::string File(const std::string& name) { return show_.Path() + "/escena/" + name; }

  // Inline static, so the derived SampleShowScenes fixture shares the same show.
  static inline SuiteShow show_;
};

// slot comes from the V2D record; width and height come from the loader after decoding.
struct DecodedPicture {
  int slot, width, height;
};

// Every picture of a V2D file, decoded as the engine decodes them; any
// problem shows up on stderr.
std::vector<DecodedPicture> DecodeV2D(const std::string& path) {
  std::vector<DecodedPicture> out;
  // The reader is opened before the loop; IsOpen is only expected, so a failed open still runs the
  // loop and the count checks below.
  V2DReader v2d(path.c_str());
  EXPECT_TRUE(v2d.IsOpen()) << path;
  V2DRecord record;
  while (v2d.NextRecord(&record, 0)) {
    // A fresh loader for each record, so no size or state carries over from one picture to the
    // next.
    TextureLoader loader;
    // Probing first gives PictureBytes, which sizes the buffer; the decode then opens its own
    // PictureStream for the same record.
    loader.ProbeStream(v2d.PictureStream(record));
    std::vector<unsigned char> pixels(loader.PictureBytes());
    EXPECT_TRUE(loader.DecodeStream(v2d.PictureStream(record), pixels.data(), pixels.size())) << path;
    out.push_back({record.slot, loader.Width(), loader.Height()});
  }
  // An empty problem string after the loop means NextRecord stopped at the end of the file, not on
  // a read error.
  EXPECT_STREQ(v2d.Problem(), "") << path;
  // Together with the check above, this catches a loop that stopped early and returned fewer
  // pictures than the file declares.
  EXPECT_EQ(int(out.size()), v2d.Count()) << path;
  return out;
}

// What the composition and the actions need of each scene slot.
struct SceneNeeds {
  // Key into SampleShowScenes::scenes_; actions 0-5 make the scene of that slot current.
  int slot;
  const char* file;
  // Lights must match exactly; the test only needs at least this many cameras.
  uint32_t lights, cameras;
  // Names that must each be found in the loaded scene.
  std::vector<std::string> objects;
};

const std::vector<SceneNeeds>& ShowSceneNeeds() {
  // Built once on first call and returned by reference. The title scene, vesk.v3d, must stay last,
  // because the first test reads its object list through back().
  static const std::vector<SceneNeeds> needs = {
      {2, "test01.v3d", 5, 6, {"INNER", "OUTER", "STAR", "Box01"}},
      {3, "test02.v3d", 4, 4, {"BACK", "GAMUT", "GAMUT01", "GAMUT02", "GAMUT03", "GAMUT04", "Drooler"}},
      {4, "test03.v3d", 6, 5, {"roots", "roots01", "roots02", "roots03", "roots04", "OUT", "OUT01"}},
      {5, "test04.v3d", 7, 4, {"COVA", "CENTRE"}},
      {1, "fx01.v3d", 6, 1, {"Plane01", "Box01", "Box02", "Box03", "Box04", "Box05"}},
      {7, "fx02.v3d", 8, 4, {"CD1", "CD2", "CD3", "CD4"}},
      {0, "vesk.v3d", 6, 8, {"bluezin", "bluezin01", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l",
                             "m", "n", "blue", "bola02", "h01", "h02", "Box01", "bola03"}},
  };
  return needs;
}

// Linear search over the scene's objects; returns the first object with that name, or nullptr when
// none matches.
const SceneObject* FindObject(const Scene3D& scene, const std::string& name) {
  for (uint32_t i = 0; i < scene.objectCount; ++i)
    if (name == scene.objects[i].name) return &scene.objects[i];
  return nullptr;
}

// The seven scenes of the suite's show, loaded once by slot.
class SampleShowScenes : public SampleShow {
 protected:
  static void SetUpTestSuite() {
    // The base makes the show first; if that failed, scenes_ stays empty and each test's SetUp
    // assertion fails.
    SampleShow::SetUpTestSuite();
    if (!show_.Made()) return;
    // Loading a scene with paths writes BEZIER1.LOG to the working directory.
    const std::filesystem::path previous = std::filesystem::current_path();
    // The working directory is moved into the scratch show so the log lands there; the previous
    // one is restored after loading.
    std::filesystem::current_path(show_.Path());
    // Loads run with the fixtures' kFullDriver as extension loader, which is removed again once
    // all scenes are in.
    SetGLExtensionLoader(&kFullDriver);
    // One capture spans every load, so any notice from any scene ends up in notices_ for the first
    // test.
    testing::internal::CaptureStderr();
    for (const SceneNeeds& n : ShowSceneNeeds()) {
      // Owned raw pointers; TearDownTestSuite deletes them before the base drops the show.
      scenes_[n.slot] = new Scene3D;
      scenes_[n.slot]->SceneLoad(File(n.file).c_str());
    }
    // Kept on the heap until teardown, as the static member holds only a pointer.
    notices_ = new std::string(testing::internal::GetCapturedStderr());
    SetGLExtensionLoader(nullptr);
    std::filesystem::current_path(previous);
  }
  static void TearDownTestSuite() {
    for (auto& [slot, scene] : scenes_) delete scene;
    scenes_.clear();
    delete notices_;
    notices_ = nullptr;
    SampleShow::TearDownTestSuite();
  }
  static std::map<int, Scene3D*> scenes_;
  static std::string* notices_;
};
std::map<int, Scene3D*> SampleShowScenes::scenes_;
std::string* SampleShowScenes::notices_ = nullptr;

}  // namespace

TEST_F(SampleShowScenes, EverySceneLoadsWithoutNoticeAndHoldsWhatTheShowAddresses) {
  // Any text written to stderr during the seven loads fails here.
  EXPECT_EQ(*notices_, "");
  for (const SceneNeeds& n : ShowSceneNeeds()) {
    SCOPED_TRACE(n.file);
    const Scene3D& scene = *scenes_[n.slot];
    // LoadFault must be empty for each scene.
    EXPECT_STREQ(scene.LoadFault(), "");
    EXPECT_EQ(scene.lightCount, n.lights);
    EXPECT_GE(scene.cameraCount, n.cameras);
    for (const std::string& name : n.objects) EXPECT_NE(FindObject(scene, name), nullptr) << name;
  }
  // The one further object of the title scene, which the composition names by its own name.
  EXPECT_EQ(scenes_[0]->objectCount, ShowSceneNeeds().back().objects.size() + 1);
}

TEST_F(SampleShowScenes, ObjectsFitTheProgramsMorphsStrandsAndClocksThatUseThem) {
  // The morph family shares one vertex count.
  const Scene3D& roots = *scenes_[4];
  // Each morph target must have as many vertices as the base object "roots" it morphs from.
  for (const char* target : {"roots01", "roots02", "roots03", "roots04"})
    EXPECT_EQ(FindObject(roots, target)->vertexCount, FindObject(roots, "roots")->vertexCount) << target;
  // The programs move faces in groups; the harmonic one (faces / 64)^2 of them.
  for (const SceneObject* o : {FindObject(*scenes_[3], "Drooler"), FindObject(*scenes_[5], "CENTRE")}) {
    EXPECT_GE(o->faceCount, 2000u) << o->name;
    EXPECT_LE(o->faceCount, 8000u) << o->name;  // the start of a program sorts the faces, quadratically
  }
  EXPECT_GT(FindObject(*scenes_[5], "CENTRE")->vertexCount, 31u);  // strands grow from vertices 18 and 31
  // The actions run the gamut's own clock up to frame 191.
  const SceneObject* gamut = FindObject(*scenes_[3], "GAMUT");
  // More than 191 position and rotation keys, so key 191 exists when the actions run the clock
  // that far.
  EXPECT_GT(gamut->posKeyCount, 191u);
  EXPECT_GT(gamut->rotKeyCount, 191u);
}

TEST_F(SampleShowScenes, TimelineSelectsOnlyCamerasAndFixedSceneActionsThatExistWhereTheyFire) {
  // Marks are walked in order while tracking which scene is current, as the engine would.
  auto marks = std::make_unique<ScriptMarkList>();
  marks->LoadFile(File("actions.bin").c_str());
  int current = 0;  // the composition leaves the title scene current
  int fired = 0;
  for (int i = 0; i < marks->LoadedCount(); ++i) {
    const int a = marks->ActionAt(i);
    SCOPED_TRACE("mark " + std::to_string(i) + ", action " + std::to_string(a));
    // Actions 0-5 and 8-11 make the scene of that number current; every other action leaves it
    // unchanged. Only 0-5 match a loaded slot, so after 8-11 `loaded` is false.
    if (a <= 5 || (a >= 8 && a <= 11)) current = a;
    const bool loaded = scenes_.count(current) > 0;
    if (a == 3) {
      EXPECT_GT(scenes_[3]->cameraCount, 2u);  // the cut to slot 3 selects camera 2
    }
    // Actions 42-49 pick camera a - 42 of the current scene; for example, 44 needs at least three
    // cameras there.
    if (a >= 42 && a <= 49) {
      ASSERT_TRUE(loaded);
      EXPECT_LT(uint32_t(a - 42), scenes_[current]->cameraCount);
    }
    // Actions 87-90 pick a camera of slot 7, whatever scene is current.
    if (a >= 87 && a <= 90) {
      EXPECT_LT(uint32_t(a - 87), scenes_[7]->cameraCount);
    }
    // Clock, particle, morph, program and strand actions are shown while their scene is current.
    if (a >= 60 && a <= 62) {
      EXPECT_TRUE(current == 3 || current == 5);
    }
    if (a == 63 || (a >= 84 && a <= 86)) {
      EXPECT_EQ(current, 5);
    }
    if (a >= 69 && a <= 76) {
      EXPECT_EQ(current, 4);
    }
    if (a == 82 || a == 83) {
      EXPECT_EQ(current, 3);
    }
    ++fired;
  }
  // Guards against an empty timeline passing every check in the loop without running any.
  EXPECT_GT(fired, 0);
}

TEST_F(SampleShow, PicturesAndGlowsDecodeWithoutNoticeInTheirSizes) {
  // Stderr is captured across every decode, so a notice from any file fails the comparison after
  // the loop.
  testing::internal::CaptureStderr();
  const auto load = DecodeV2D(File("load.v2d"));
  const auto gr1 = DecodeV2D(File("gr1.v2d"));
  const auto gr2 = DecodeV2D(File("gr2.v2d"));
  const auto particles = DecodeV2D(File("part2.v2d"));
  const auto flares = DecodeV2D(File("Lens.v2d"));
  std::vector<DecodedPicture> glows;
  for (const char* name : {"raw.dat", "raw2.dat"}) {
    TextureLoader loader;
    // The raw glow files are probed and decoded from disk, not from a V2D stream; they have no
    // slot, so 0 is stored.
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
  // The particle file may hold one to three pictures, each 32 x 32.
  ASSERT_GE(particles.size(), 1u);
  ASSERT_LE(particles.size(), 3u);
  for (const DecodedPicture& p : particles) {
    EXPECT_EQ(p.width, 32);
    EXPECT_EQ(p.height, 32);
  }
  // The five lens flares must fill slots 0-4 in order, each 128 x 128.
  ASSERT_EQ(flares.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(flares[i].slot, i);
    EXPECT_EQ(flares[i].width, 128);
    EXPECT_EQ(flares[i].height, 128);
  }
  for (const DecodedPicture& g : glows) EXPECT_GT(g.width * g.height, 0);
}

TEST_F(SampleShow, MusicDecodesFromItsOffsetWithTheShowsLength) {
  // Virtual audio lets the stream open without a sound device; it is switched back off before the
  // ASSERT, which would otherwise return with it still on.
  AudioUseVirtual(true);
  MusicStream music;
  const char* why = nullptr;
  testing::internal::CaptureStderr();
  // The music is stored inside vesk.v3d, starting at kMusicOffset.
  const bool opened = music.Open(File("vesk.v3d").c_str(), kMusicOffset, &why);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  AudioUseVirtual(false);
  ASSERT_TRUE(opened) << why;
  EXPECT_EQ(music.Rate(), 44100);
  EXPECT_EQ(music.Channels(), 2);
  EXPECT_EQ(music.LengthBytes(), uint64_t(kSeconds * kMusicBytesPerSecond));
  // The music starts right at the offset: the scene part ends before it.
  const std::string bytes = FileBytes(File("vesk.v3d"));
  // At least four bytes past the offset must exist before the header bytes are read.
  ASSERT_GT(bytes.size(), kMusicOffset + 4);
  EXPECT_EQ(uint8_t(bytes[kMusicOffset]), 0xFF);  // an MPEG frame sync
  // With the 0xFF before it, the top three bits of this byte complete the 11-bit frame sync.
  EXPECT_EQ(uint8_t(bytes[kMusicOffset + 1]) & 0xE0, 0xE0);
}

TEST_F(SampleShow, TimelineLoadsInOrderWithEveryActionButTheTwoEmptyOnes) {
  testing::internal::CaptureStderr();
  auto marks = std::make_unique<ScriptMarkList>();
  marks->LoadFile(File("actions.bin").c_str());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

  std::set<int> actions;
  // Starting at 1 makes the first check reject a mark at position 0.
  uint32_t previous = 1;
  for (int i = 0; i < marks->LoadedCount(); ++i) {
    actions.insert(marks->ActionAt(i));
    EXPECT_GE(marks->PositionAt(i), previous) << "mark " << i;  // never 0, never going back
    // Every mark must fall before the end of the show's music.
    EXPECT_LT(marks->PositionAt(i), uint32_t(kSeconds * kMusicBytesPerSecond)) << "mark " << i;
    previous = marks->PositionAt(i);
  }
  std::set<int> expected;
  // Actions 0 to 90 except 22 and 66: 89 distinct actions.
  for (int a = 0; a <= 90; ++a)
    if (a != 22 && a != 66) expected.insert(a);
  EXPECT_EQ(actions, expected);
  // One loaded mark for each cue.
  EXPECT_EQ(size_t(marks->LoadedCount()), ShowCues().size());
}

TEST(SampleShowTimeline, FullLengthShowKeepsItsCuesOnTheirBeats) {
  // Built in memory at the default length; no show is written.
  const std::vector<ScriptMark> marks = BuildShowTimeline(kDefaultShowSeconds);
  ASSERT_EQ(marks.size(), ShowCues().size());
  for (size_t i = 0; i < marks.size(); ++i) {
    const double beat = ShowCues()[i].beat;
    // Beats below 0.25 are clamped, so a cue on beat 0 lands at BeatToBytes(0.25) instead of byte
    // 0, in line with marks never sitting at 0.
    EXPECT_EQ(marks[i].position, BeatToBytes(beat < 0.25 ? 0.25 : beat)) << "cue " << i;
    EXPECT_EQ(marks[i].action, ShowCues()[i].action);
    if (i > 0) {
      // Cues must be sorted by beat; equal beats are allowed.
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
  // Every key the reader looks for must have been present in the file.
  for (bool found : playback.found) EXPECT_TRUE(found);

  ScratchDir other;
  std::string error;
  // A second, minimum-length show made with the authoring flag set; its configuration must also
  // turn on keyboard recording and saving marks.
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
  // Same length and no authoring, so each file must match the suite's show byte for byte.
  ASSERT_TRUE(MakeShow(again.Path(), ShowOptions{kSeconds, false}, error)) << error;
  size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(again / "escena")) {
    ++count;
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(FileBytes(File(name)) == FileBytes(entry.path().string())) << name << " differs";
  }
  // An equal count shows nothing extra is present; the loop below shows nothing is missing.
  EXPECT_EQ(count, std::size(kShowFiles));  // no temporary files left behind
  for (const char* name : kShowFiles) EXPECT_TRUE(std::filesystem::exists(again / ("escena/" + std::string(name)))) << name;
}

TEST(SampleShowMaker, RefusesALengthOutOfRangeAndAFolderItCannotMake) {
  ScratchDir dir;
  std::string error;
  // Zero, just below the minimum, above the maximum and negative lengths must all be refused, with
  // an error that mentions seconds.
  for (double seconds : {0.0, kMinShowSeconds - 0.5, kMaxShowSeconds + 1, -5.0}) {
    EXPECT_FALSE(MakeShow(dir.Path(), ShowOptions{seconds, false}, error)) << seconds;
    EXPECT_NE(error.find("seconds"), std::string::npos) << error;
  }
  // No refused length may leave an escena folder behind.
  EXPECT_FALSE(std::filesystem::exists(dir / "escena"));

  // A plain file in place of the target folder, so the maker cannot create its folders there.
  std::ofstream(dir / "plainfile") << "x";
  error.clear();
  EXPECT_FALSE(MakeShow(dir / "plainfile", ShowOptions{kMinShowSeconds, false}, error));
  EXPECT_NE(error.find("cannot create"), std::string::npos) << error;
}

TEST(SampleShowCommand, MakesAShowAndExplainsBadArguments) {
  ScratchDir dir;
  // Exit codes: 2 for bad arguments (no folder, missing or non-numeric --seconds value, unknown
  // option), 1 for a length the maker refuses, and 0 on success.
  const std::string tool = BuiltProgram("vesk-tool") + " make-show ";
  const std::string folder = ShellQuote(dir.Path());
  auto run = [](const std::string& command) {
    // Output is discarded; a run that did not exit normally, such as one killed by a signal,
    // counts as -1.
    const int status = std::system((command + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  EXPECT_EQ(run(tool), 2);
  EXPECT_EQ(run(tool + folder + " --seconds"), 2);
  EXPECT_EQ(run(tool + folder + " --seconds 5s"), 2);
  EXPECT_EQ(run(tool + folder + " --loud"), 2);
  EXPECT_EQ(run(tool + folder + " --seconds 1"), 1);
  EXPECT_FALSE(std::filesystem::exists(dir / "escena"));
  EXPECT_EQ(run(tool + folder + " --seconds 4 --authoring"), 0);
  for (const char* name : kShowFiles) EXPECT_TRUE(std::filesystem::exists(dir / ("escena/" + std::string(name)))) << name;
}

TEST(SampleShowMaker, MusicGoesRightAfterTheSceneOrIsRefusedWhenTheSceneIsTooLarge) {
  // Four bytes that start with an MPEG frame sync; only where they land is checked.
  const std::vector<uint8_t> mp3 = {0xFF, 0xFB, 0x90, 0x00};
  std::string error;
  // A scene exactly kMusicOffset bytes long: the music follows at once, and the scene's last byte
  // is left intact.
  std::vector<uint8_t> fits(kMusicOffset, 7);
  ASSERT_TRUE(PlaceMusicAfterScene(fits, mp3, error));
  ASSERT_EQ(fits.size(), kMusicOffset + mp3.size());
  EXPECT_EQ(fits[kMusicOffset - 1], 7);
  EXPECT_EQ(fits[kMusicOffset], 0xFF);

  // A three-byte scene is padded with zeros up to the offset, so small[3] is padding and
  // small[kMusicOffset + 1] is the second music byte, 0xFB.
  std::vector<uint8_t> small = {1, 2, 3};
  ASSERT_TRUE(PlaceMusicAfterScene(small, mp3, error));
  EXPECT_EQ(small[3], 0);  // padding
  EXPECT_EQ(small[kMusicOffset + 1], 0xFB);

  // One byte past the offset is refused, and the scene is left unchanged at its own size.
  std::vector<uint8_t> large(kMusicOffset + 1, 7);
  EXPECT_FALSE(PlaceMusicAfterScene(large, mp3, error));
  EXPECT_EQ(large.size(), kMusicOffset + 1);
  EXPECT_NE(error.find("343771 bytes"), std::string::npos) << error;
}

namespace {
// The share of pixels of a captured frame that are not black.
double LitShare(const PngPicture& frame) {
  // A pixel counts as lit when any channel exceeds 16. The share is lit pixels over rgb.size() /
  // 3, so 3840 lit pixels in a 320 x 240 frame give 0.05. An empty frame gives 0, and a trailing
  // partial pixel is skipped.
  size_t lit = 0;
  for (size_t i = 0; i + 2 < frame.rgb.size(); i += 3)
    if (frame.rgb[i] > 16 || frame.rgb[i + 1] > 16 || frame.rgb[i + 2] > 16) ++lit;
  return frame.rgb.empty() ? 0.0 : 3.0 * lit / frame.rgb.size();
}

// Captures the suite's show into `out`; stdout and stderr are kept apart.
ProgramRun CaptureShow(const std::string& show, const std::string& out, const std::string& options,
                       const std::string& errors) {
  return RunShellCommand(BuiltProgram("vesk") + " --data " + ShellQuote(show) + " --capture " + ShellQuote(out) + " " +
                         options + " 2>" + ShellQuote(errors));
}
}  // namespace

TEST_F(SampleShow, EngineCapturesTheShowWithoutAnyLoadingNotice) {
  ScratchDir out;
  // One second at 10 fps gives ten frames, numbered 0-9, plus the music file.
  const ProgramRun run = CaptureShow(show_.Path(), out / "frames", "--seconds 1 --fps 10 --mode 320x240", out / "err");
  const std::string errors = FileBytes(out / "err");
  ASSERT_EQ(run.status, 0) << errors;
  // stderr holds the progress bar and the program's own "vesk: " lines; a
  // notice would show as "Caption: text".
  std::istringstream lines(errors);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream parts(line);
    // The progress bar rewrites its line with '\r', so each piece is checked on its own. A piece
    // holding ": " is allowed only if it starts with "vesk: ".
    for (std::string part; std::getline(parts, part, '\r');)
      EXPECT_TRUE(part.find(": ") == std::string::npos || part.rfind("vesk: ", 0) == 0) << part;
  }
  // Ten frames of the show as it starts: it draws, and it moves.
  double mostLit = 0.0;
  std::set<std::string> different;
  for (int f = 0; f < 10; ++f) {
    char name[32];
    std::snprintf(name, sizeof name, "frames/frame%06d.png", f);
    const PngPicture frame = ReadPng(out / name);
    ASSERT_EQ(frame.width, 320) << name;
    ASSERT_EQ(frame.height, 240) << name;
    mostLit = std::max(mostLit, LitShare(frame));
    different.insert(FileBytes(out / name));
  }
  EXPECT_GT(mostLit, 0.05);
  // More than five distinct PNG byte contents among ten frames shows the picture changes.
  EXPECT_GT(different.size(), 5u);
  EXPECT_TRUE(std::filesystem::exists(out / "frames/music.wav"));
  // The report reads the capture's own frames.
  const ProgramRun report =
      RunShellCommand(std::string(VESK_BINARY_DIR) + "/vesk-tool show-report " + (out / "frames") + " --fps 10 2>&1");
  EXPECT_EQ(report.status, 0) << report.output;
  // The report's span for ten frames at 10 fps is 0.00 - 1.00 s.
  EXPECT_NE(report.output.find("10 frames at 10 fps (0.00 - 1.00 s)"), std::string::npos) << report.output;
}

// The show does not stop mid-picture: the outro is lit and fades to black
// with the music, the last frames black.
TEST_F(SampleShow, EndsInBlackWithTheMusic) {
  ScratchDir out;
  const ProgramRun run =
      CaptureShow(show_.Path(), out / "end", "--mode 64x48 --fps 10 --start 4.5 --seconds 1.5", out / "err");
  ASSERT_EQ(run.status, 0) << FileBytes(out / "err");
  std::vector<double> lit;
  for (int f = 0; f < 15; ++f) {
    char name[32];
    std::snprintf(name, sizeof name, "end/frame%06d.png", f);
    lit.push_back(LitShare(ReadPng(out / name)));
  }
  EXPECT_GT(*std::max_element(lit.begin(), lit.begin() + 5), 0.05);  // 4.5 - 4.9 s
  // A share of 0 means no channel of any pixel exceeds 16 in the last two frames.
  EXPECT_EQ(lit.back(), 0.0);
  EXPECT_EQ(lit[lit.size() - 2], 0.0);
}

TEST_F(SampleShow, TwoCapturesOfTheSameSpanAreIdentical) {
  ScratchDir out;
  for (const char* name : {"a", "b"}) {
    // Both captures use identical options, including the fractional rate 60000/1001, one into
    // folder a and one into folder b.
    const ProgramRun run = CaptureShow(show_.Path(), out / name, "--mode 64x48 --fps 60000/1001 --start 0.3 --seconds 0.4",
                                       out / "err");
    ASSERT_EQ(run.status, 0) << FileBytes(out / "err");
  }
  size_t frames = 0;
  double mostLit = 0.0;
  std::set<std::string> different;
  for (const auto& entry : std::filesystem::directory_iterator(out / "a")) {
    // Only frames are compared; other files the capture writes are skipped.
    if (entry.path().extension() != ".png") continue;
    ++frames;
    mostLit = std::max(mostLit, LitShare(ReadPng(entry.path())));
    different.insert(FileBytes(entry.path()));
    // Each frame must match the frame of the same name in b byte for byte.
    EXPECT_EQ(FileBytes(entry.path()), FileBytes(out / "b" / entry.path().filename())) << entry.path();
  }
  EXPECT_EQ(frames, 24u);  // 0.4 s x 59.94 = 23.98 frames
  // The span draws the opening scene as it moves, not one black picture.
  EXPECT_GT(mostLit, 0.05);
  EXPECT_GT(different.size(), 4u);
}
