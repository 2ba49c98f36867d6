/*
 * Checks FastTrigo's lookup tables against the same curves computed in double. Build(a, b, table,
 * kind) fills one table's x and y arrays with a curve sampled at evenly spaced angles. The tests
 * also cover several other rules: folding keeps x non-negative, and integer and float amplitudes
 * give identical tables. An unknown kind or table changes nothing. Each table's cursor moves by
 * the step given to SetStep, falls back to 0 at the end, and restarts on every build.
 */
#include "fx2d/VKL_FastTrigo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// Angle of entry i, summed in double as the tables are built.
double AngleOf(int i) {
  // For i = 0 the loop does not run and the angle is exactly 0.
  double t = 0.0;
  for (int k = 0; k < i; ++k) t += 0.012272186953125;
  return t;
}

// One expected curve per kind: a and b are the amplitudes passed to Build, t is the entry's angle,
// and a kind that ignores an amplitude leaves that parameter unnamed.
struct KindCase {
  int kind;
  double (*expectX)(double a, double b, double t);
  double (*expectY)(double a, double b, double t);
};

}  // namespace

TEST(FastTrigo, EveryKindFollowsItsCurve) {
  // Kind 0 ignores both amplitudes and uses the fixed factors 2 and 3; kinds 1 to 4 scale x by a
  // and y by b, and kind 3 negates the sine.
  const KindCase cases[] = {
      {0, [](double, double, double t) { return 2 * std::sin(t); }, [](double, double, double t) { return 3 * std::sin(t); }},
      {1, [](double a, double, double t) { return a * std::cos(t); }, [](double, double b, double t) { return b * std::cos(t); }},
      {2, [](double a, double, double t) { return a * std::sin(t); }, [](double, double b, double t) { return b * std::cos(t); }},
      {3, [](double a, double, double t) { return a * std::cos(t); }, [](double, double b, double t) { return -b * std::sin(t); }},
      {4, [](double a, double, double t) { return a * std::cos(t); }, [](double, double b, double t) { return b * std::sin(t); }},
  };
  auto trigo = std::make_unique<FastTrigo>();
  for (const KindCase& c : cases) {
    // b is negative so the sign of y is checked too; every read below uses row 2.
    trigo->Build(1.5f, -0.25f, 2, static_cast<uint8_t>(c.kind));
    for (int i : {0, 1, 128, 511, 1023}) {
      const double t = AngleOf(i);
      EXPECT_NEAR(trigo->x[2][i], c.expectX(1.5, -0.25, t), 1e-6) << "kind " << c.kind << " entry " << i;
      EXPECT_NEAR(trigo->y[2][i], c.expectY(1.5, -0.25, t), 1e-6) << "kind " << c.kind << " entry " << i;
    }
  }
}

TEST(FastTrigo, KnownPointsAndIgnoredAmplitudes) {
  auto trigo = std::make_unique<FastTrigo>();
  // Kind 4 with unit amplitudes is the unit circle: entry 0 is (1, 0), and entry 128 lies near a
  // quarter turn, at (0, 1).
  trigo->Build(1, 1, 0, 4);
  EXPECT_FLOAT_EQ(trigo->x[0][0], 1.0f);
  EXPECT_FLOAT_EQ(trigo->y[0][0], 0.0f);
  EXPECT_NEAR(trigo->x[0][128], 0.0f, 1e-4);
  EXPECT_NEAR(trigo->y[0][128], 1.0f, 1e-4);

  auto other = std::make_unique<FastTrigo>();
  // Kind 0 must give bit-identical tables for amplitudes 100 and 1, hence ASSERT_EQ rather than a
  // tolerance.
  trigo->Build(100, 100, 1, 0);
  other->Build(1, 1, 1, 0);
  for (int i = 0; i < FastTrigo::kEntries; ++i) {
    ASSERT_EQ(trigo->x[1][i], other->x[1][i]);
    ASSERT_EQ(trigo->y[1][i], other->y[1][i]);
  }
}

