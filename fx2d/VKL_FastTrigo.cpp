/*
 * Turns sine and cosine of an angle that grows by one step per entry into the X and Y arrays of
 * one of four tables, then serves points from them by cursor. Build and BuildInt both pass their
 * amplitudes as doubles to Fill. Advance moves a table's cursor by the single step shared by all
 * tables, and Sample reads the point under it. EnableFold only affects tables filled after it is
 * called.
 */
#include "fx2d/VKL_FastTrigo.h"

#include <cmath>

namespace {
// Angle step between two entries: 1024 entries cover just over two turns.
constexpr double kAngleStep = 0.012272186953125;

void Store(float* xs, float* ys, int i, double xValue, double yValue) {
  xs[i] = static_cast<float>(xValue);
  ys[i] = static_cast<float>(yValue);
}
}  // namespace

FastTrigo::FastTrigo() = default;
FastTrigo::~FastTrigo() = default;

void FastTrigo::Build(float amplitudeA, float amplitudeB, uint8_t table, uint8_t kind) {
  Fill(amplitudeA, amplitudeB, table, kind);
}

void FastTrigo::BuildInt(int32_t amplitudeA, int32_t amplitudeB, uint8_t table, uint8_t kind) {
  Fill(amplitudeA, amplitudeB, table, kind);
}

void FastTrigo::Fill(double amplitudeA, double amplitudeB, uint8_t table, uint8_t kind) {
  if (table >= kTables) return;
  // The cursor is reset before the kind is checked, so an unknown kind keeps the old points but
  // still restarts the walk.
  cursor[table] = 0;
  float* xs = x[table];
  float* ys = y[table];
  double t = 0.0;
  for (int i = 0; i < kEntries; ++i, t += kAngleStep) {
    const double s = std::sin(t);
    const double c = std::cos(t);
    switch (kind) {
      // Kind 0 ignores both amplitudes.
      case 0: Store(xs, ys, i, 2.0 * s, 3.0 * s); break;
      case 1: Store(xs, ys, i, amplitudeA * c, amplitudeB * c); break;
      case 2: Store(xs, ys, i, amplitudeA * s, amplitudeB * c); break;
      case 3: Store(xs, ys, i, amplitudeA * c, -amplitudeB * s); break;
      case 4: Store(xs, ys, i, amplitudeA * c, amplitudeB * s); break;
      default: break;
    }
  }
  // Folding happens only here, so EnableFold called after Build leaves that table unfolded.
  if (!fold) return;
  for (int i = 0; i < kEntries; ++i) {
    if (xs[i] < 0.0f) {
      xs[i] = -xs[i];
      ys[i] = -ys[i];
    }
  }
}

void FastTrigo::EnableFold() { fold = true; }

void FastTrigo::SetStep(int32_t newStep) { step = newStep; }

void FastTrigo::Advance(uint8_t table) {
  if (table >= kTables) return;
  cursor[table] += step;
  // A negative step must not leave the table either.
  if (cursor[table] > kEntries - 2 || cursor[table] < 0) cursor[table] = 0;
}

void FastTrigo::Sample(uint8_t table, float* outX, float* outY) const {
  if (table >= kTables) {
    *outX = 0.0f;
    *outY = 0.0f;
    return;
  }
  *outX = x[table][cursor[table]];
  *outY = y[table][cursor[table]];
}
