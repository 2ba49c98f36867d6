/*
 * Keeps, for a matrix changed by recorded operations, the kinds of transform composed into it, a
 * type derived from them and an inverse for transforming normals. Each Record call ORs a kind into
 * matrix->flags and marks the type and inverse dirty. AnalyseMatrix later derives the type, either
 * from the flags or, after a general change (kDirtyFlags), from the element values. It then
 * inverts with a routine chosen by that type. RecordedNormalMatrix and RecordedNormalRescale read
 * the inverse, so AnalyseMatrix must run after the last change and before they are used.
 */
#include "render/gles2/VKL_GLES2MatrixRecord.h"

#include <cmath>

namespace {

// What the matrix is made of.
constexpr uint32_t kGeneral = 0x1;
constexpr uint32_t kRotation = 0x2;
constexpr uint32_t kTranslation = 0x4;
constexpr uint32_t kUniformScale = 0x8;
constexpr uint32_t kGeneralScale = 0x10;
constexpr uint32_t kGeneral3D = 0x20;
constexpr uint32_t kPerspective = 0x40;
constexpr uint32_t kSingular = 0x80;
// What must be worked out again.
constexpr uint32_t kDirtyType = 0x100;
constexpr uint32_t kDirtyFlags = 0x200;
constexpr uint32_t kDirtyInverse = 0x400;

// This covers only the kind bits. The dirty bits are left out, so Only ignores them.
constexpr uint32_t kGeometry =
    kGeneral | kRotation | kTranslation | kUniformScale | kGeneralScale | kGeneral3D | kPerspective | kSingular;
constexpr uint32_t kAnglePreserving = kRotation | kTranslation | kUniformScale;
constexpr uint32_t kLengthPreserving = kRotation | kTranslation;
constexpr uint32_t k3D = kRotation | kTranslation | kUniformScale | kGeneralScale | kGeneral3D;

// These values are stored in matrix->type. Invert switches on them.
enum Type { kTypeGeneral, kTypeIdentity, kType3DNoRotation, kTypePerspective, kType2D, kType2DNoRotation, kType3D };

// True when every geometry flag set is among `allowed`.
bool Only(const RecordedMatrix& matrix, uint32_t allowed) { return (kGeometry & ~allowed & matrix.flags) == 0; }

float& At(float* m, int r, int c) { return m[c * 4 + r]; }
float At(const float* m, int r, int c) { return m[c * 4 + r]; }

float Square(float x) { return x * x; }
float Dot2(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1]; }
float Dot3(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Bit i: element i is 0; bit 16 + i for the diagonal: element i is 1.
constexpr uint32_t Zero(int i) { return 1u << i; }
// One(i) is used only for diagonal elements 0, 5, 10 and 15, whose bits 16, 21, 26 and 31 fit in
// 32 bits.
constexpr uint32_t One(int i) { return 1u << (i + 16); }
constexpr uint32_t kNoTranslation = Zero(12) | Zero(13) | Zero(14);
constexpr uint32_t kNo2DScale = One(0) | One(5);
constexpr uint32_t kIdentityMask = One(0) | Zero(4) | Zero(8) | Zero(12) | Zero(1) | One(5) | Zero(9) | Zero(13) |
                                   Zero(2) | Zero(6) | One(10) | Zero(14) | Zero(3) | Zero(7) | Zero(11) | One(15);
constexpr uint32_t k2DNoRotationMask = Zero(4) | Zero(8) | Zero(1) | Zero(9) | Zero(2) | Zero(6) | One(10) | Zero(14) |
                                       Zero(3) | Zero(7) | Zero(11) | One(15);
constexpr uint32_t k2DMask =
    Zero(8) | Zero(9) | Zero(2) | Zero(6) | One(10) | Zero(14) | Zero(3) | Zero(7) | Zero(11) | One(15);
constexpr uint32_t k3DNoRotationMask =
    Zero(4) | Zero(8) | Zero(1) | Zero(9) | Zero(2) | Zero(6) | Zero(3) | Zero(7) | Zero(11) | One(15);
constexpr uint32_t k3DMask = Zero(3) | Zero(7) | Zero(11) | One(15);
// Perspective needs these elements to be zero. AnalyseFromScratch also checks that m[11] is
// exactly -1.
constexpr uint32_t kPerspectiveMask =
    Zero(4) | Zero(12) | Zero(1) | Zero(13) | Zero(2) | Zero(6) | Zero(3) | Zero(7) | Zero(15);

// Type and geometry flags from the values alone.
void AnalyseFromScratch(RecordedMatrix* matrix) {
  const float* m = matrix->m;
  uint32_t mask = 0;
  // A bit is set only for an element that is exactly 0 or exactly 1, not one that is merely close.
  for (int i = 0; i < 16; ++i)
    if (m[i] == 0.0f) mask |= 1u << i;
  if (m[0] == 1.0f) mask |= 1u << 16;
  if (m[5] == 1.0f) mask |= 1u << 21;
  if (m[10] == 1.0f) mask |= 1u << 26;
  if (m[15] == 1.0f) mask |= 1u << 31;
  uint32_t& flags = matrix->flags;
  // Only the kind bits are cleared. AnalyseMatrix clears the dirty bits afterwards.
  flags &= ~kGeometry;
  if ((mask & kNoTranslation) != kNoTranslation) flags |= kTranslation;
  // Squared differences are compared with 1e-12, which means differences within 1e-6.
  const float tiny = Square(1e-6f);
  // The patterns are tried from most to least constrained, and the first match wins.
  if (mask == kIdentityMask) {
    matrix->type = kTypeIdentity;
  } else if ((mask & k2DNoRotationMask) == k2DNoRotationMask) {
    matrix->type = kType2DNoRotation;
    if ((mask & kNo2DScale) != kNo2DScale) flags |= kGeneralScale;
  } else if ((mask & k2DMask) == k2DMask) {
    // These are the squared lengths of the first two columns' x, y parts and their dot product.
    // For a 90-degree turn (m0 = 0, m1 = 1, m4 = -1, m5 = 0), mm = 1, m4m4 = 1 and mm4 = 0, so
    // only kRotation is set.
    const float mm = Dot2(m, m), m4m4 = Dot2(m + 4, m + 4), mm4 = Dot2(m, m + 4);
    matrix->type = kType2D;
    if (Square(mm - 1) > tiny || Square(m4m4 - 1) > tiny) flags |= kGeneralScale;
    flags |= Square(mm4) > tiny ? kGeneral3D : kRotation;
  } else if ((mask & k3DNoRotationMask) == k3DNoRotationMask) {
    matrix->type = kType3DNoRotation;
    // A diagonal of (2, 2, 2) gives kUniformScale, while (1, 2, 1) gives kGeneralScale. A common
    // value of 1 adds no scale flag.
    if (Square(m[0] - m[5]) < tiny && Square(m[0] - m[10]) < tiny) {
      if (Square(m[0] - 1.0f) > tiny) flags |= kUniformScale;
    } else {
      flags |= kGeneralScale;
    }
  } else if ((mask & k3DMask) == k3DMask) {
    // c1, c2 and c3 are the squared column lengths, and d1 shows whether the first two columns are
    // orthogonal.
    const float c1 = Dot3(m, m), c2 = Dot3(m + 4, m + 4), c3 = Dot3(m + 8, m + 8), d1 = Dot3(m, m + 4);
    matrix->type = kType3D;
    if (Square(c1 - c2) < tiny && Square(c1 - c3) < tiny) {
      if (Square(c1 - 1.0f) > tiny) flags |= kUniformScale;
    } else {
      flags |= kGeneralScale;
    }
    if (Square(d1) < tiny) {
      // Is the third column the cross product of the first two?
      const float* a = m;
      const float* b = m + 4;
      const float cp[3] = {a[1] * b[2] - a[2] * b[1] - m[8], a[2] * b[0] - a[0] * b[2] - m[9],
                           a[0] * b[1] - a[1] * b[0] - m[10]};
      // A third column that differs from the cross product, for example a mirrored one, is counted
      // as kGeneral3D.
      flags |= Dot3(cp, cp) < tiny ? kRotation : kGeneral3D;
    } else {
      flags |= kGeneral3D;
    }
  } else if ((mask & kPerspectiveMask) == kPerspectiveMask && m[11] == -1.0f) {
    matrix->type = kTypePerspective;
    flags |= kGeneral;
  } else {
    matrix->type = kTypeGeneral;
    flags |= kGeneral;
  }
}

// Type from the flags, which are known to be right.
void AnalyseFromFlags(RecordedMatrix* matrix) {
  const float* m = matrix->m;
  // With no kind bits set, as just after RecordIdentity, the type is identity. Otherwise the flags
  // are trusted, and only a few elements are checked to choose between 2D and 3D.
  if (Only(*matrix, 0)) {
    matrix->type = kTypeIdentity;
  } else if (Only(*matrix, kTranslation | kUniformScale | kGeneralScale)) {
    matrix->type = m[10] == 1.0f && m[14] == 0.0f ? kType2DNoRotation : kType3DNoRotation;
  } else if (Only(*matrix, k3D)) {
    const bool flat = m[8] == 0.0f && m[9] == 0.0f && m[2] == 0.0f && m[6] == 0.0f && m[10] == 1.0f && m[14] == 0.0f;
    matrix->type = flat ? kType2D : kType3D;
  } else if (m[4] == 0.0f && m[12] == 0.0f && m[1] == 0.0f && m[13] == 0.0f && m[2] == 0.0f && m[6] == 0.0f &&
             m[3] == 0.0f && m[7] == 0.0f && m[11] == -1.0f && m[15] == 0.0f) {
    matrix->type = kTypePerspective;
  } else {
    matrix->type = kTypeGeneral;
  }
}

// The translation column of an inverse whose upper 3 x 3 is done.
void InvertTranslation(const float* in, float* out) {
  // The inverse translation is -A * t, where A is the upper 3 x 3 already written to out.
  for (int r = 0; r < 3; ++r)
    At(out, r, 3) = -(At(in, 0, 3) * At(out, r, 0) + At(in, 1, 3) * At(out, r, 1) + At(in, 2, 3) * At(out, r, 2));
}

bool Invert3DGeneral(const float* in, float* out) {
  // The determinant from its positive and negative terms summed apart.
  const float terms[6] = {At(in, 0, 0) * At(in, 1, 1) * At(in, 2, 2),  At(in, 1, 0) * At(in, 2, 1) * At(in, 0, 2),
                          At(in, 2, 0) * At(in, 0, 1) * At(in, 1, 2),  -At(in, 2, 0) * At(in, 1, 1) * At(in, 0, 2),
                          -At(in, 1, 0) * At(in, 0, 1) * At(in, 2, 2), -At(in, 0, 0) * At(in, 2, 1) * At(in, 1, 2)};
  float positive = 0.0f, negative = 0.0f;
  for (float t : terms) (t >= 0.0f ? positive : negative) += t;
  float det = positive + negative;
  // A magnitude below 1e-25 is treated as singular.
  if (std::fabs(det) < 1e-25f) return false;
  det = 1.0f / det;
  // Each element is a cofactor of the transposed input (the adjugate) times 1 / det.
  At(out, 0, 0) = ((At(in, 1, 1) * At(in, 2, 2) - At(in, 2, 1) * At(in, 1, 2)) * det);
  At(out, 0, 1) = (-(At(in, 0, 1) * At(in, 2, 2) - At(in, 2, 1) * At(in, 0, 2)) * det);
  At(out, 0, 2) = ((At(in, 0, 1) * At(in, 1, 2) - At(in, 1, 1) * At(in, 0, 2)) * det);
  At(out, 1, 0) = (-(At(in, 1, 0) * At(in, 2, 2) - At(in, 2, 0) * At(in, 1, 2)) * det);
  At(out, 1, 1) = ((At(in, 0, 0) * At(in, 2, 2) - At(in, 2, 0) * At(in, 0, 2)) * det);
  At(out, 1, 2) = (-(At(in, 0, 0) * At(in, 1, 2) - At(in, 1, 0) * At(in, 0, 2)) * det);
  At(out, 2, 0) = ((At(in, 1, 0) * At(in, 2, 1) - At(in, 2, 0) * At(in, 1, 1)) * det);
  At(out, 2, 1) = (-(At(in, 0, 0) * At(in, 2, 1) - At(in, 2, 0) * At(in, 0, 1)) * det);
  At(out, 2, 2) = ((At(in, 0, 0) * At(in, 1, 1) - At(in, 1, 0) * At(in, 0, 1)) * det);
  InvertTranslation(in, out);
  return true;
}

// Rotations, translations and uniform scales invert by transposing.
bool Invert3D(const RecordedMatrix& matrix, float* out) {
  const float* in = matrix.m;
  if (!Only(matrix, kAnglePreserving)) return Invert3DGeneral(in, out);
  if (matrix.flags & (kUniformScale | kRotation)) {
    float scale = 1.0f;
    if (matrix.flags & kUniformScale) {
      scale = At(in, 0, 0) * At(in, 0, 0) + At(in, 0, 1) * At(in, 0, 1) + At(in, 0, 2) * At(in, 0, 2);
      if (scale == 0.0f) return false;
      scale = 1.0f / scale;
    }
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) At(out, r, c) = matrix.flags & kUniformScale ? scale * At(in, c, r) : At(in, c, r);
  } else {
    // The upper 3 x 3 and the bottom row come from the identity that `out` must start as.
    for (int r = 0; r < 3; ++r) At(out, r, 3) = -At(in, r, 3);  // a translation alone
    return true;
  }
  if (matrix.flags & kTranslation) {
    InvertTranslation(in, out);
  } else {
    // With no translation recorded, column 3 stays zero.
    At(out, 0, 3) = At(out, 1, 3) = At(out, 2, 3) = 0.0f;
  }
  return true;
}

