// Bezier paths: read with their control points and Bernstein coefficients,
// and logged to BEZIER1.LOG (each path starts the log afresh).
#include <cstdio>
#include <new>

#include "scene3d/VKL_V3DReader.h"

namespace {
// The binomial coefficient of n over i as the product of n - i + 1 .. n
// divided by the product of 1 .. i.
double BinomialCoefficient(int n, int i) {
  double top = 1.0, bottom = 1.0;
  for (int k = n - i + 1; k <= n; ++k) top *= k;
  for (int k = 1; k <= i; ++k) bottom *= k;
  return top / bottom;
}
}  // namespace

bool V3DReader::ReadPath(BezierPath& p, uint32_t index) {
  FILE* log = std::fopen("BEZIER1.LOG", "w");
  const bool read = ReadName(p.name, kPathNameSize, true, "path", index);
  p.index = static_cast<uint8_t>(index);
  if (read) {
    ReadRawPoint(p.pivot);
    if (log) std::fprintf(log, "\n\nBezier Pivot %f %f %f", p.pivot[0], p.pivot[1], p.pivot[2]);
  }
  const uint32_t count = read ? in.U16() : 0;
  const bool fits = read && !Ended("path", index) && Fits(count, 12, "path", index);
  if (fits) {
    p.points = new (std::nothrow) PathPoint[count];
    p.coefficients = new (std::nothrow) double[count];
    if (p.points && p.coefficients) {
      p.cursor = 0;
      p.pointCount = p.pointCountCopy = static_cast<int32_t>(count);
      for (uint32_t i = 0; i < count; ++i) {
        PathPoint& q = p.points[i];
        q.x = in.F32();
        q.y = in.F32();
        q.z = in.F32();
        if (log) std::fprintf(log, "\nControl Point %d, %f %f %f", static_cast<int>(i), q.x, q.y, q.z);
      }
      for (uint32_t i = 0; i < count; ++i) {
        p.coefficients[i] = BinomialCoefficient(static_cast<int>(count), static_cast<int>(i));
        if (log) std::fprintf(log, "\nBern_Coef %d %f", static_cast<int>(i), p.coefficients[i]);
      }
    } else {
      Fail("path %u: out of memory for %u points", index, count);
    }
  }
  if (log) std::fclose(log);
  return !fault[0] && !Ended("path", index);
}
