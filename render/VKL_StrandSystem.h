#pragma once
#include <cstdint>

#include "fx2d/VKL_FastTrigo.h"
#include "fx2d/VKL_GridVertex.h"

// A bundle of hair-like line strands grown from one point. Each strand is a
// chain of points whose root is moved by a wave and whose other points
// follow their root-side neighbour, pulled a little along the strand's own
// pull vector. Only the positions of the grid-vertex records are used.
class StrandSystem {
 public:
  static constexpr int kMaxStrands = 64;
  static constexpr int kMaxPoints = 128;

  StrandSystem();
  virtual ~StrandSystem();
  StrandSystem(const StrandSystem&) = delete;
  StrandSystem& operator=(const StrandSystem&) = delete;

  // Activates the system with strandCount strands of pointCount points
  // (limited to the capacity) at basePoint: builds the root wave, draws a
  // fresh pull vector per strand (x, y, z from the program's random
  // generator) and puts every root at the origin; the other points keep
  // their positions.
  void StartStrands(int32_t strandCount, int32_t pointCount, const float base[3]);
  // One update: moves the roots along the wave, then lets every point
  // follow its neighbour, tip first.
  void StrandUpdate();
  // Draws an active, free (not anchored) system as additive line strips in
  // eye space at basePoint, textured by sphere mapping with the texture bound
  // at the time. Leaves blending (GL_ONE, GL_ONE) on, lighting off and the
  // line width at 3.
  void DrawStrands() const;

  // Point n of strand k.
  GridVertex& Point(int k, int n) { return points[kMaxPoints * k + n]; }
  const GridVertex& Point(int k, int n) const { return points[kMaxPoints * k + n]; }

  float basePoint[3] = {0.0f, 0.0f, 0.0f};
  GridVertex pulls[kMaxStrands];  // per strand; the position is the pull vector
  FastTrigo wave;                 // tables 0, 1, 2: x, y, z offsets of the roots
  GridVertex points[kMaxStrands * kMaxPoints];
  bool anchored = false;  // roots follow basePoint instead of drifting
  bool active = false;
  int32_t pointCount = 0;
  int32_t strandCount = 0;
};
