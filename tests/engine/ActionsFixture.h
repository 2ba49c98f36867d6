#pragma once
// An engine for the action and keyboard tests: a GL context, a render target,
// scenes with cameras, and a short tone as music played on the virtual
// audio clock, so that marks get real positions.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/VKL_DemoEngine.h"
#include "platform/VKL_Audio.h"
#include "platform/VKL_Display.h"
#include "support/HeadlessGL.h"
#include "support/ScratchDir.h"
#include "tools/authoring/Mp3Encoder.h"
#include "render/VKL_Renderer.h"

class ActionsFixture : public testing::Test {
 protected:
  static constexpr uint32_t kMusicOffset = 100;
  static constexpr int kRate = 44100;
  static constexpr uint32_t kBytesPerSecond = kRate * 4;
  static constexpr double kMusicSeconds = 6.0;
  static constexpr int kCamerasPerScene = 8;

  // The music is encoded once for the suite.
  static void SetUpTestSuite() {
    musicDir_ = new ScratchDir;
    const size_t frames = static_cast<size_t>(kRate * kMusicSeconds);
    std::vector<int16_t> pcm(frames * 2);
    for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<int16_t>(4000 * std::sin(i * 0.02));
    std::vector<uint8_t> mp3;
    std::string error;
    ASSERT_TRUE(EncodeMp3(pcm.data(), frames, {kRate, 2, 96}, mp3, error)) << error;
    std::ofstream out(MusicPath(), std::ios::binary);
    out.write(std::string(kMusicOffset, 'V').data(), kMusicOffset);
    out.write(reinterpret_cast<const char*>(mp3.data()), static_cast<std::streamsize>(mp3.size()));
  }
  static void TearDownTestSuite() {
    delete musicDir_;
    musicDir_ = nullptr;
  }
  static std::string MusicPath() { return *musicDir_ / "music.v3d"; }

  void SetUp() override {
    ASSERT_TRUE(gl.ok());
    AudioUseVirtual(true);
    for (Scene3D& scene : engine->scenes) {
      scene.cameras = new SceneCamera[kCamerasPerScene];  // the scene frees its arrays
      scene.cameraCount = kCamerasPerScene;
    }
    engine->renderTarget.CreateTarget(512, 512, 0, 0, gl.width(), gl.height(), 0, 0, 2);
    engine->soundSys.OpenAndPlay(MusicPath().c_str(), kMusicOffset);
    ASSERT_TRUE(engine->soundSys.IsOpen());
  }
  void TearDown() override {
    engine->soundSys.Free();
    AudioUseVirtual(false);
    const RenderTarget& target = engine->renderTarget;
    DisplayMakeCurrent(target.windowContext);
    if (target.targetContext && target.targetContext != target.windowContext)
      DisplayDeleteContext(target.targetContext);
  }

  // Plays the music on to `bytes` (never back).
  void PlayTo(uint32_t bytes) {
    const uint32_t now = engine->soundSys.GetPosition();
    if (bytes <= now) return;
    std::vector<uint8_t> sink(bytes - now);
    engine->soundSys.PullVirtual(sink.data(), sink.size());
  }

  // The target's start state is enabled only in the target's own context.
  static bool TargetContextCurrent() { return gfx.IsEnabled(GL_RESCALE_NORMAL); }

  static inline ScratchDir* musicDir_ = nullptr;
  HeadlessGL gl{80, 60};
  std::unique_ptr<DemoEngine> engine = std::make_unique<DemoEngine>();
};
