/*
 * Frees the path's coefficient and point arrays when it is destroyed.
 */
#include "scene3d/VKL_BezierPath.h"

BezierPath::BezierPath() = default;

BezierPath::~BezierPath() {
  delete[] coefficients;
  delete[] points;
}
