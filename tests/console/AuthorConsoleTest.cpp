#include "console/VKL_AuthorConsole.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "capture/VKL_CaptureSteps.h"
#include "engine/VKL_ActionKeys.h"
#include "engine/VKL_Config.h"
#include "platform/VKL_Audio.h"
#include "platform/VKL_Clock.h"
#include "platform/VKL_Notify.h"
#include "support/HeadlessGL.h"
#include "support/RunProgram.h"
#include "support/ScratchDir.h"
#include "support/SuiteShow.h"
#include "tools/authoring/MarksWriter.h"
#include "textures/VKL_PictureLimits.h"
#include "tools/authoring/ShowArrangement.h"
#include "tools/authoring/ShowMaker.h"
#include "render/VKL_Renderer.h"

namespace fs = std::filesystem;

namespace {
constexpr int kRate = 44100;
constexpr int kFps = kReplayFps;  // the test steps frames on the replay's grid
constexpr int kWidth = 64;
constexpr int kHeight = 48;
constexpr int kFlashAction = 12;  // overlay switch 5, flash slot 8 (the picture of gr1.v2d)
constexpr int kFlashSwitch = 5;
constexpr int kFlashSlot = 8;

uint32_t BytesAt(double seconds) { return static_cast<uint32_t>(seconds * kRate) * 4; }

// What one frame showed.
struct Shown {
  int scene;
  float sceneFrame;
  float flashAlpha;
  uint32_t position;
  std::vector<uint8_t> pixels;
  bool operator==(const Shown& o) const {
    return scene == o.scene && sceneFrame == o.sceneFrame && flashAlpha == o.flashAlpha && position == o.position &&
           pixels == o.pixels;
  }
};

void PrintTo(const Shown& s, std::ostream* os) {
  uint32_t sum = 0;
  for (uint8_t v : s.pixels) sum = sum * 31 + v;
  *os << "scene " << s.scene << " frame " << s.sceneFrame << " flash " << s.flashAlpha << " at " << s.position
      << " pixels #" << sum;
}

std::vector<std::pair<uint32_t, int>> PositionsAndActions(const std::vector<ScriptMark>& marks) {
  std::vector<std::pair<uint32_t, int>> out;
  for (const ScriptMark& m : marks) out.push_back({m.position, m.action});
  return out;
}

// Textures alive in the current context among names 1 .. highest.
int LiveTextures(GLuint highest) {
  int live = 0;
  for (GLuint name = 1; name <= highest; ++name) live += glIsTexture(name) == GL_TRUE;
  return live;
}

// The 4-second sample show, started as the program starts it, in a scratch
// folder, with marks that cut to scene 1 (the one with the lens flare),
// flash a picture and cut back to scene 0. Frames are stepped on the
// virtual clock as a capture steps them, on the replay's frame grid, so a
// run from 0 and a replay show the same frames at the same times.
class AuthorConsoleTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { show_.Make(kMinShowSeconds); }
  static void TearDownTestSuite() { show_.Drop(); }

  void SetUp() override {
    ASSERT_TRUE(show_.Made());
    ASSERT_TRUE(gl.ok());
    dir.EnterIt();
    fs::copy(show_ / "escena", "escena");
    std::string error;
    ASSERT_TRUE(WriteMarksFile(kMarksFile,
                               {MakeMark(BytesAt(0.31), 1), MakeMark(BytesAt(0.62), kFlashAction),
                                MakeMark(BytesAt(1.13), 0)},
                               error))
        << error;
    AudioUseVirtual(true);
    ClockUseVirtual(5000);
    NotifyUseDialogs(false);

    engine = std::make_unique<DemoEngine>();
    SetupOptions options;
    options.fullScreen = false;
    build = BuildShowFromFiles(*engine, options, kWidth, kHeight);
    engine->StartMusic(kMusicDataOffset);
    engine->PrepareTimeline(kMarksFile);
    ASSERT_TRUE(engine->soundSys.IsOpen());

    loop.engine = engine.get();
    loop.input = &input;
    loop.afterPresentUser = this;
    loop.afterPresent = [](void* user) { static_cast<AuthorConsoleTest*>(user)->Probe(); };
    console = std::make_unique<AuthorConsole>(loop, build);
    BeginMainLoop(loop);
    Restep();
  }
  void TearDown() override {
    console.reset();
    if (engine) {
      engine->ReleaseGLObjects();
      engine->soundSys.Free();
    }
    AudioUseVirtual(false);
    ClockUseReal();
  }

