#pragma once
// 4 x 4 float matrices in OpenGL's column-major order, built and multiplied
// the way fixed-function OpenGL and GLU build them, so both back ends place
// every vertex alike.

struct Matrix4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

Matrix4 IdentityMatrix();
// a x b: b applied first.
Matrix4 MultiplyMatrices(const Matrix4& a, const Matrix4& b);
Matrix4 RotationMatrix(float angleDegrees, float x, float y, float z);
Matrix4 OrthoMatrix(float left, float right, float bottom, float top, float zNear, float zFar);
// From doubles, as GLU computes them, rounded to float.
Matrix4 PerspectiveMatrix(double fovyDegrees, double aspect, double zNear, double zFar);
// GLU's look-at rotation, without its translation by the eye.
Matrix4 LookAtRotation(double eyeX, double eyeY, double eyeZ, double centerX, double centerY, double centerZ,
                       double upX, double upY, double upZ);
void TranslateMatrix(Matrix4* matrix, float x, float y, float z);
void ScaleMatrix(Matrix4* matrix, float x, float y, float z);

// Transforms (x, y, z, w) by the matrix.
void TransformPoint(const Matrix4& matrix, const float in[4], float out[4]);
