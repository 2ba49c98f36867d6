/*
 * Builds and transforms 4 x 4 column-major matrices. At maps (row, column) to the flat array.
 * Rotation, ortho, perspective and look-at return new matrices. TranslateMatrix and ScaleMatrix
 * right-multiply an existing matrix in place, so the new transform is applied to vertices before
 * the old one.
 */
#include "render/gles2/VKL_GLES2Matrix.h"

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
// Element at row r, column c.
float& At(Matrix4& matrix, int r, int c) { return matrix.m[c * 4 + r]; }
float At(const Matrix4& matrix, int r, int c) { return matrix.m[c * 4 + r]; }

void NormalizeFloat3(float v[3]) {
  const float r = static_cast<float>(std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]));
  // A zero-length vector is left unchanged rather than divided by zero.
  if (r == 0.0f) return;
  for (int i = 0; i < 3; ++i) v[i] /= r;
}

void Cross(const float a[3], const float b[3], float out[3]) {
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}
}  // namespace

Matrix4 IdentityMatrix() { return Matrix4{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}; }

// Each element is row i of a dotted with column j of b. Row i of a is read once per row. The
// result is a fresh matrix, so a or b may be the same object as the caller's target.
Matrix4 MultiplyMatrices(const Matrix4& a, const Matrix4& b) {
  Matrix4 p;
  for (int i = 0; i < 4; ++i) {
    const float ai0 = At(a, i, 0), ai1 = At(a, i, 1), ai2 = At(a, i, 2), ai3 = At(a, i, 3);
    for (int j = 0; j < 4; ++j)
      At(p, i, j) = ai0 * At(b, 0, j) + ai1 * At(b, 1, j) + ai2 * At(b, 2, j) + ai3 * At(b, 3, j);
  }
  return p;
}

// Rotations about one axis are written out exactly; others use the general
// axis-angle form on the normalised axis.
Matrix4 RotationMatrix(float angleDegrees, float x, float y, float z) {
  // In float, from the angle in radians rounded to float, as GL does.
  const float radians = static_cast<float>(angleDegrees * kPi / 180.0);
  const float s = std::sin(radians);
  const float c = std::cos(radians);
  Matrix4 r = IdentityMatrix();
  // A single-axis rotation ignores the axis length, so (0, 0, 5) acts like (0, 0, 1). A negative
  // axis flips the sine, so rotating by θ about (0, 0, -1) matches rotating by -θ about (0, 0, 1).
  if (x == 0.0f && y == 0.0f && z != 0.0f) {
    At(r, 0, 0) = c;
    At(r, 1, 1) = c;
    At(r, 0, 1) = z < 0.0f ? s : -s;
    At(r, 1, 0) = z < 0.0f ? -s : s;
    return r;
  }
  if (x == 0.0f && z == 0.0f && y != 0.0f) {
    At(r, 0, 0) = c;
    At(r, 2, 2) = c;
    At(r, 0, 2) = y < 0.0f ? -s : s;
    At(r, 2, 0) = y < 0.0f ? s : -s;
    return r;
  }
  if (y == 0.0f && z == 0.0f && x != 0.0f) {
    At(r, 1, 1) = c;
    At(r, 2, 2) = c;
    At(r, 1, 2) = x < 0.0f ? s : -s;
    At(r, 2, 1) = x < 0.0f ? -s : s;
    return r;
  }
  const float mag = std::sqrt(x * x + y * y + z * z);
  // A near-zero axis gives the identity.
  if (mag <= 1.0e-4f) return r;
  x /= mag;
  y /= mag;
  z /= mag;
  const float xx = x * x, yy = y * y, zz = z * z, xy = x * y, yz = y * z, zx = z * x;
  const float xs = x * s, ys = y * s, zs = z * s, oneC = 1.0f - c;
  At(r, 0, 0) = (oneC * xx) + c;
  At(r, 0, 1) = (oneC * xy) - zs;
  At(r, 0, 2) = (oneC * zx) + ys;
  At(r, 1, 0) = (oneC * xy) + zs;
  At(r, 1, 1) = (oneC * yy) + c;
  At(r, 1, 2) = (oneC * yz) - xs;
  At(r, 2, 0) = (oneC * zx) - ys;
  At(r, 2, 1) = (oneC * yz) + xs;
  At(r, 2, 2) = (oneC * zz) + c;
  return r;
}

