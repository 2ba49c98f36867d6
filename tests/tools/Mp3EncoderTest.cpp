/*
 * Encodes half a second of a synthetic sine tone with EncodeMp3, mono and then stereo, and checks
 * that the stream opens with MPEG frame sync bits and carries an "Info" tag in its first 200
 * bytes. Settings the encoder cannot handle (3 channels, rate 0) must fail with a message and an
 * emptied output buffer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tools/authoring/Mp3Encoder.h"

namespace {
// Channel c steps its phase by 0.05*(c+1), so stereo channels differ; at 22050 Hz and 0.5 s this
// gives 11025 frames with a peak of 8000.
std::vector<int16_t> Tone(int rate, int channels, double seconds) {
  const size_t frames = static_cast<size_t>(rate * seconds);
  std::vector<int16_t> pcm(frames * channels);
  for (size_t i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      pcm[i * channels + c] = static_cast<int16_t>(8000 * std::sin(i * 0.05 * (c + 1)));
  return pcm;
}
}  // namespace

TEST(Mp3Encoder, EncodesMonoAndStereoIntoFramedStreams) {
  for (int channels : {1, 2}) {
    const std::vector<int16_t> pcm = Tone(22050, channels, 0.5);
    std::vector<uint8_t> mp3;
    std::string error;
    // The count passed is frames per channel, the interleaved sample count divided by channels.
    ASSERT_TRUE(EncodeMp3(pcm.data(), pcm.size() / channels, {22050, channels, 64}, mp3, error)) << error;
    ASSERT_GT(mp3.size(), 1000u);
    // Every MPEG audio frame starts with 11 set sync bits; the first one is the info frame.
    EXPECT_EQ(mp3[0], 0xFF);
    EXPECT_EQ(mp3[1] & 0xE0, 0xE0);
    const bool hasInfoTag = std::string(mp3.begin(), mp3.begin() + 200).find("Info") != std::string::npos;
    EXPECT_TRUE(hasInfoTag) << "channels " << channels;
  }
}

TEST(Mp3Encoder, RefusesSettingsItCannotEncode) {
  const int16_t pcm[4] = {};
  // The buffer starts non-empty so the test can show that a refusal clears it rather than leaving
  // stale bytes.
  std::vector<uint8_t> mp3{1, 2, 3};
  std::string error;
  EXPECT_FALSE(EncodeMp3(pcm, 2, {44100, 3, 128}, mp3, error));
  EXPECT_NE(error.find("channels"), std::string::npos);
  EXPECT_TRUE(mp3.empty());
  EXPECT_FALSE(EncodeMp3(pcm, 2, {0, 2, 128}, mp3, error));
}