TEST(FastTrigo, IntegerAmplitudesBuildTheSameTable) {
  auto whole = std::make_unique<FastTrigo>();
  auto real = std::make_unique<FastTrigo>();
  whole->EnableFold();
  real->EnableFold();
  whole->SetStep(1);
  whole->Advance(3);
  // BuildInt(7, -3) must match Build(7.0f, -3.0f) exactly, and it restarts table 3's cursor, which
  // the Advance above moved to 1.
  whole->BuildInt(7, -3, 3, 3);
  real->Build(7.0f, -3.0f, 3, 3);
  EXPECT_EQ(whole->cursor[3], 0);
  for (int i = 0; i < FastTrigo::kEntries; ++i) {
    ASSERT_EQ(whole->x[3][i], real->x[3][i]) << i;
    ASSERT_EQ(whole->y[3][i], real->y[3][i]) << i;
    // Kind 3 gives x = 7 cos t, which is negative past a quarter turn, so only the fold keeps it
    // at or above 0.
    ASSERT_GE(whole->x[3][i], 0.0f) << i;
  }
}

TEST(FastTrigo, FoldReflectsNegativeXThroughTheOrigin) {
  auto trigo = std::make_unique<FastTrigo>();
  trigo->EnableFold();
  trigo->Build(1, 2, 0, 1);
  for (int i = 0; i < FastTrigo::kEntries; ++i) {
    // Kind 1 puts both coordinates on cos t, so reflecting through the origin where x < 0 turns
    // them into x = |cos t| and y = 2|cos t|.
    const double c = std::fabs(std::cos(AngleOf(i)));
    ASSERT_NEAR(trigo->x[0][i], c, 1e-6) << i;
    ASSERT_NEAR(trigo->y[0][i], 2 * c, 1e-6) << i;
  }
}

TEST(FastTrigo, UnknownKindAndTableLeaveTablesAlone) {
  auto trigo = std::make_unique<FastTrigo>();
  trigo->Build(1, 1, 0, 2);
  const float before = trigo->x[0][200];
  // Kind 9 is outside 0 to 4, so table 0 keeps its kind 2 values.
  trigo->Build(5, 5, 0, 9);
  EXPECT_EQ(trigo->x[0][200], before);
  trigo->Build(5, 5, 4, 2);  // no table 4: nothing is written anywhere
  EXPECT_EQ(trigo->x[0][200], before);
}

TEST(FastTrigo, CursorWalksAndWrapsWithoutModulo) {
  auto trigo = std::make_unique<FastTrigo>();
  trigo->Build(1, 1, 0, 2);
  trigo->SetStep(1);
  for (int i = 1; i <= 1022; ++i) {
    trigo->Advance(0);
    ASSERT_EQ(trigo->cursor[0], i);
  }
  // After 1022 the next step would reach 1023 and lands on 0 instead.
  trigo->Advance(0);
  EXPECT_EQ(trigo->cursor[0], 0);

  trigo->SetStep(26);
  // 39 steps of 26 reach 1014, still inside the table.
  for (int i = 0; i < 39; ++i) trigo->Advance(0);
  EXPECT_EQ(trigo->cursor[0], 1014);
  trigo->Advance(0);  // 1040 is past the end: back to 0, the rest is lost
  EXPECT_EQ(trigo->cursor[0], 0);

  trigo->SetStep(-3);  // never leaves the table
  trigo->Advance(0);
  EXPECT_EQ(trigo->cursor[0], 0);

  trigo->SetStep(5);
  trigo->Advance(0);
  float x = 0, y = 0;
  // Sample reads the entry under the cursor, here 5 after one step of 5.
  trigo->Sample(0, &x, &y);
  EXPECT_EQ(x, trigo->x[0][5]);
  EXPECT_EQ(y, trigo->y[0][5]);
  trigo->Build(1, 1, 0, 2);  // rebuilding restarts the cursor
  EXPECT_EQ(trigo->cursor[0], 0);
}
