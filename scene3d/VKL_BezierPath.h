#pragma once
#include <cstdint>

#include "scene3d/VKL_SceneRecords.h"

// A named Bezier path: control points and their Bernstein coefficients.
// Paths are loaded and logged; nothing evaluates them during the show.
class BezierPath {
 public:
  BezierPath();
  virtual ~BezierPath();
  BezierPath(const BezierPath&) = delete;
  BezierPath& operator=(const BezierPath&) = delete;

  char name[kPathNameSize] = {};
  uint8_t index = 0;
  int32_t cursor = 0;
  int32_t pointCount = 0;
  int32_t pointCountCopy = 0;
  double* coefficients = nullptr;  // pointCount entries
  PathPoint* points = nullptr;     // pointCount entries, as read
  float pivot[3] = {0.0f, 0.0f, 0.0f};
};