  void Probe() {
    const int scene = engine->currentScene;
    Shown s{scene, scene >= 0 ? engine->scenes[scene].currentFrame : -1.0f, engine->flashes[kFlashSlot].alpha,
            engine->soundSys.GetPosition(), std::vector<uint8_t>(kWidth * kHeight * 3)};
    gfx.ReadBuffer(GL_FRONT);
    gfx.PixelStorei(GL_PACK_ALIGNMENT, 1);
    gfx.ReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, s.pixels.data());
    gfx.ReadBuffer(GL_BACK);
    shown.push_back(std::move(s));
  }

  // A new frame grid from the show's present moment (after a replay).
  void Restep() {
    steps = std::make_unique<CaptureSteps>(loop, kFps, 1, kRate, 2);
    frame = 0;
  }

  // Runs `count` frames; a loop's return starts a new frame grid.
  void Run(int count) {
    for (int i = 0; i < count; ++i) {
      ASSERT_TRUE(steps->Reach(frame++, nullptr));
      ASSERT_TRUE(RunLoopTurn(loop));
      const int loops = console->LoopsDone();
      console->AfterTurn();
      if (console->LoopsDone() != loops) Restep();
    }
  }

  // To the time of frame `index` of the run from 0.
  void SeekToFrame(int index) {
    console->SeekTo(static_cast<uint32_t>(CaptureFrameSamples(index, kRate, kFps, 1) * 4));
    Restep();
  }

  // Live reload as the console's polls make it: until the copies of the
  // changed show files are made and checked.
  bool Reload() {
    const bool reloaded = console->ReloadChangedFiles();
    while (console->CopyingFiles()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return console->ReloadChangedFiles() || reloaded;
  }

  void Press(uint8_t key) {
    input.keyDown[key] = true;
    ++input.keyPresses[key];
    console->AfterTurn();
    input.keyDown[key] = false;
    console->AfterTurn();
  }

  static inline SuiteShow show_;
  HeadlessGL gl{kWidth, kHeight};
  ScratchDir dir;
  std::unique_ptr<DemoEngine> engine;
  ShowBuild build;
  WindowInput input;
  MainLoop loop;
  std::unique_ptr<AuthorConsole> console;
  std::unique_ptr<CaptureSteps> steps;
  uint64_t frame = 0;
  std::vector<Shown> shown;
};

TEST_F(AuthorConsoleTest, PauseHoldsPositionAndUpdatePassesWhileFramesAreStillDrawnAndStepRunsOnePass) {
  Run(15);
  console->SetPaused(true);
  const uint32_t position = console->Position();
  const uint64_t passes = loop.updatePasses;
  const float sceneFrame = engine->scenes[engine->currentScene].currentFrame;
  const size_t framesBefore = shown.size();
  Run(30);
  EXPECT_EQ(shown.size(), framesBefore + 30);  // the picture is still drawn
  EXPECT_EQ(console->Position(), position);
  EXPECT_EQ(loop.updatePasses, passes);
  EXPECT_EQ(engine->scenes[engine->currentScene].currentFrame, sceneFrame);
  EXPECT_EQ(shown.back().pixels, shown[framesBefore].pixels);

  console->StepPass();
  EXPECT_EQ(loop.updatePasses, passes + 1);
  EXPECT_EQ(console->Position(), position);

  console->SetPaused(false);
  Restep();
  Run(15);
  EXPECT_GT(console->Position(), position);
  EXPECT_GT(loop.updatePasses, passes + 10);
}