Matrix4 OrthoMatrix(float left, float right, float bottom, float top, float zNear, float zFar) {
  Matrix4 o = IdentityMatrix();
  // For example, ortho(0, 640, 0, 480, -1, 1) gives x scale 2/640 and offset -1, so x = 0 maps to
  // -1 and x = 640 maps to 1.
  At(o, 0, 0) = 2.0f / (right - left);
  At(o, 0, 3) = -(right + left) / (right - left);
  At(o, 1, 1) = 2.0f / (top - bottom);
  At(o, 1, 3) = -(top + bottom) / (top - bottom);
  At(o, 2, 2) = -2.0f / (zFar - zNear);
  At(o, 2, 3) = -(zFar + zNear) / (zFar - zNear);
  return o;
}

Matrix4 PerspectiveMatrix(double fovyDegrees, double aspect, double zNear, double zFar) {
  // This is half of fovy, in radians. A fovy of 90 gives 45 degrees and a cotangent of 1.
  const double radians = fovyDegrees / 2 * 3.14159265358979323846 / 180;
  const double deltaZ = zFar - zNear;
  const double sine = std::sin(radians);
  // Equal near and far planes, a zero sine or a zero aspect give the identity.
  if (deltaZ == 0 || sine == 0 || aspect == 0) return IdentityMatrix();
  const double cotangent = std::cos(radians) / sine;
  Matrix4 p = IdentityMatrix();
  At(p, 0, 0) = static_cast<float>(cotangent / aspect);
  At(p, 1, 1) = static_cast<float>(cotangent);
  At(p, 2, 2) = static_cast<float>(-(zFar + zNear) / deltaZ);
  At(p, 3, 2) = -1.0f;
  At(p, 2, 3) = static_cast<float>(-2 * zNear * zFar / deltaZ);
  At(p, 3, 3) = 0.0f;
  return p;
}

// The side vector is forward × up, and up is then rebuilt as side × forward so the three are
// orthogonal. The rows are side, up and -forward. The caller must still translate by -eye.
Matrix4 LookAtRotation(double eyeX, double eyeY, double eyeZ, double centerX, double centerY, double centerZ,
                       double upX, double upY, double upZ) {
  float forward[3] = {static_cast<float>(centerX - eyeX), static_cast<float>(centerY - eyeY),
                      static_cast<float>(centerZ - eyeZ)};
  float up[3] = {static_cast<float>(upX), static_cast<float>(upY), static_cast<float>(upZ)};
  float side[3];
  NormalizeFloat3(forward);
  Cross(forward, up, side);
  NormalizeFloat3(side);
  Cross(side, forward, up);
  Matrix4 l = IdentityMatrix();
  for (int i = 0; i < 3; ++i) {
    At(l, 0, i) = side[i];
    At(l, 1, i) = up[i];
    At(l, 2, i) = -forward[i];
  }
  return l;
}

// Only column 3 changes: it becomes M * (x, y, z, 1).
void TranslateMatrix(Matrix4* matrix, float x, float y, float z) {
  float* m = matrix->m;
  m[12] = m[0] * x + m[4] * y + m[8] * z + m[12];
  m[13] = m[1] * x + m[5] * y + m[9] * z + m[13];
  m[14] = m[2] * x + m[6] * y + m[10] * z + m[14];
  m[15] = m[3] * x + m[7] * y + m[11] * z + m[15];
}

// Columns 0, 1 and 2 are scaled by x, y and z.
void ScaleMatrix(Matrix4* matrix, float x, float y, float z) {
  float* m = matrix->m;
  for (int i = 0; i < 4; ++i) {
    m[i] *= x;
    m[4 + i] *= y;
    m[8 + i] *= z;
  }
}

// `in` and `out` must be different arrays, because out[r] is written while `in` is still being
// read.
void TransformPoint(const Matrix4& matrix, const float in[4], float out[4]) {
  for (int r = 0; r < 4; ++r)
    out[r] = At(matrix, r, 0) * in[0] + At(matrix, r, 1) * in[1] + At(matrix, r, 2) * in[2] + At(matrix, r, 3) * in[3];
}
