/*
 * Holds the source and destination factors for each blend row and applies one row through
 * gfx.BlendFunc.
 */
#include "render/VKL_BlendModeTable.h"
#include "render/VKL_Renderer.h"

const GLenum BlendModeTable::kFactors[kRowCount][2] = {
    {GL_SRC_ALPHA, GL_ONE},
    {GL_SRC_COLOR, GL_DST_COLOR},
    {GL_ONE_MINUS_SRC_ALPHA, GL_DST_ALPHA},
    {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
    {GL_SRC_ALPHA, GL_DST_COLOR},
    {GL_ONE_MINUS_SRC_ALPHA, GL_DST_ALPHA},
    {GL_ONE, GL_ONE},
    {GL_ZERO, GL_ONE_MINUS_SRC_ALPHA},
    {GL_ONE, GL_ONE_MINUS_SRC_ALPHA},
    {GL_ZERO, GL_ONE_MINUS_SRC_ALPHA},
    {GL_SRC_ALPHA, GL_SRC_ALPHA},
};

void BlendModeTable::Apply(int row) {
  if (row < 0 || row >= kRowCount) return;
  // Row 3, for example, sets GL_SRC_ALPHA and GL_ONE_MINUS_SRC_ALPHA, which is ordinary alpha
  // blending.
  gfx.BlendFunc(kFactors[row][0], kFactors[row][1]);
}