TEST_F(AuthorConsoleTest, LoopOfASpanReturnsInTheStateOfARunFromZeroAndReplaysTheSameFramesEachTime) {
  console->SetLoopStart(BytesAt(0.5));  // frame 15 of the run from 0
  console->SetLoopEnd(BytesAt(1.5));
  console->SetLooping(true);
  ASSERT_TRUE(console->Looping());
  // Each pass through the span, from the frame after each return.
  std::vector<std::vector<Shown>> passes(1);
  int loops = 0;
  while (console->LoopsDone() < 3) {
    Run(1);
    if (console->LoopsDone() != loops) {
      loops = console->LoopsDone();
      passes.emplace_back();
    } else if (loops > 0) {
      passes.back().push_back(shown.back());
    }
    ASSERT_LT(shown.size(), 400u);
  }
  ASSERT_EQ(passes.size(), 4u);
  ASSERT_GE(shown.size(), 45u);
  const std::vector<Shown> fromZero(shown.begin() + 15, shown.begin() + 45);
  for (int pass = 1; pass <= 2; ++pass) {
    SCOPED_TRACE(pass);
    const std::vector<Shown>& frames = passes[pass];
    ASSERT_EQ(frames.size(), 30u);
    // The span's marks fire again: the flash, then scene 0.
    EXPECT_EQ(frames.front().scene, 1);
    bool flashed = false;
    for (const Shown& s : frames) flashed = flashed || s.flashAlpha > 0.0f;
    EXPECT_TRUE(flashed);
    EXPECT_EQ(frames.back().scene, 0);
    // Every frame of the pass is the frame the run from 0 showed at that time.
    for (size_t i = 0; i < frames.size(); ++i) EXPECT_EQ(frames[i], fromZero[i]) << "frame " << i;
  }
}

TEST_F(AuthorConsoleTest, SeekingBackwardAndForwardLandsOnTheFramesOfTheRunFromZero) {
  Run(75);  // the run from 0: 2.5 s, every mark fired
  ASSERT_EQ(engine->marks.Cursor(), 3);
  const std::vector<Shown> fromZero = shown;
  // Back into scene 1 before the flash, forward past the cut, back to the
  // start, into the flash: each seek shows the frames of the run from 0.
  struct Seek {
    int frame;
    int cursor;  // marks fired there
  };
  for (const Seek& seek : {Seek{12, 1}, Seek{50, 3}, Seek{0, 0}, Seek{20, 2}}) {
    SCOPED_TRACE(seek.frame);
    SeekToFrame(seek.frame);
    EXPECT_EQ(console->Position(), fromZero[seek.frame].position);
    EXPECT_EQ(engine->marks.Cursor(), seek.cursor);
    const size_t before = shown.size();
    Run(20);
    for (int i = 0; i < 20; ++i)
      EXPECT_EQ(shown[before + i], fromZero[seek.frame + i]) << "frame " << seek.frame + i;
  }
  // Between two frames of the grid too: the position is the one asked for.
  const uint32_t between = (fromZero[30].position + fromZero[31].position) / 2 / 4 * 4;
  console->SeekTo(between);
  EXPECT_EQ(console->Position(), between);
  EXPECT_EQ(engine->currentScene, 1);
  EXPECT_TRUE(engine->flashOn[kFlashSwitch]);
}

// A seek replays the frames before its target drawing their scenes only
// where later frames depend on it; after a reload of a scene those frames
// show, it lands on the frames of a run from 0 with the new scene.
TEST_F(AuthorConsoleTest, ASeekAfterAReloadLandsOnTheFramesOfARunFromZeroWithTheNewScene) {
  Run(60);  // 2 s: scene 1 with its lens flare, the flash, scene 0
  const std::vector<Shown> oldScene = shown;
  fs::copy_file("escena/test02.v3d", "escena/fx01.v3d", fs::copy_options::overwrite_existing);
  ASSERT_TRUE(Reload());
  SeekToFrame(0);
  const size_t start = shown.size();
  Run(60);
  const std::vector<Shown> fromZero(shown.begin() + start, shown.end());
  ASSERT_NE(fromZero[20].pixels, oldScene[20].pixels);  // scene 1 shows the new file
  for (int target : {50, 25, 12}) {
    SCOPED_TRACE(target);
    SeekToFrame(target);
    const size_t first = shown.size();
    Run(10);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(shown[first + i], fromZero[target + i]) << "frame " << target + i;
  }
}