// Takes the reciprocal of each diagonal element, and a zero diagonal element is singular. With
// axes = 2, z is left as the identity. A scale of 2 with translation 4 gives 0.5 and -2.
bool InvertNoRotation(const RecordedMatrix& matrix, float* out, int axes) {
  const float* in = matrix.m;
  for (int i = 0; i < axes; ++i)
    if (At(in, i, i) == 0.0f) return false;
  for (int i = 0; i < axes; ++i) At(out, i, i) = 1.0f / At(in, i, i);
  if (matrix.flags & kTranslation)
    for (int i = 0; i < axes; ++i) At(out, i, 3) = -(At(in, i, 3) * At(out, i, i));
  return true;
}

// General and perspective matrices (never a model-view here): the upper
// 3 x 3 by cofactors, all that normals need.
bool InvertGeneral(const float* in, float* out) {
  double a[3][3];
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) a[r][c] = At(in, r, c);
  const double det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                     a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                     a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
  if (det == 0.0) return false;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      const int r1 = (c + 1) % 3, r2 = (c + 2) % 3, c1 = (r + 1) % 3, c2 = (r + 2) % 3;
      At(out, r, c) = static_cast<float>((a[r1][c1] * a[r2][c2] - a[r1][c2] * a[r2][c1]) / det);
    }
  return true;
}

