#include <gtest/gtest.h>

#include "engine/VKL_Random.h"

TEST(Random, FollowsTheLinearCongruentialSequenceFromStateOne) {
  RandomSetState(1);
  // state 1 -> 2545024 -> ...: the first values of this generator.
  EXPECT_EQ(RandomNext(), 41);
  EXPECT_EQ(RandomNext(), 18467);
  EXPECT_EQ(RandomNext(), 6334);
  EXPECT_EQ(RandomBelow(10), 26500 % 10);
  RandomSetState(1);
}
