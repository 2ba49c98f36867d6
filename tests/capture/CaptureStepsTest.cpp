#include "capture/VKL_CaptureSteps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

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
constexpr uint32_t kMusicOffset = 16;
constexpr int kFlashAction = 12;  // shows overlay switch 5, flash slot 8
constexpr int kFlashSlot = 8;
constexpr int kDistortionOnAction = 57;  // switches distortion 0 on
constexpr int kWobbleAction = 56;        // motion blur with the wobble
constexpr int kGridVertex = 27;          // a vertex the distortion moves
constexpr float kFadeIn = 0.1f;
constexpr float kFadeOut = 0.04f;

uint32_t BytesAt(double seconds) { return static_cast<uint32_t>(seconds * kRate) * 4; }

// What a frame showed, by its show time in ms.
struct FrameState {
  int scene;
  float sceneFrame;
  float flashAlpha;
  float gridZ;
  float wobbleU;
};

// A bare engine with 3 s of music and marks that cut between two scenes at
// different update rates, start a flash and, in a run of marks at one
// moment, a frame distortion and the motion blur's wobble; the scenes'
// frames count update passes.
class CaptureStepsTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gl.ok());
    AudioUseVirtual(true);
    ClockUseVirtual(5000);
    std::vector<int16_t> pcm(kRate * 3 * 2);
    for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<int16_t>(5000 * std::sin(i * 0.02));
    std::vector<uint8_t> mp3;
    std::string error;
    ASSERT_TRUE(EncodeMp3(pcm.data(), pcm.size() / 2, {kRate, 2, 128}, mp3, error)) << error;
    std::ofstream music(dir / "music.v3d", std::ios::binary);
    music << std::string(kMusicOffset, 'V');
    music.write(reinterpret_cast<const char*>(mp3.data()), mp3.size());
    music.close();
    // Cut to scene 1 (35 passes/s), the flash, back to scene 0 (25 passes/s)
    // with the distortion and the wobble.
    ASSERT_TRUE(
        WriteMarksFile(dir / "actions.bin",
                       {MakeMark(BytesAt(0.31), 1), MakeMark(BytesAt(0.62), kFlashAction), MakeMark(BytesAt(1.13), 0),
                        MakeMark(BytesAt(1.13), kDistortionOnAction), MakeMark(BytesAt(1.13), kWobbleAction)},
                       error))
        << error;
  }
  void TearDown() override {
    AudioUseVirtual(false);
    ClockUseReal();
  }

  // Captures `seconds` at `fps` without writing anything; the state each
  // frame showed, by show time in ms.
  std::map<int, FrameState> Capture(int fps, double seconds) {
    auto engine = std::make_unique<DemoEngine>();
    engine->updateRate = 30;
    engine->currentScene = 0;
    for (int slot : {0, 1}) {
      engine->scenes[slot].frameCount = 1 << 20;  // never wraps here
      engine->scenes[slot].frameStep = 1;
    }
    engine->flashes[kFlashSlot].SetFadeInStep(kFadeIn);
    engine->flashes[kFlashSlot].SetFadeOutStep(kFadeOut);
    engine->distortions[0].Setup(0.0f, 0.0f, 32.0f, 24.0f, 8, 8);
    engine->renderTarget.StartWobble(-0.0045f, 0.008121f, 2);  // as the show builds it
    engine->playMarks = true;
    engine->marks.LoadFile((dir / "actions.bin").c_str());
    engine->soundSys.OpenAndPlay((dir / "music.v3d").c_str(), kMusicOffset);
    EXPECT_TRUE(engine->soundSys.IsOpen());

    struct Probe {
      DemoEngine* engine;
      FrameState seen;
    } probe{engine.get(), {}};
    WindowInput input;
    MainLoop loop;
    loop.engine = engine.get();
    loop.input = &input;
    loop.afterPresentUser = &probe;
    loop.afterPresent = [](void* user) {
      Probe& p = *static_cast<Probe*>(user);
      const int scene = p.engine->currentScene;
      p.seen = {scene, p.engine->scenes[scene].currentFrame, p.engine->flashes[kFlashSlot].alpha,
                p.engine->distortions[0].vertices[kGridVertex].z, p.engine->renderTarget.wobbleU};
    };
    BeginMainLoop(loop);
    CaptureSteps steps(loop, fps, 1, kRate, 2);
    std::map<int, FrameState> shown;
    const int frames = static_cast<int>(std::lround(seconds * fps));
    for (int frame = 0; frame < frames; ++frame) {
      EXPECT_TRUE(steps.Reach(frame, nullptr));
      EXPECT_TRUE(RunLoopTurn(loop));
      shown[frame * 1000 / fps] = probe.seen;
    }
    // The music went by exactly as many samples as the frames span.
    EXPECT_EQ(engine->soundSys.GetPosition(), CaptureFrameSamples(frames - 1, kRate, fps, 1) * 4);
    engine->soundSys.Free();
    return shown;
  }

  HeadlessGL gl{32, 24};
  ScratchDir dir;
};

