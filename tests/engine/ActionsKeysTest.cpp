// The authoring keyboard: which held keys record which actions, in which
// order, and the keys that lock, save, restart, seek and step the blend.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/ActionsFixture.h"
#include "engine/VKL_ActionKeys.h"
#include "platform/VKL_Clock.h"
#include "platform/VKL_KeyMap.h"
#include "tools/authoring/MarksWriter.h"

namespace {
const char kDigits[] = "0123456789";
const char kLetters[] = "ZXCVBNMQWERTYUIOASDFGHJ";

class ActionKeys : public ActionsFixture {
 protected:
  void SetUp() override {
    ActionsFixture::SetUp();
    engine->keyboardRecording = true;
    PlayTo(kBytesPerSecond);  // one second into the music
  }

  // One loop turn with exactly these keys held.
  void Turn(const std::vector<int>& keys, bool shift = false) {
    bool keyDown[kKeyCount] = {};
    for (int key : keys) keyDown[key] = true;
    keyDown[kVkShift] = shift;
    engine->RecordKeys(keyDown);
  }

  // The actions recorded since the list was cleared (not loaded: recording
  // goes into the list's own table).
  std::vector<int> Recorded() const {
    std::vector<int> out;
    for (int i = 0; i < engine->marks.Cursor(); ++i) out.push_back(engine->marks.ActionAt(i));
    return out;
  }
};

// Every key that records, held at once.
std::vector<int> RecordingKeys() {
  std::vector<int> keys;
  for (const char* c = kDigits; *c; ++c) keys.push_back(*c);
  for (const char* c = kLetters; *c; ++c) keys.push_back(*c);
  for (int f = 0; f < 9; ++f) keys.push_back(kVkF1 + f);
  return keys;
}

TEST_F(ActionKeys, HeldKeysRecordTheirActionsInTheKeyboardOrder) {
  Turn(RecordingKeys());
  EXPECT_EQ(Recorded(), (std::vector<int>{0,  1,  2,  3,  4,  5,  12, 14, 16, 18, 20, 23, 25, 38,
                                          39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 57, 58, 59,
                                          64, 65, 67, 68, 69, 71, 73, 75, 77, 79, 80, 81, 83, 85}));
  engine->marks.ClearMarks();
  std::vector<int> keys = RecordingKeys();
  keys.push_back(kVkRight);
  Turn(keys, true);
  EXPECT_EQ(Recorded(), (std::vector<int>{6,  7,  8,  9,  10, 11, 13, 15, 17, 19, 21, 24, 26, 35, 36, 37, 87,
                                          88, 89, 90, 50, 51, 52, 53, 54, 55, 56, 60, 61, 62, 63, 70, 72, 74,
                                          76, 78, 82, 84, 86}));
  for (int i = 0; i < engine->marks.Cursor(); ++i) EXPECT_EQ(engine->marks.PositionAt(i), kBytesPerSecond);
}

TEST_F(ActionKeys, EachRecordedKeyPerformsItsRecordingVariant) {
  Turn({'3'});  // action 2, recorded: rate 50 and the recording blend
  EXPECT_EQ(engine->currentScene, 2);
  EXPECT_EQ(engine->updateRate, 50);
  EXPECT_EQ(engine->renderTarget.pass1SrcIndex, 7);
  Turn({'Z'});  // action 12, recorded: distortion 0 too
  EXPECT_TRUE(engine->flashOn[5]);
  EXPECT_TRUE(engine->distortionOn[0]);
  Turn({'D'});  // action 59: the pulse
  EXPECT_TRUE(engine->pulseOn);
  EXPECT_EQ(Recorded(), (std::vector<int>{2, 12, 59}));
}

TEST_F(ActionKeys, KeysAreLevelTriggeredAndBRecordsTwoMarks) {
  engine->flashes[8].SetFadeInStep(0.1f);
  for (int turn = 0; turn < 3; ++turn) {
    Turn({'Z'});
    PlayTo(kBytesPerSecond + 4000 * (turn + 1));
  }
  Turn({'B'});
  EXPECT_EQ(Recorded(), (std::vector<int>{12, 12, 12, 20, 25}));
  // Flash 8 was started by the first turn and not restarted by the others.
  engine->flashes[8].Update();
  const float shown = engine->flashes[8].alpha;
  Turn({'Z'});
  EXPECT_TRUE(engine->flashes[8].active);
  EXPECT_GT(shown, 0.0f);
  EXPECT_FLOAT_EQ(engine->flashes[8].alpha, shown);
  EXPECT_EQ(engine->marks.PositionAt(0), kBytesPerSecond);
  EXPECT_EQ(engine->marks.PositionAt(1), kBytesPerSecond + 4000);
  EXPECT_EQ(engine->marks.PositionAt(2), kBytesPerSecond + 8000);
  EXPECT_EQ(engine->marks.PositionAt(4), kBytesPerSecond + 12000);
}

TEST_F(ActionKeys, NothingWithoutKeyboardRecordingAndTheTargetStaysCurrentWithIt) {
  engine->keyboardRecording = false;
  Turn(RecordingKeys());
  EXPECT_EQ(engine->marks.Cursor(), 0);
  EXPECT_FALSE(TargetContextCurrent());
  engine->keyboardRecording = true;
  Turn({});
  EXPECT_TRUE(TargetContextCurrent());  // until the next render pass
}

TEST_F(ActionKeys, ArrowsSeekTheMusicAndTheMarksAndStepTheBlend) {
  ScratchDir dir;
  std::string error;
  ASSERT_TRUE(WriteMarksFile(dir / "actions.bin", {MakeMark(1000, 57), MakeMark(2 * kBytesPerSecond, 58),
                                                   MakeMark(3 * kBytesPerSecond, 24)},
                             error));
  engine->marks.LoadFile((dir / "actions.bin").c_str());
  const int32_t pass2Src = engine->pass2SrcBlend;

  Turn({kVkRight});  // 1 s + 1.4 s: past the mark at 2 s
  EXPECT_NEAR(engine->seekSeconds, 2.4f, 1e-4f);
  EXPECT_EQ(engine->soundSys.GetPosition(), engine->soundSys.SecondsToBytes(engine->seekSeconds));
  EXPECT_EQ(engine->marks.Cursor(), 2);
  EXPECT_EQ(engine->pass2SrcBlend, pass2Src - 1);  // the same key steps the blend too

  Turn({kVkLeft});  // 2.4 s - 1.4 s
  EXPECT_NEAR(engine->seekSeconds, 1.0f, 1e-4f);
  Turn({kVkLeft});  // below the floor: 0.2 s
  EXPECT_FLOAT_EQ(engine->seekSeconds, 0.2f);
  EXPECT_EQ(engine->soundSys.GetPosition(), engine->soundSys.SecondsToBytes(0.2f));
  EXPECT_EQ(engine->pass2SrcBlend, pass2Src + 1);
  EXPECT_EQ(engine->renderTarget.pass2SrcIndex, (pass2Src + 1) & 7);
  EXPECT_EQ(engine->marks.Cursor(), 2);  // the marks are never rewound before mark 1
  EXPECT_EQ(engine->marks.NewCount() + engine->marks.LoadedCount(), 3);  // nothing recorded
}

TEST_F(ActionKeys, UpAndDownStepTheFirstPassWithAndWithoutShift) {
  struct Step {
    int key;
    bool shift;
    int32_t DemoEngine::*index;
    int delta;
  };
  const Step steps[] = {{kVkUp, false, &DemoEngine::pass1SrcBlend, +1},
                        {kVkDown, false, &DemoEngine::pass1SrcBlend, -1},
                        {kVkUp, true, &DemoEngine::pass1DstBlend, +1},
                        {kVkDown, true, &DemoEngine::pass1DstBlend, -1}};
  for (const Step& s : steps) {
    engine->pass1SrcBlend = 0;
    engine->pass1DstBlend = 0;
    Turn({s.key}, s.shift);
    EXPECT_EQ(engine.get()->*s.index, s.delta);
    EXPECT_EQ(engine->pass1SrcBlend + engine->pass1DstBlend, s.delta);  // only one of them moves
  }
  EXPECT_EQ(engine->renderTarget.pass1DstIndex, static_cast<int>(static_cast<unsigned>(-1) % 7u));
  EXPECT_EQ(engine->marks.Cursor(), 0);
}

class AuthoringSession : public ActionKeys {
 protected:
  void SetUp() override {
    ActionKeys::SetUp();
    dir.EnterIt();
    std::filesystem::create_directory("escena");
    ClockUseVirtual(5000);
    engine->loadMarks = true;
    engine->saveMarks = true;
    std::string error;
    ASSERT_TRUE(WriteMarksFile("escena/actions.bin", {MakeMark(500, 65), MakeMark(900000, 67)}, error));
    engine->PrepareTimeline(kMarksFile);
  }
  void TearDown() override {
    ClockUseReal();
    ActionKeys::TearDown();
  }
  ScratchDir dir;
};

TEST_F(AuthoringSession, HomeSavesTheRecordedMarksAndReloadsAfterASecond) {
  Turn({'G'});  // records 65 at 1 s
  Turn({kVkHome});
  EXPECT_EQ(ClockTicks(), 6000u);  // the program stood still for a second
  ASSERT_EQ(engine->marks.LoadedCount(), 3);
  EXPECT_EQ(engine->marks.ActionAt(1), 65);
  EXPECT_EQ(engine->marks.PositionAt(1), kBytesPerSecond);
  EXPECT_EQ(engine->marks.Cursor(), 0);
  EXPECT_EQ(engine->marks.NewCount(), 0);
}

// The Home key's save fails (a folder stands where the new file is
// written): the timeline reloads the old file, the recorded mark is kept,
// and the next Home saves it.
TEST_F(AuthoringSession, AFailedSaveKeepsTheRecordedMarksForTheNextHome) {
  std::filesystem::create_directory("escena/actions.bin.saving");
  Turn({'G'});  // records 65 at 1 s
  testing::internal::CaptureStderr();
  Turn({kVkHome});
  const std::string said = testing::internal::GetCapturedStderr();
#ifdef _WIN32
  // Windows finds the file under the name it is written as and refuses a folder so.
  const char* refusal = "ScriptMarks Can't be saved\nescena/Actions.bin: Permission denied";
#else
  const char* refusal = "ScriptMarks Can't be saved\nescena/actions.bin: Is a directory";
#endif
  EXPECT_NE(said.find(refusal), std::string::npos) << said;
  EXPECT_EQ(engine->marks.LoadedCount(), 2);
  EXPECT_EQ(engine->marks.NewCount(), 1);

  std::filesystem::remove("escena/actions.bin.saving");
  Turn({kVkHome});
  ASSERT_EQ(engine->marks.LoadedCount(), 3);
  EXPECT_EQ(engine->marks.ActionAt(1), 65);
  EXPECT_EQ(engine->marks.PositionAt(1), kBytesPerSecond);
  EXPECT_EQ(engine->marks.NewCount(), 0);
}

TEST_F(AuthoringSession, DeleteLocksTheSaveUntilInsertOrTheRestart) {
  Turn({kVkDelete});
  EXPECT_TRUE(engine->marks.SaveLocked());
  Turn({kVkInsert});
  EXPECT_FALSE(engine->marks.SaveLocked());
  Turn({kVkDelete}, true);  // with Shift: nothing
  EXPECT_FALSE(engine->marks.SaveLocked());

  Turn({kVkDelete});
  Turn({'G'});
  Turn({kVkHome});  // locked: not saved, but reloaded, which clears the lock
  EXPECT_EQ(engine->marks.LoadedCount(), 2);
  EXPECT_FALSE(engine->marks.SaveLocked());
}
}  // namespace