void Invert(RecordedMatrix* matrix) {
  // Every inverse routine relies on this identity start for the elements it does not write.
  Matrix4 inverse;  // starts as the identity
  bool ok = true;
  switch (matrix->type) {
    case kTypeIdentity:
      break;
    case kType3DNoRotation:
      ok = InvertNoRotation(*matrix, inverse.m, 3);
      break;
    case kType2DNoRotation:
      ok = InvertNoRotation(*matrix, inverse.m, 2);
      break;
    case kType2D:
    case kType3D:
      ok = Invert3D(*matrix, inverse.m);
      break;
    default:
      ok = InvertGeneral(matrix->m, inverse.m);
      break;
  }
  if (ok) {
    matrix->flags &= ~kSingular;
    matrix->inverse = inverse;
  } else {
    matrix->flags |= kSingular;
    // A singular matrix gets kSingular and an identity inverse.
    matrix->inverse = Matrix4{};
  }
}

// Kinds accumulate: a rotation followed by a translation gives kRotation | kTranslation.
void Record(RecordedMatrix* matrix, uint32_t kind) { matrix->flags |= kind | kDirtyType | kDirtyInverse; }

}  // namespace

// The kinds recorded so far stay: GL only clears what must be worked out.
void RecordIdentity(RecordedMatrix* matrix) {
  matrix->inverse = Matrix4{};
  matrix->type = kTypeIdentity;
  matrix->flags &= ~(kDirtyFlags | kDirtyType | kDirtyInverse);
}

