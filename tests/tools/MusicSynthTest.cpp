#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "tools/authoring/MusicSynth.h"
#include "tools/authoring/ShowArrangement.h"

TEST(MusicSynth, FillsEverySecondWithStereoSoundBelowFullScale) {
  const double seconds = 20.0;
  const std::vector<int16_t> pcm = SynthesizeMusic(seconds);
  ASSERT_EQ(pcm.size(), size_t(seconds * kMusicSampleRate) * 2);
  const size_t frameCount = pcm.size() / 2;
  int peak = 0;
  double sideEnergy = 0, midEnergy = 0;
  // Every whole second but the fade-out at the end is clearly audible.
  for (size_t second = 0; second + 3 < size_t(seconds); ++second) {
    double energy = 0;
    for (size_t f = second * kMusicSampleRate; f < (second + 1) * kMusicSampleRate; ++f) {
      const double l = pcm[2 * f], r = pcm[2 * f + 1];
      energy += (l * l + r * r) / 2;
      sideEnergy += (l - r) * (l - r);
      midEnergy += (l + r) * (l + r);
    }
    EXPECT_GT(std::sqrt(energy / kMusicSampleRate), 1000.0) << "second " << second;
  }
  for (int16_t s : pcm) peak = std::max(peak, std::abs(int(s)));
  EXPECT_LT(peak, 32767);                   // soft-limited, never clipped
  EXPECT_GT(sideEnergy, 0.01 * midEnergy);  // the channels differ: a stereo mix
  EXPECT_LT(std::abs(int(pcm[2 * (frameCount - 1)])), 200);  // faded out at the end
  EXPECT_EQ(SynthesizeMusic(seconds), pcm);  // the same every time
}
