#pragma once
#include <cstdint>

// Four precomputed periodic curves of 1024 (X, Y) points, each walked by its
// own cursor, so per-frame effects move along a curve without trigonometry:
// a sample is two array reads, an advance one addition.
//
// Curve kinds, with t growing by 0.012272186953125 per entry and A, B the
// amplitudes: 0 (2 sin t, 3 sin t), 1 (A cos t, B cos t), 2 (A sin t,
// B cos t), 3 (A cos t, -B sin t), 4 (A cos t, B sin t). Other kinds leave
// the table as it was.
class FastTrigo {
 public:
  static constexpr int kTables = 4;
  static constexpr int kEntries = 1024;

  FastTrigo();
  virtual ~FastTrigo();

  // Fills one table (0-3; others are ignored) and puts its cursor at 0; with
  // fold on, points with a negative X are reflected through the origin.
  void Build(float amplitudeA, float amplitudeB, uint8_t table, uint8_t kind);
  // The same with whole-number amplitudes.
  void BuildInt(int32_t amplitudeA, int32_t amplitudeB, uint8_t table, uint8_t kind);
  void EnableFold();
  void SetStep(int32_t newStep);
  // Moves the cursor by the step; a cursor past 1022 (or below 0) restarts
  // at 0.
  void Advance(uint8_t table);
  void Sample(uint8_t table, float* outX, float* outY) const;

  bool fold = false;
  float x[kTables][kEntries] = {};
  float y[kTables][kEntries] = {};
  int32_t cursor[kTables] = {};
  int32_t step = 0;

 private:
  void Fill(double amplitudeA, double amplitudeB, uint8_t table, uint8_t kind);
};