void RecordRotation(RecordedMatrix* matrix) { Record(matrix, kRotation); }
void RecordTranslation(RecordedMatrix* matrix) { Record(matrix, kTranslation); }
void RecordScale(RecordedMatrix* matrix, float x, float y, float z) {
  // The scale counts as uniform when x, y and z agree within 1e-8.
  const bool uniform = std::fabs(x - y) < 1e-8f && std::fabs(x - z) < 1e-8f;
  Record(matrix, uniform ? kUniformScale : kGeneralScale);
}
void RecordOrtho(RecordedMatrix* matrix) { Record(matrix, kGeneralScale | kTranslation); }
// kDirtyFlags makes the next analysis scan the values, because the accumulated kinds no longer
// describe the matrix.
void RecordGeneral(RecordedMatrix* matrix) { Record(matrix, kGeneral | kDirtyFlags); }

void AnalyseMatrix(RecordedMatrix* matrix) {
  // The type is found first, because Invert switches on it.
  if (matrix->flags & kDirtyType) {
    if (matrix->flags & kDirtyFlags)
      AnalyseFromScratch(matrix);
    else
      AnalyseFromFlags(matrix);
  }
  if (matrix->flags & kDirtyInverse) {
    Invert(matrix);
    matrix->flags &= ~kDirtyInverse;
  }
  matrix->flags &= ~(kDirtyFlags | kDirtyType);
}

// Writes the transpose of the inverse's upper 3 x 3, column-major: normal(i, j) = inverse(j, i).
void RecordedNormalMatrix(const RecordedMatrix& matrix, float normal[9]) {
  const float* inv = matrix.inverse.m;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) normal[j * 3 + i] = inv[4 * i + j];
}

// For a matrix that keeps lengths, the factor is 1. Otherwise it is 1 / length of the inverse's
// third row, so a uniform scale of 2 gives f = 0.25 and returns 2. A near-zero f falls back to 1.
float RecordedNormalRescale(const RecordedMatrix& matrix) {
  if (Only(matrix, kLengthPreserving)) return 1.0f;
  const float* inv = matrix.inverse.m;
  float f = inv[2] * inv[2] + inv[6] * inv[6] + inv[10] * inv[10];
  if (f < 1e-12f) f = 1.0f;
  return 1.0f / std::sqrt(f);
}
