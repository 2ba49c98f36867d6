#pragma once
// A matrix of a stack with the record fixed-function GL keeps beside it: the
// kinds of transform multiplied in (rotation, translation, scale, general)
// and, worked out lazily as GL does, the matrix's type and its inverse. The
// type picks the way the inverse is computed, and the inverse carries
// normals, so lighting rounds as it does on the fixed-function back end.
#include <cstdint>

#include "render/gles2/VKL_GLES2Matrix.h"

struct RecordedMatrix : Matrix4 {
  uint32_t flags = 0;
  int type = 1;  // identity
  Matrix4 inverse;
};

// The record of each operation on the top of a stack, after its values
// have been changed.
void RecordIdentity(RecordedMatrix* matrix);
void RecordRotation(RecordedMatrix* matrix);
void RecordTranslation(RecordedMatrix* matrix);
void RecordScale(RecordedMatrix* matrix, float x, float y, float z);
void RecordOrtho(RecordedMatrix* matrix);
// A matrix multiplied in whose kind is not known (glMultMatrix).
void RecordGeneral(RecordedMatrix* matrix);

// Brings type and inverse up to date, as GL does before a draw and before
// the matrix is pushed.
void AnalyseMatrix(RecordedMatrix* matrix);

// The normal matrix GL lights with (the analysed inverse's upper 3 x 3,
// transposed), column-major, arranged so that `normal * n` adds its terms in
// GL's order; and the GL_RESCALE_NORMAL factor.
void RecordedNormalMatrix(const RecordedMatrix& matrix, float normal[9]);
float RecordedNormalRescale(const RecordedMatrix& matrix);