TEST_F(AuthorConsoleTest, RebuildingTheShowGivesBackEveryTextureAndPictureItHeld) {
  Run(3);
  GLuint probe = 0;
  gfx.GenTextures(1, &probe);
  gfx.DeleteTextures(1, &probe);
  const int textures = LiveTextures(probe);
  const int64_t pictures = PictureBytesHeld();
  ASSERT_GT(textures, 10);
  for (int i = 0; i < 3; ++i) SeekToFrame(6);
  gfx.GenTextures(1, &probe);
  gfx.DeleteTextures(1, &probe);
  EXPECT_EQ(LiveTextures(probe), textures);
  EXPECT_EQ(PictureBytesHeld(), pictures);
}

TEST_F(AuthorConsoleTest, EveryMarkEditIsUndoneAndRedoneAndTheShowPlaysTheEditedTimeline) {
  const auto original = PositionsAndActions(console->Marks());
  ASSERT_EQ(original.size(), 3u);
  struct Edit {
    const char* name;
    bool (*apply)(AuthorConsole&);
    std::vector<std::pair<uint32_t, int>> expected;
  };
  const Edit edits[] = {
      {"delete the flash", [](AuthorConsole& c) { return c.DeleteSelected(); },
       {{BytesAt(0.31), 1}, {BytesAt(1.13), 0}}},
      {"move the flash past the cut", [](AuthorConsole& c) { return c.MoveSelected(BytesAt(1.2)); },
       {{BytesAt(0.31), 1}, {BytesAt(1.13), 0}, {BytesAt(1.2), kFlashAction}}},
      {"flash 9 instead", [](AuthorConsole& c) { return c.SetSelectedAction(14); },
       {{BytesAt(0.31), 1}, {BytesAt(0.62), 14}, {BytesAt(1.13), 0}}},
  };
  for (const Edit& edit : edits) {
    SCOPED_TRACE(edit.name);
    console->Select(1);
    ASSERT_TRUE(edit.apply(*console));
    EXPECT_EQ(PositionsAndActions(console->Marks()), edit.expected);
    ASSERT_TRUE(console->Undo());
    EXPECT_EQ(PositionsAndActions(console->Marks()), original);
    ASSERT_TRUE(console->Redo());
    EXPECT_EQ(PositionsAndActions(console->Marks()), edit.expected);
    ASSERT_TRUE(console->Undo());
    EXPECT_FALSE(console->CanRedo() && PositionsAndActions(console->Marks()) != original);
  }
  EXPECT_FALSE(console->Undo());
  console->Select(-1);
  EXPECT_FALSE(console->DeleteSelected());

  // The show plays what was edited: without the flash mark no flash comes.
  console->Select(1);
  ASSERT_TRUE(console->DeleteSelected());
  Run(45);
  EXPECT_EQ(engine->currentScene, 0);
  for (const Shown& s : shown) EXPECT_EQ(s.flashAlpha, 0.0f);
}

TEST_F(AuthorConsoleTest, SaveAfterEditsWritesExactlyTheEditedMarksInPositionOrder) {
  Run(3);
  engine->marks.RecordMark(BytesAt(0.9), 7);  // recorded live, kept by the edits
  console->Select(0);
  ASSERT_TRUE(console->MoveSelected(BytesAt(2.0)));  // now last
  console->Select(0);
  ASSERT_TRUE(console->SetSelectedAction(16));
  console->Select(2);
  ASSERT_TRUE(console->DeleteSelected());  // the cut at 1.13
  const std::vector<std::pair<uint32_t, int>> expected = {
      {BytesAt(0.62), 16}, {BytesAt(0.9), 7}, {BytesAt(2.0), 1}};
  ASSERT_EQ(PositionsAndActions(console->Marks()), expected);
  // Locked with the Delete key, the file keeps what it held.
  const std::string before = FileBytes(kMarksFile);
  engine->marks.SetSaveLocked(true);
  EXPECT_FALSE(console->Save());
  EXPECT_EQ(FileBytes(kMarksFile), before);
  engine->marks.SetSaveLocked(false);
  ASSERT_TRUE(console->Save());
  auto saved = std::make_unique<ScriptMarkList>();
  saved->LoadFile(kMarksFile);
  std::vector<ScriptMark> read;
  saved->CollectMarks(read);
  EXPECT_EQ(PositionsAndActions(read), expected);
  EXPECT_EQ(fs::file_size(kMarksFile), expected.size() * kMarkHeaderBytes);
}

