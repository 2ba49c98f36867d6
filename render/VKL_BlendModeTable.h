#pragma once
#include "platform/VKL_GL.h"

// The eleven blend-function pairs an object's blend mode (and the second
// texture layer's blend mode) selects.
class BlendModeTable {
 public:
  static constexpr int kRowCount = 11;
  static const GLenum kFactors[kRowCount][2];  // source, destination

  // Sets the blend function of `row`; a row outside 0-10 leaves the blend
  // function in force.
  static void Apply(int row);
};
