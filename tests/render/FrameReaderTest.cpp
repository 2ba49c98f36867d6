#include "render/VKL_FrameReader.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/VKL_Display.h"
#include "support/HeadlessGL.h"
#include "render/VKL_Renderer.h"

namespace {
// A frame of its own: a clear colour and a bar whose place and colour
// change with `k`, so rows and frames can be told apart.
void DrawFrame(int k, int width, int height) {
  gfx.Disable(GL_SCISSOR_TEST);
  gfx.ClearColor(k * 40 / 255.0f, (255 - k * 30) / 255.0f, k * 7 / 255.0f, 1.0f);
  gfx.Clear(GL_COLOR_BUFFER_BIT);
  gfx.Enable(GL_SCISSOR_TEST);
  gfx.Scissor(k % width, 0, 3, height / 2 + k);
  gfx.ClearColor(1.0f, k / 10.0f, 0.5f, 1.0f);
  gfx.Clear(GL_COLOR_BUFFER_BIT);
  gfx.Disable(GL_SCISSOR_TEST);
}

std::vector<uint8_t> ReadNow(int width, int height) {
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 3);
  gfx.ReadBuffer(GL_BACK);
  gfx.PixelStorei(GL_PACK_ALIGNMENT, 1);
  gfx.ReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
  return pixels;
}
}  // namespace

// Frames collected one or two frames late hold what the window was about to
// show when each was queued, in order, though it has been presented since;
// an odd width checks the row packing.
TEST(FrameReader, CollectedFramesEqualTheFramesWhenQueuedInOrder) {
  constexpr int kWidth = 30, kHeight = 20, kFrames = 7;
  HeadlessGL gl(kWidth, kHeight);
  ASSERT_TRUE(gl.ok());
  FrameReader reader;
  reader.Start(kWidth, kHeight);
  std::vector<std::vector<uint8_t>> shown;
  std::vector<std::vector<uint8_t>> collected;
  std::vector<uint8_t> pixels(static_cast<size_t>(kWidth) * kHeight * 3);
  for (int k = 0; k < kFrames; ++k) {
    DrawFrame(k, kWidth, kHeight);
    ASSERT_TRUE(reader.Queue()) << k;
    shown.push_back(ReadNow(kWidth, kHeight));
    DisplaySwapBuffers();
    if (k > 0) {
      ASSERT_NE(shown[k], shown[k - 1]) << k;
    }
    if (reader.Queued() == FrameReader::kMaxQueued) {
      EXPECT_FALSE(reader.Queue());  // a third one waits for a collection
      ASSERT_TRUE(reader.Collect(pixels.data()));
      collected.push_back(pixels);
    }
  }
  while (reader.Collect(pixels.data())) collected.push_back(pixels);
  EXPECT_EQ(reader.Queued(), 0);
  ASSERT_EQ(collected.size(), shown.size());
  for (int k = 0; k < kFrames; ++k) EXPECT_EQ(collected[k], shown[k]) << "frame " << k;
  reader.Stop();
}