TEST_F(AuthorConsoleTest, TheConsoleKeyOpensItAndWhileOpenKeysDriveItInsteadOfRecordingMarks) {
  engine->keyboardRecording = true;
  EXPECT_FALSE(console->IsOpen());
  EXPECT_TRUE(loop.recordKeys);
  Press(kConsoleKey);
  EXPECT_TRUE(console->IsOpen());
  EXPECT_FALSE(loop.recordKeys);
  Press(kVkSpace);
  EXPECT_TRUE(console->Paused());
  EXPECT_TRUE(loop.showHeld);
  input.keyDown[static_cast<uint8_t>('1')] = true;  // records action 0 when closed
  Run(3);
  input.keyDown[static_cast<uint8_t>('1')] = false;
  EXPECT_EQ(engine->marks.NewCount(), 0);
  Press(kVkSpace);
  Press(kConsoleKey);
  EXPECT_FALSE(console->IsOpen());
  EXPECT_FALSE(console->Paused());
  EXPECT_TRUE(loop.recordKeys);
}

// Files written by the tools while the show plays: read again within a
// second and the show goes on from the same position; a file that cannot be
// read keeps what was playing and says so in the console.
TEST_F(AuthorConsoleTest, LiveReloadOfMarksAndConfigKeepsThePositionAndABrokenFileKeepsTheOldVersion) {
  Run(21);  // 0.7 s: scene 1, the flash on
  ASSERT_EQ(engine->currentScene, 1);
  const uint32_t position = console->Position();
  std::string error;

  // A new timeline without the flash: the state at 0.7 s is the one it gives.
  ASSERT_TRUE(WriteMarksFile(kMarksFile, {MakeMark(BytesAt(0.31), 1), MakeMark(BytesAt(1.13), 0)}, error)) << error;
  Restep();
  Run(kFps + 1);  // more than a second of show time
  ASSERT_EQ(console->Marks().size(), 2u);
  EXPECT_EQ(console->Notices().back(), std::string(kMarksFile) + " reloaded: 2 marks");
  EXPECT_FALSE(engine->flashOn[kFlashSwitch]);

  // A torn file (half a record) and a refused one keep the two marks.
  {
    std::ofstream torn(kMarksFile, std::ios::binary | std::ios::app);
    torn << "abc";
  }
  EXPECT_FALSE(console->ReloadChangedFiles());
  EXPECT_EQ(console->Marks().size(), 2u);
  EXPECT_NE(console->Notices().back().find("cannot be read whole"), std::string::npos);
  fs::remove(kMarksFile);
  fs::create_directory(kMarksFile);
  EXPECT_FALSE(console->ReloadChangedFiles());
  EXPECT_EQ(console->Marks().size(), 2u);
  fs::remove(kMarksFile);
  ASSERT_TRUE(WriteMarksFile(kMarksFile, {MakeMark(BytesAt(0.31), 1), MakeMark(BytesAt(1.13), 0)}, error)) << error;
  EXPECT_TRUE(console->ReloadChangedFiles());

  // Config.ini: a good one is read (marks playback off here), a broken one
  // (beyond the size a configuration may have) keeps the settings.
  const uint32_t before = console->Position();
  std::string config = ShowConfigText(false);
  config.replace(config.find("RENDERACTIONS: 1"), 16, "RENDERACTIONS: 0");
  {
    std::ofstream file(kConfigFile, std::ios::binary | std::ios::trunc);
    file << config;
  }
  EXPECT_TRUE(Reload());
  EXPECT_FALSE(engine->playMarks);
  EXPECT_EQ(console->Notices().back(), std::string(kConfigFile) + " reloaded");
  EXPECT_EQ(console->Position(), before);
  {
    std::ofstream file(kConfigFile, std::ios::binary | std::ios::trunc);
    file << "RENDERACTIONS: 1\n" << std::string(kMaxConfigBytes, '#');
  }
  EXPECT_FALSE(Reload());
  EXPECT_FALSE(engine->playMarks);
  EXPECT_NE(console->Notices().back().find("the version that was playing stays"), std::string::npos);
  // A seek builds the show again from the version that plays, not the broken one.
  SeekToFrame(3);
  EXPECT_FALSE(engine->playMarks);
  EXPECT_GT(position, 0u);
}