TEST_F(CaptureStepsTest, EveryFrameRateShowsTheSameAnimationAtTheSameShowTime) {
  const std::map<int, FrameState> reference = Capture(60, 2.0);
  // Passes at 30, then 35, then 25 per second: the scene frames at 2 s add
  // up to what the show's time asks for, not to what the frame rate gives.
  const FrameState& last = reference.at(1900);
  EXPECT_EQ(last.scene, 0);
  EXPECT_NEAR(reference.at(300).sceneFrame, 0.3 * 30, 1.0);
  EXPECT_NEAR(reference.at(1000).sceneFrame - reference.at(400).sceneFrame, 0.6 * 35, 1.0);
  EXPECT_GT(reference.at(800).flashAlpha, 0.0f);
  EXPECT_NE(reference.at(1500).gridZ, reference.at(1600).gridZ);
  EXPECT_NE(reference.at(1500).wobbleU, reference.at(1600).wobbleU);

  for (int fps : {10, 30}) {
    SCOPED_TRACE(testing::Message() << fps << " fps");
    const std::map<int, FrameState> shown = Capture(fps, 2.0);
    int compared = 0;
    for (const auto& [ms, state] : shown) {
      SCOPED_TRACE(testing::Message() << "at " << ms << " ms");
      const FrameState& expected = reference.at(ms);
      ASSERT_EQ(state.scene, expected.scene);
      EXPECT_EQ(state.sceneFrame, expected.sceneFrame);
      EXPECT_EQ(state.flashAlpha, expected.flashAlpha);
      EXPECT_EQ(state.gridZ, expected.gridZ);
      EXPECT_EQ(state.wobbleU, expected.wobbleU);
      ++compared;
    }
    EXPECT_EQ(compared, fps * 2);
  }
}

// Runs vesk in `folder`.
ProgramRun RunVesk(const std::string& folder, const std::string& arguments) {
  return RunShellCommand("cd '" + folder + "' && PATH=/nonexistent " + VESK_BINARY_DIR + "/vesk " + arguments +
                         " 2>&1");
}

std::string Frame(const std::string& folder, int index) {
  char name[32];
  std::snprintf(name, sizeof name, "/frame%06d.png", index);
  return FileBytes(folder + name);
}

// The WAV's samples, without its header.
std::string WavData(const std::string& folder) { return FileBytes(folder + "/music.wav").substr(44); }

TEST(CaptureStart, TwoHalvesCapturedApartEqualTheWholeCaptureFrameForFrame) {
  ScratchDir dir;
  std::string error;
  ASSERT_TRUE(MakeShow(dir.Path(), ShowOptions{5.0, false}, error)) << error;
  constexpr int kHalfFrames = 20;  // 2 s at 10 fps: several update passes between frames
  const char* options = " --mode 64x48 --fps 10 --seconds 2";
  struct Part {
    const char* folder;
    std::string arguments;
  };
  for (const Part& part : {Part{"whole", " --mode 64x48 --fps 10 --seconds 4"}, Part{"first", options},
                           Part{"second", std::string(options) + " --start 2"}}) {
    const ProgramRun run = RunVesk(dir.Path(), std::string("--capture ") + part.folder + part.arguments);
    ASSERT_EQ(run.status, 0) << run.output;
  }
  ASSERT_TRUE(fs::exists(dir / "second/frame000019.png"));
  ASSERT_FALSE(fs::exists(dir / "second/frame000020.png"));
  for (int i = 0; i < kHalfFrames; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Frame(dir / "first", i), Frame(dir / "whole", i));
    EXPECT_EQ(Frame(dir / "second", i), Frame(dir / "whole", kHalfFrames + i));
  }
  // The second half's frames are not all alike: the show moves in them.
  EXPECT_NE(Frame(dir / "second", 0), Frame(dir / "second", kHalfFrames - 1));
  EXPECT_EQ(WavData(dir / "first") + WavData(dir / "second"), WavData(dir / "whole"));
}
}  // namespace
