#pragma once
#include <cstdint>

#include "fx2d/VKL_FastTrigo.h"
#include "fx2d/VKL_GridVertex.h"

// A full-screen grid distortion of the finished frame. The frame texture is
// laid on a grid of up to 66 x 66 vertices seen in perspective; every update
// displaces the grid with sine waves whose amplitude and frequency walk
// along a curve table, and Draw adds the grid over the frame.
//
// Use: Init (amplitudes and curve kind), Setup once, then Update per update
// pass and Draw per frame with the texture to distort bound. The caller
// copies the result back into the texture afterwards.
class FrameDistortion {
 public:
  static constexpr int kMaxSide = 66;
  static constexpr int kMaxVertices = kMaxSide * kMaxSide;

  // Four indices into `vertices`, in drawing order.
  struct Quad {
    int32_t corner[4] = {};
  };

  FrameDistortion();
  virtual ~FrameDistortion();
  FrameDistortion(const FrameDistortion&) = delete;
  FrameDistortion& operator=(const FrameDistortion&) = delete;

  // Amplitudes and curve kind of the wave table; takes effect at Setup.
  void Init(float amplitudeA, float amplitudeB, uint8_t curveKind);
  // Builds the wave table and a gridCols x gridRows grid. Sides are limited
  // to 66; a side below 2 leaves the grid empty (nothing to draw).
  void Setup(float newX, float newY, float newWidth, float newHeight, int32_t gridCols, int32_t gridRows);
  void SetAlpha(float value) { alpha = value; }
  // Displaces the whole grid for this step and advances the wave.
  void Update();
  // Draws the grid additively with the bound texture. Leaves depth writes
  // off, blending on and a perspective projection.
  void Draw();

  // Rows and columns of quads; none unless both sides are at least 2.
  bool HasGrid() const { return cols >= 2 && rows >= 2; }
  int32_t QuadRows() const { return HasGrid() ? rows - 1 : 0; }
  int32_t QuadCols() const { return HasGrid() ? cols - 1 : 0; }

  float ampX = 5.89f;
  float ampY = 0.3f;
  uint8_t kind = 3;
  FastTrigo wave;  // only table 0 is used
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;
  int32_t cols = 0;
  int32_t rows = 0;
  float alpha = 1.0f;
  int32_t mode = 0;    // displacement formula 0, 1 or 2; others do not move
  float scale = 0.9f;  // multiplies every displacement
  Quad quads[kMaxSide][kMaxSide];
  GridVertex vertices[kMaxVertices];      // displaced, drawn
  GridVertex restVertices[kMaxVertices];  // undisplaced

 private:
  void BuildVertices();
  void BuildQuads();
  void Displace(const Quad& quad, float ox, float oy, float oz);
};