// Two engines on one show, each with marks it has not saved: the console
// takes the other's save without dropping its own changes, and its save
// writes both; the other, reloading (the Home key), plays them all.
TEST_F(AuthorConsoleTest, TwoEnginesOnOneShowKeepEachOthersUnsavedMarks) {
  Run(3);
  auto other = std::make_unique<DemoEngine>();
  other->loadMarks = other->saveMarks = true;
  other->PrepareTimeline(kMarksFile);
  ASSERT_EQ(other->marks.LoadedCount(), 3);

  engine->marks.RecordMark(BytesAt(0.9), 7);  // recorded here, not saved
  console->Select(1);
  ASSERT_TRUE(console->DeleteSelected());  // the flash, deleted here
  other->marks.RecordMark(BytesAt(1.5), 14);
  // What the Home key does there: save, then load the file again.
  const auto home = [&] {
    ASSERT_TRUE(other->marks.SaveFile("escena/Actions.bin"));
    other->PrepareTimeline(kMarksFile);
  };
  home();

  const std::vector<std::pair<uint32_t, int>> both = {
      {BytesAt(0.31), 1}, {BytesAt(0.9), 7}, {BytesAt(1.13), 0}, {BytesAt(1.5), 14}};
  EXPECT_TRUE(console->ReloadChangedFiles());
  EXPECT_EQ(PositionsAndActions(console->Marks()), both);
  ASSERT_TRUE(console->Save());
  auto saved = std::make_unique<ScriptMarkList>();
  saved->LoadFile(kMarksFile);
  std::vector<ScriptMark> read;
  saved->CollectMarks(read);
  EXPECT_EQ(PositionsAndActions(read), both);
  home();
  other->marks.CollectMarks(read);
  EXPECT_EQ(PositionsAndActions(read), both);
  EXPECT_FALSE(console->ReloadChangedFiles() && PositionsAndActions(console->Marks()) != both);
}

// The pictures of a flash, as loaded.
std::vector<uint8_t> FlashPicture(const FlashOverlay& flash) {
  return flash.pixels ? std::vector<uint8_t>(flash.pixels, flash.pixels + flash.pixelBytes) : std::vector<uint8_t>();
}

