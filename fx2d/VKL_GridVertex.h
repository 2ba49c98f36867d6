#pragma once
#include <cstdint>

// One vertex of a displaced grid: the frame distortion's grid, and the
// strand points and pulls of the object deforms, which use only the
// position.
class GridVertex {
 public:
  GridVertex() = default;
  virtual ~GridVertex() = default;

  bool touched = false;  // already displaced in this update
  int32_t index = 0;     // its own position in its array
  float u = 0.0f;
  float v = 0.0f;
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
};
