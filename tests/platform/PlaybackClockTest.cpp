#include "platform/VKL_PlaybackClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {
constexpr uint64_t kBytesPerFrame = 4;
constexpr uint64_t kBytesPerSecond = 44100 * kBytesPerFrame;
constexpr uint64_t kChunk = 2048 * kBytesPerFrame;  // one device buffer, 46.4 ms
constexpr double kBytesPerMs = kBytesPerSecond / 1000.0;

// What the clock did against a fake device, in ms of audio.
struct ClockRun {
  double maxAhead = 0;   // clock beyond what was heard
  double maxBehind = 0;  // clock short of what was heard
  double maxStep = 0;    // largest move between two queries 0.7 ms apart
  double earliestMark = 1e9;  // heard minus mark when a mark first passed, smallest
};

// A device that plays continuously at `drift` off the stream's rate and asks
// for each chunk 5 ms before it needs it, plus up to 2 ms of scheduling
// jitter; each callback reports the true count of bytes not yet heard. The
// show queries the clock every 0.7 ms for 3 s, with marks every 37 ms.
ClockRun PlayAgainstFakeDevice(double drift) {
  const double deviceBytesPerUs = kBytesPerSecond * (1.0 + drift) / 1e6;
  const uint64_t startUs = 1000000;  // the device starts playing here
  PlaybackClock clock;
  clock.Reset(0, kBytesPerSecond, kBytesPerFrame);
  std::srand(7);
  uint64_t handed = 0;
  uint64_t nextCallback = startUs;
  uint64_t nextMark = 1000;
  uint64_t last = 0;
  ClockRun run;
  for (uint64_t us = startUs; us < startUs + 3000000; us += 700) {
    while (nextCallback <= us) {
      const double heard = (nextCallback - startUs) * deviceBytesPerUs;
      handed += kChunk;
      clock.OnCallback(handed, handed - static_cast<uint64_t>(heard), nextCallback);
      // The next chunk is asked for 5 ms before this one runs out, a little late at times.
      const double chunkEnds = startUs + handed / deviceBytesPerUs;
      nextCallback = static_cast<uint64_t>(chunkEnds) - 5000 + std::rand() % 2000;
    }
    const uint64_t position = clock.Position(us);
    const double heard = (us - startUs) * deviceBytesPerUs;
    EXPECT_GE(position, last) << "at " << us;    // never backwards
    EXPECT_LE(position, handed) << "at " << us;  // never beyond the bytes handed over
    EXPECT_EQ(position % kBytesPerFrame, 0u);
    run.maxAhead = std::max(run.maxAhead, (position - heard) / kBytesPerMs);
    run.maxBehind = std::max(run.maxBehind, (heard - position) / kBytesPerMs);
    run.maxStep = std::max(run.maxStep, (position - last) / kBytesPerMs);
    // A mark fires on the first query whose position passes it.
    while (position > nextMark) {
      run.earliestMark = std::min(run.earliestMark, (heard - nextMark) / kBytesPerMs);
      nextMark += static_cast<uint64_t>(37 * kBytesPerMs) / kBytesPerFrame * kBytesPerFrame;
    }
    last = position;
  }
  return run;
}

TEST(PlaybackClock, FollowsWhatTheDeviceHasPlayedSmoothly) {
  const ClockRun exact = PlayAgainstFakeDevice(0.0);
  EXPECT_LE(exact.maxAhead, 0.0);    // never ahead of the sound...
  EXPECT_LT(exact.maxBehind, 0.1);   // ...nor behind it by more than a sample
  EXPECT_LE(exact.maxStep, 1.0);     // moves by at most 1 ms between queries 0.7 ms apart
  EXPECT_GE(exact.earliestMark, 0.0);  // no mark fires before it is heard

  for (double drift : {-0.005, 0.005}) {  // a device clock 0.5 % off
    SCOPED_TRACE(drift);
    const ClockRun off = PlayAgainstFakeDevice(drift);
    EXPECT_LT(off.maxAhead, 5.0);
    EXPECT_LT(off.maxBehind, 5.0);
    EXPECT_LT(off.maxStep, 1.5);
    EXPECT_GT(off.earliestMark, -5.0);
  }
}

TEST(PlaybackClock, HoldsASeekUntilTheDeviceReportsAndNeverPassesTheBytesHandedOver) {
  PlaybackClock clock;
  clock.Reset(40000, kBytesPerSecond, kBytesPerFrame);
  EXPECT_EQ(clock.Position(5000000), 40000u);  // no callback yet: the seek position
  clock.OnCallback(40000 + kChunk, kChunk, 5000000);
  EXPECT_EQ(clock.Position(5000000), 40000u);
  EXPECT_EQ(clock.Position(5010000), 40000u + 1764);  // 10 ms later
  EXPECT_EQ(clock.Position(6000000), 40000u + kChunk);  // the device stalled: held at what it was given
  // A late report that lies behind the last answer does not move it back.
  clock.OnCallback(40000 + 2 * kChunk, kChunk + 4000, 6000000);
  EXPECT_EQ(clock.Position(6000000), 40000u + kChunk);
  EXPECT_EQ(clock.Position(6040000), 40000u + kChunk + 3056);  // 7056 bytes past the report
  // A seek back is the one way down.
  clock.Reset(100, kBytesPerSecond, kBytesPerFrame);
  EXPECT_EQ(clock.Position(7000000), 100u);
}
// With an audio offset the show asks where the sound was some time ago. At
// the end the device is fed silence; the last music still ends when it did.
TEST(PlaybackClock, SilenceAfterTheEndKeepsTheMomentTheMusicEnded) {
  PlaybackClock clock;
  clock.Reset(0, kBytesPerSecond, kBytesPerFrame);
  clock.OnCallback(kChunk, kChunk, 1000000);  // the last chunk of music, heard out at 1.04644 s
  for (uint64_t us = 1046440; us < 2000000; us += 46440) clock.OnCallback(kChunk, 0, us);
  // Asked 400 ms later about those moments:
  EXPECT_EQ(clock.Position(1023220), kChunk / 2);
  EXPECT_EQ(clock.Position(1046440), kChunk);
}
}  // namespace