// A scene and a picture container changed by a tool while the show plays:
// the show goes on from the same position with the new version, and a file
// that cannot be read whole keeps the version that was playing, also for
// later seeks, with a notice in the console.
TEST_F(AuthorConsoleTest, LiveReloadOfScenesAndPictureContainersKeepsThePositionAndABrokenFileKeepsTheOldVersion) {
  Run(24);  // 0.8 s: scene 1 (fx01.v3d), the flash of gr1.v2d on
  ASSERT_EQ(engine->currentScene, 1);
  ASSERT_TRUE(engine->flashOn[kFlashSwitch]);
  const uint32_t position = console->Position();
  const uint32_t fx01Objects = engine->scenes[1].objectCount;
  const uint32_t test02Objects = engine->scenes[3].objectCount;
  ASSERT_NE(fx01Objects, test02Objects);
  const std::vector<uint8_t> gr1 = FlashPicture(engine->flashes[kFlashSlot]);
  const std::vector<uint8_t> gr2 = FlashPicture(engine->flashes[9]);
  ASSERT_FALSE(gr1.empty());
  ASSERT_NE(gr1, gr2);

  // New versions, as an export writes them: other valid files copied over.
  fs::copy_file("escena/test02.v3d", "escena/fx01.v3d", fs::copy_options::overwrite_existing);
  fs::copy_file("escena/gr2.v2d", "escena/gr1.v2d", fs::copy_options::overwrite_existing);
  EXPECT_TRUE(Reload());
  EXPECT_EQ(console->Position(), position);
  EXPECT_EQ(engine->scenes[1].objectCount, test02Objects);
  EXPECT_EQ(FlashPicture(engine->flashes[kFlashSlot]), gr2);
  EXPECT_EQ(engine->currentScene, 1);
  EXPECT_TRUE(engine->flashOn[kFlashSwitch]);
  const std::deque<std::string>& notices = console->Notices();
  EXPECT_NE(std::find(notices.begin(), notices.end(), "escena/fx01.v3d reloaded"), notices.end());
  EXPECT_NE(std::find(notices.begin(), notices.end(), "escena/gr1.v2d reloaded"), notices.end());
  Restep();
  Run(3);
  EXPECT_GT(console->Position(), position);

  // Cut short while a tool writes them: refused, the new versions stay.
  fs::resize_file("escena/fx01.v3d", fs::file_size("escena/fx01.v3d") / 2);
  fs::resize_file("escena/gr1.v2d", 40);
  EXPECT_FALSE(Reload());
  size_t refused = 0;
  for (const std::string& notice : console->Notices())
    refused += notice.find("cannot be read whole") != std::string::npos &&
               notice.find("the version that was playing stays") != std::string::npos;
  EXPECT_EQ(refused, 2u);
  SeekToFrame(23);
  EXPECT_EQ(console->Position(), position);
  EXPECT_EQ(engine->scenes[1].objectCount, test02Objects);
  EXPECT_EQ(FlashPicture(engine->flashes[kFlashSlot]), gr2);
  // A file that is gone also keeps its version.
  fs::remove("escena/gr1.v2d");
  EXPECT_FALSE(Reload());
  SeekToFrame(23);
  EXPECT_EQ(FlashPicture(engine->flashes[kFlashSlot]), gr2);
}

