#include "app/VKL_AuthorConsole.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/VKL_CaptureSteps.h"
#include "engine/VKL_Config.h"
#include "platform/VKL_Audio.h"
#include "platform/VKL_Clock.h"
#include "support/HeadlessGL.h"
#include "support/RunProgram.h"
#include "support/ScratchDir.h"
#include "tools/authoring/MarksWriter.h"
#include "tools/authoring/Mp3Encoder.h"
#include "tools/authoring/ShowMaker.h"

namespace fs = std::filesystem;

namespace {
constexpr int kRate = 44100;
constexpr int kFps = 30;
constexpr int kFlashAction = 12;  // overlay switch 5, flash slot 8
constexpr int kFlashSwitch = 5;
constexpr int kFlashSlot = 8;
constexpr uint8_t kVkSpace = 0x20;

uint32_t BytesAt(double seconds) { return static_cast<uint32_t>(seconds * kRate) * 4; }

// What one frame showed.
struct Shown {
  int scene;
  float sceneFrame;
  float flashAlpha;
  uint32_t position;
  std::vector<uint8_t> pixels;
  bool operator==(const Shown& o) const {
    return scene == o.scene && sceneFrame == o.sceneFrame && flashAlpha == o.flashAlpha && pixels == o.pixels;
  }
};

std::vector<std::pair<uint32_t, int>> PositionsAndActions(const std::vector<ScriptMark>& marks) {
  std::vector<std::pair<uint32_t, int>> out;
  for (const ScriptMark& m : marks) out.push_back({m.position, m.action});
  return out;
}

// A bare engine in a scratch folder with 3 s of music and marks that cut to
// scene 1, flash, and cut back to scene 0; the scenes' frames count update
// passes. Frames are stepped on the virtual clock as a capture steps them.
class AuthorConsoleTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gl.ok());
    dir.EnterIt();
    AudioUseVirtual(true);
    ClockUseVirtual(5000);
    std::vector<int16_t> pcm(kRate * 3 * 2);
    for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<int16_t>(5000 * std::sin(i * 0.02));
    std::vector<uint8_t> mp3;
    std::string error;
    ASSERT_TRUE(EncodeMp3(pcm.data(), pcm.size() / 2, {kRate, 2, 128}, mp3, error)) << error;
    std::ofstream music("music.v3d", std::ios::binary);
    music << std::string(kMusicDataOffset, 'V');
    music.write(reinterpret_cast<const char*>(mp3.data()), mp3.size());
    music.close();
    fs::create_directory("escena");
    ASSERT_TRUE(WriteMarksFile(kMarksFile,
                               {MakeMark(BytesAt(0.31), 1), MakeMark(BytesAt(0.62), kFlashAction),
                                MakeMark(BytesAt(1.13), 0)},
                               error))
        << error;

    engine = std::make_unique<DemoEngine>();
    engine->updateRate = 30;
    engine->currentScene = 0;
    for (int slot : {0, 1}) {
      engine->scenes[slot].frameCount = 1 << 20;
      engine->scenes[slot].frameStep = 1;
    }
    engine->flashes[kFlashSlot].SetFadeInStep(0.1f);
    engine->flashes[kFlashSlot].SetFadeOutStep(0.04f);
    engine->playMarks = engine->loadMarks = engine->useMusic = true;
    std::snprintf(engine->musicFile, sizeof engine->musicFile, "music.v3d");
    engine->marks.LoadFile(kMarksFile);
    engine->soundSys.OpenAndPlay(engine->musicFile, kMusicDataOffset);
    ASSERT_TRUE(engine->soundSys.IsOpen());

    loop.engine = engine.get();
    loop.input = &input;
    loop.afterPresentUser = this;
    loop.afterPresent = [](void* user) { static_cast<AuthorConsoleTest*>(user)->Probe(); };
    console = std::make_unique<AuthorConsole>(loop);
    BeginMainLoop(loop);
    Restep();
  }
  void TearDown() override {
    console.reset();
    if (engine) engine->soundSys.Free();
    AudioUseVirtual(false);
    ClockUseReal();
  }

  void Probe() {
    const int scene = engine->currentScene;
    Shown s{scene, scene >= 0 ? engine->scenes[scene].currentFrame : -1.0f, engine->flashes[kFlashSlot].alpha,
            engine->soundSys.GetPosition(), std::vector<uint8_t>(gl.width() * gl.height() * 3)};
    glReadBuffer(GL_FRONT);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, gl.width(), gl.height(), GL_RGB, GL_UNSIGNED_BYTE, s.pixels.data());
    glReadBuffer(GL_BACK);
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

  void SeekTo(double seconds) {
    console->SeekTo(BytesAt(seconds));
    Restep();
  }

  void Press(uint8_t key) {
    input.keyDown[key] = true;
    console->AfterTurn();
    input.keyDown[key] = false;
    console->AfterTurn();
  }

  HeadlessGL gl{32, 24};
  ScratchDir dir;
  std::unique_ptr<DemoEngine> engine;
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
  console->SetLoopStart(BytesAt(0.5));
  console->SetLoopEnd(BytesAt(1.5));
  console->SetLooping(true);
  ASSERT_TRUE(console->Looping());
  // Each pass through the span, from the frame after each return.
  std::vector<std::vector<Shown>> passes(1);
  int loops = 0;
  while (console->LoopsDone() < 4) {
    Run(1);
    if (console->LoopsDone() != loops) {
      loops = console->LoopsDone();
      passes.emplace_back();
    } else if (loops > 0) {
      passes.back().push_back(shown.back());
    }
    ASSERT_LT(shown.size(), 400u);
  }
  ASSERT_EQ(passes.size(), 5u);
  for (int pass = 1; pass <= 3; ++pass) {
    SCOPED_TRACE(pass);
    const std::vector<Shown>& frames = passes[pass];
    ASSERT_GE(frames.size(), 28u);
    // The span's marks fire again: scene 1, then the flash, then scene 0.
    EXPECT_EQ(frames.front().scene, 1);
    EXPECT_GE(frames.front().position, BytesAt(0.5));
    bool flashed = false;
    for (const Shown& s : frames) flashed = flashed || s.flashAlpha > 0.0f;
    EXPECT_TRUE(flashed);
    EXPECT_EQ(frames.back().scene, 0);
    EXPECT_LT(frames.back().position, BytesAt(1.5) + BytesAt(1.0 / kFps) + 4);
    if (pass > 1) {
      EXPECT_TRUE(frames == passes[1]);
    }
  }
  // The first pass came from the run from 0: the same show time shows the
  // same scene and animation as the replayed passes.
  const Shown& first = shown[static_cast<size_t>(0.6 * kFps)];
  const Shown* replayed = nullptr;
  for (const Shown& s : passes[1])
    if (!replayed && s.position >= first.position) replayed = &s;
  ASSERT_NE(replayed, nullptr);
  EXPECT_EQ(replayed->scene, first.scene);
  EXPECT_LE(std::abs(replayed->sceneFrame - first.sceneFrame), 1.0f);
}

