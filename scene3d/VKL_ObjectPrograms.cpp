#include <algorithm>
#include <cmath>
#include <new>

#include "fx2d/VKL_FastTrigo.h"
#include "scene3d/VKL_SceneObject.h"

namespace {
// Phase factor of the deform waves (deliberately not pi).
constexpr float kWavePhase = 3.1416542712f;
constexpr float kHarmRadiusScale = 16.0f;
constexpr int32_t kExponentCeiling = 64;

void ClearMovedFlags(MeshFace* faces, uint32_t faceCount) {
  for (uint32_t i = 0; i < faceCount; ++i) faces[i].moved = false;
}

// Offset of one face group of the deform program.
void DeformOffset(float mode, float amplitude, float theta0, float theta1, float wave3, float& p, float& q) {
  if (mode == 0.0f) {
    p = amplitude * std::sin(theta1);
    q = amplitude * std::cos(theta0);
  } else if (mode == 1.0f) {
    p = amplitude * std::cos(theta1);
    q = amplitude * std::sin(theta0);
  } else if (mode == 2.0f) {
    p = amplitude * std::cos(theta1);
    q = amplitude * std::cos(theta0);
  } else {
    p = q = wave3;
  }
}

// std::pow(base, exponent) in double. Exponent 1 gives the base itself,
// exactly what pow returns, without pow's cost: a program started with an
// empty block keeps every exponent at 1.
double Power(float base, int32_t exponent) { return exponent == 1 ? base : std::pow(base, exponent); }

// Spherical-harmonic radius at (theta, phi) as a vector.
void HarmVector(const int32_t m[8], float theta, float phi, float out[3]) {
  const double r = Power(std::sin(m[0] * phi), m[1]) + Power(std::cos(m[2] * phi), m[3]) +
                   Power(std::sin(m[4] * theta), m[5]) + Power(std::cos(m[6] * theta), m[7]);
  const float radius = kHarmRadiusScale * static_cast<float>(r);
  out[0] = radius * std::cos(theta) * std::sin(phi);
  out[1] = radius * std::cos(phi);
  out[2] = radius * std::sin(theta) * std::sin(phi);
}
}  // namespace

FastTrigo& SceneObject::DeformWave() {
  if (!deformWave) deformWave = new FastTrigo;
  return *deformWave;
}

// Offsets faces in the X-Y plane by group: the faces run in groups of
// 2 x (faceCount / 4), even groups pushed one way, odd groups the other,
// each group's amplitude a step further from the first.
void SceneObject::DeformProgramStep() {
  ShapeChanged();
  for (uint32_t i = 0; i < vertexCount; ++i)
    for (int j = 0; j < 3; ++j) vertices[i].position[j] = baseVertices[i].position[j];
  ClearMovedFlags(faces, faceCount);

  FastTrigo& wave = DeformWave();
  float a[FastTrigo::kTables], b[FastTrigo::kTables];
  for (uint8_t t = 0; t < FastTrigo::kTables; ++t) wave.Sample(t, &a[t], &b[t]);
  const float theta0 = (a[0] * b[0] + deformPhase) * kWavePhase;
  const float theta1 = (a[1] * b[1] + deformPhase) * kWavePhase;

  const uint32_t half = faceCount / 2;
  const uint32_t run = 2 * (faceCount / 4);
  for (uint32_t k = 0; run > 0 && k < half && k * run < faceCount; ++k) {
    const float shift = static_cast<float>(k) * deformAmplitudeStep;
    const float amplitude = deformGrow == 1.0f ? deformAmplitude + shift : deformAmplitude - shift;
    float p, q;
    DeformOffset(deformMode, amplitude, theta0, theta1, a[3], p, q);
    if (k % 2 == 1) {
      p = -p;
      q = -q;
    }
    const uint32_t end = k * run + run < faceCount ? k * run + run : faceCount;
    for (uint32_t f = k * run; f < end; ++f) {
      MeshFace& face = faces[f];
      if (face.moved) continue;
      for (uint32_t v : face.vertex) {
        vertices[v].position[0] += p;
        vertices[v].position[1] += q;
      }
      face.moved = true;
    }
  }
  for (uint8_t t = 0; t < FastTrigo::kTables; ++t) wave.Advance(t);
}

// True when harmField holds the field of the current exponents and face
// count. Otherwise it is made ready to take it (`pushed` vectors; null when
// there is no memory for them) and false.
bool SceneObject::HarmFieldKept(uint32_t pushed) {
  if (harmField && harmFieldFaces == faceCount && std::equal(harmExponents, harmExponents + 8, harmFieldExponents))
    return true;
  delete[] harmField;
  harmField = new (std::nothrow) float[3 * static_cast<size_t>(pushed)];
  harmFieldFaces = faceCount;
  std::copy(harmExponents, harmExponents + 8, harmFieldExponents);
  return false;
}

// Pushes the first faces along a spherical-harmonic field (out, or back in
// once a vertex has risen more than harmLimit above its base), then moves
// each exponent one step up or down between 1 and 64.
void SceneObject::HarmProgramStep() {
  ClearMovedFlags(faces, faceCount);
  if (faceCount == 0) return;
  ShapeChanged();
  harmPhiStep = 3.141592654f / static_cast<float>(faceCount);
  harmThetaStep = 6.283185308f / static_cast<float>(faceCount);

  const uint32_t g = faceCount / 64;
  const uint64_t grid = static_cast<uint64_t>(g) * g;
  const bool kept = HarmFieldKept(static_cast<uint32_t>(grid < faceCount ? grid : faceCount));
  float theta = 0.0f, phi = 0.0f;
  uint32_t e = 0;
  for (uint32_t i = 0; i < g && e < faceCount; ++i) {
    theta += harmThetaStep;
    for (uint32_t j = 0; j < g && e < faceCount; ++j, ++e) {
      phi += harmPhiStep;
      float* field = harmField ? harmField + 3 * static_cast<size_t>(e) : nullptr;
      float worked[3];
      if (!kept) HarmVector(harmExponents, theta, phi, worked);
      if (!kept && field) std::copy(worked, worked + 3, field);
      const float* v = kept ? field : worked;
      const MeshFace& face = faces[e];
      bool withinLimit = true;
      for (uint32_t n : face.vertex)
        for (int c = 0; c < 3; ++c)
          if (!(baseVertices[n].position[c] + harmLimit >= vertices[n].position[c])) withinLimit = false;
      const float sign = withinLimit ? 1.0f : -1.0f;
      for (uint32_t n : face.vertex)
        for (int c = 0; c < 3; ++c) vertices[n].position[c] += sign * v[c];
    }
  }

  for (int k = 0; k < 8; ++k) {
    HarmOscillator& osc = harmOscillators[k];
    int32_t& m = harmExponents[k];
    m += osc.rising ? osc.upStep : -osc.downStep;
    if (m > kExponentCeiling) osc.rising = false;
    if (m < 1) {
      m = 1;
      osc.rising = true;
    }
  }
}