// Files the player could open but not use whole, written over the show's
// while it plays: each keeps the version that was playing, for later seeks
// too, and the console's notice names the file and what is wrong with it.
TEST_F(AuthorConsoleTest, AFileThePlayerCannotUseWholeKeepsThePlayingVersionAndSaysWhy) {
  Run(24);  // 0.8 s: scene 1 with its lens flare, the flash on
  const uint32_t position = console->Position();
  const std::vector<uint8_t> glow(engine->scenes[0].rawPixels[0],
                                  engine->scenes[0].rawPixels[0] + engine->scenes[0].rawBytes[0]);
  ASSERT_FALSE(glow.empty());
  const std::string config = FileBytes(kConfigFile);
  struct Case {
    const char* file;
    std::string contents;  // empty with `from` set: a copy of that file
    const char* from;
    const char* why;  // in the notice
  };
  const Case cases[] = {
      {kConfigFile, config.substr(0, 64), nullptr, "it does not set"},
      {kConfigFile, "", nullptr, "it does not set KEYBOARD:, RENDERACTIONS:"},
      {kConfigFile, std::string(300, '\x7f'), nullptr, "it does not set"},
      {"escena/raw.dat", std::string(5000, 'g'), nullptr, "escena/raw.dat cannot be read whole ("},
      {"escena/Lens.v2d", "", "escena/gr1.v2d", "a lens flare cannot use it"},
      {"escena/part2.v2d", "", "escena/Lens.v2d", "a particle system"},
      {"escena/gr1.v2d", "", "escena/Lens.v2d", "it holds 5 pictures; a flash takes 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + c.why);
    const std::string before = FileBytes(c.file);
    {
      std::ofstream file(c.file, std::ios::binary | std::ios::trunc);
      file << (c.from ? FileBytes(c.from) : c.contents);
    }
    EXPECT_FALSE(Reload());
    const std::string& notice = console->Notices().back();
    EXPECT_EQ(notice.rfind(std::string(c.file) + " cannot be read whole (", 0), 0u) << notice;
    EXPECT_NE(notice.find(c.why), std::string::npos) << notice;
    EXPECT_NE(notice.find("the version that was playing stays"), std::string::npos) << notice;
    // The show as it played, also after a seek that builds it again.
    SeekToFrame(23);
    EXPECT_EQ(console->Position(), position);
    EXPECT_TRUE(engine->soundSys.IsOpen());
    EXPECT_TRUE(engine->playMarks);
    EXPECT_EQ(engine->currentScene, 1);
    EXPECT_EQ(std::vector<uint8_t>(engine->scenes[0].rawPixels[0],
                                   engine->scenes[0].rawPixels[0] + engine->scenes[0].rawBytes[0]),
              glow);
    {
      std::ofstream file(c.file, std::ios::binary | std::ios::trunc);
      file << before;
    }
    EXPECT_TRUE(Reload());  // the good file again: taken
  }
}

// A key pressed and let go before anyone looked at the keys (within one
// batch of events, or while a replay ran) still counts, once per press.
TEST_F(AuthorConsoleTest, EveryKeyPressCountsEvenWhenLetGoBeforeTheKeysWereLookedAt) {
  engine->keyboardRecording = true;
  ++input.keyPresses[static_cast<uint8_t>('1')];  // records action 0 when the console is closed
  Run(1);
  EXPECT_EQ(engine->marks.NewCount(), 1);
  Run(1);
  EXPECT_EQ(engine->marks.NewCount(), 1);  // one press, one mark

  Press(kConsoleKey);
  ASSERT_TRUE(console->IsOpen());
  const uint32_t position = console->Position();
  input.keyPresses[kVkRight] += 2;
  input.keyPresses[kVkSpace] += 3;
  console->AfterTurn();
  EXPECT_TRUE(console->Paused());
  const SoundSys& sound = engine->soundSys;
  EXPECT_NEAR(sound.BytesToSeconds(console->Position()), sound.BytesToSeconds(position) + 2.0f, 0.001f);
  input.keyPresses[kVkSpace] += 2;
  console->AfterTurn();
  EXPECT_TRUE(console->Paused());
}

// At the end of the music a looping show starts again from the console's
// copies, with the timeline the console plays, even when the files in
// escena/ are gone meanwhile.
TEST_F(AuthorConsoleTest, TheShowLoopPlaysTheConsolesCopiesAndTimeline) {
  engine->SetShowLoop(true);
  console->Select(1);
  ASSERT_TRUE(console->DeleteSelected());  // the flash, not saved
  const auto timeline = PositionsAndActions(console->Marks());
  fs::remove(kMarksFile);
  fs::remove(kMusicFile);
  uint32_t last = console->Position();
  int frames = 0;
  for (; frames < 200 && console->Position() >= last; ++frames) {
    last = console->Position();
    Run(1);
  }
  ASSERT_LT(frames, 200);  // the music ended and started again
  EXPECT_TRUE(engine->soundSys.IsOpen());
  EXPECT_EQ(PositionsAndActions(console->Marks()), timeline);
  EXPECT_FALSE(fs::exists(kMarksFile));
  Restep();
  Run(20);
  EXPECT_EQ(engine->currentScene, 1);  // the first mark fired again
  EXPECT_EQ(engine->flashes[kFlashSlot].alpha, 0.0f);
}

ProgramRun RunVesk(const std::string& folder, const std::string& arguments) {
  return RunShellCommand("cd '" + folder + "' && PATH=/nonexistent " + VESK_BINARY_DIR + "/vesk " + arguments +
                         " 2>&1");
}

TEST(AuthorConsoleCapture, ACaptureWithTheConsoleClosedIsByteIdenticalToOneWithoutIt) {
  ScratchDir dir;
  std::string error;
  ASSERT_TRUE(MakeShow(dir.Path(), ShowOptions{4.0, true}, error)) << error;
  for (const char* run : {"plain", "author --author"}) {
    const ProgramRun result =
        RunVesk(dir.Path(), std::string("--capture ") + run + " --mode 64x48 --fps 10 --seconds 2.5");
    ASSERT_EQ(result.status, 0) << result.output;
  }
  int frames = 0;
  for (const auto& entry : fs::directory_iterator(dir / "plain")) {
    const std::string name = entry.path().filename().string();
    if (name == "video.mp4") continue;  // ffmpeg may stamp it
    SCOPED_TRACE(name);
    EXPECT_EQ(FileBytes(entry.path().string()), FileBytes(dir / ("author/" + name)));
    frames += name.rfind("frame", 0) == 0;
  }
  EXPECT_EQ(frames, 25);
}
}  // namespace