TEST_F(AuthorConsoleTest, SeekingForwardAndBackFiresTheMarksARunFromZeroHasFiredThere) {
  Run(6);  // 0.2 s: no mark yet
  ASSERT_EQ(engine->currentScene, 0);
  SeekTo(1.3);
  EXPECT_EQ(engine->marks.Cursor(), 3);  // every mark up to 1.3 s fired
  EXPECT_EQ(engine->currentScene, 0);
  EXPECT_TRUE(engine->flashOn[kFlashSwitch]);
  EXPECT_GE(console->Position(), BytesAt(1.3));
  EXPECT_LT(console->Position(), BytesAt(1.3 + 1.0 / kReplayFps) + 4);

  SeekTo(0.4);
  EXPECT_EQ(engine->marks.Cursor(), 1);
  EXPECT_EQ(engine->currentScene, 1);
  EXPECT_FALSE(engine->flashOn[kFlashSwitch]);
  // Playing on fires the later marks again, in order.
  Run(9);
  EXPECT_TRUE(engine->flashOn[kFlashSwitch]);
  EXPECT_EQ(engine->currentScene, 1);
  Run(18);
  EXPECT_EQ(engine->currentScene, 0);
  EXPECT_EQ(engine->marks.Cursor(), 3);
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
  {
    std::ofstream config(kConfigFile);
    config << "RENDERACTIONS: 0\nUSEMP3: 1\n";
  }
  EXPECT_TRUE(console->ReloadChangedFiles());
  EXPECT_FALSE(engine->playMarks);
  EXPECT_EQ(console->Notices().back(), std::string(kConfigFile) + " reloaded");
  EXPECT_GE(console->Position(), before);
  EXPECT_LT(console->Position(), before + BytesAt(1.0 / kReplayFps) + 4);
  {
    std::ofstream config(kConfigFile);
    config << "RENDERACTIONS: 1\n" << std::string(kMaxConfigBytes, '#');
  }
  EXPECT_FALSE(console->ReloadChangedFiles());
  EXPECT_FALSE(engine->playMarks);
  EXPECT_NE(console->Notices().back().find("settings that were playing stay"), std::string::npos);
  EXPECT_GT(position, 0u);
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
