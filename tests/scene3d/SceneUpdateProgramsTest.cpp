/*
 * Tests the per-object animation programs of SceneObject: the deform program driven by a FastTrigo
 * wave, the harmonic program that pushes the first faces by a vector worked out from eight
 * exponents, the gating in ObjectUpdate, and morph stepping prepared through Scene3D::SetupMorph
 * and SetMorphState. SeparateFaces gives every face vertices of its own, with base positions at
 * (1, 2, 3) and working ones at (50, 50, 50), so a test can tell a vertex reset to its base shape
 * from one left untouched. StartWave fills four wave tables and their cursors, and Harmonic
 * recomputes the expected push from the same formula.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "fx2d/VKL_FastTrigo.h"
#include "scene3d/SceneUpdateFixtures.h"

namespace {
// Each face with vertices of its own, every vertex at (1, 2, 3) in the base
// shape and somewhere else in the working one.
void SeparateFaces(SceneObject& o, uint32_t faceCount) {
  // Three vertices per face, so no vertex is shared until a test rewires a face.
  MakeMesh(o, 3 * faceCount, faceCount);
  for (uint32_t i = 0; i < o.vertexCount; ++i) {
    SetPosition(o.baseVertices[i], 1.0f, 2.0f, 3.0f);
    SetPosition(o.vertices[i], 50.0f, 50.0f, 50.0f);
  }
}

void StartWave(SceneObject& o) {
  // DeformWave hands back the object's wave, which a fresh object lacks: deformWave stays null
  // until a test calls it.
  FastTrigo& wave = o.DeformWave();
  // Four tables built with different first arguments so their samples differ. With step 7, one
  // DeformProgramStep moves cursor 0 by 7, and the cursors start at 30, 60, 90 and 120.
  for (uint8_t t = 0; t < 4; ++t) wave.Build(0.5f + t, 1.5f, t, 2);
  wave.SetStep(7);
  for (uint8_t t = 0; t < 4; ++t) wave.cursor[t] = 30 * (t + 1);
}

// The sample of table t at its cursor.
float WaveX(const SceneObject& o, int t) { return o.deformWave->x[t][o.deformWave->cursor[t]]; }
float WaveY(const SceneObject& o, int t) { return o.deformWave->y[t][o.deformWave->cursor[t]]; }

// The harmonic vector at (theta, phi) for exponents m.
void Harmonic(const int32_t m[8], double theta, double phi, double out[3]) {
  // r sums four powered sine and cosine terms; the result is a vector of length 16r in spherical
  // coordinates, theta around the vertical axis and phi measured from it.
  const double r = std::pow(std::sin(m[0] * phi), m[1]) + std::pow(std::cos(m[2] * phi), m[3]) +
                   std::pow(std::sin(m[4] * theta), m[5]) + std::pow(std::cos(m[6] * theta), m[7]);
  out[0] = 16.0 * r * std::cos(theta) * std::sin(phi);
  out[1] = 16.0 * r * std::cos(phi);
  out[2] = 16.0 * r * std::sin(theta) * std::sin(phi);
}
}  // namespace

TEST(SceneUpdatePrograms, DeformMovesFaceGroupsOppositeWaysFromTheBaseShape) {
  const struct {
    float mode;
    float grow;
  } cases[] = {{0.0f, 1.0f}, {1.0f, 1.0f}, {2.0f, 0.0f}, {7.0f, 1.0f}};
  for (const auto& c : cases) {
    SceneObject o;
    SeparateFaces(o, 8);  // two groups of 4 faces
    StartWave(o);
    o.deformMode = c.mode;
    o.deformGrow = c.grow;
    o.deformAmplitude = 3.0f;
    o.deformAmplitudeStep = 0.5f;
    o.deformPhase = 0.25f;
    const double k = 3.1416542712;
    // The angles come from the samples at the cursors before the step: (x * y + phase) * k.
    const double t0 = (WaveX(o, 0) * WaveY(o, 0) + 0.25) * k;
    const double t1 = (WaveX(o, 1) * WaveY(o, 1) + 0.25) * k;
    const float a3 = WaveX(o, 3);
    const int cursor0 = o.deformWave->cursor[0];
    o.DeformProgramStep();

    for (int group = 0; group < 2; ++group) {
      // Group 0 uses amplitude 3.0; group 1 uses 3.5 when growing and 2.5 otherwise.
      const double a = c.grow == 1.0f ? 3.0 + 0.5 * group : 3.0 - 0.5 * group;
      double p = a3, q = a3;
      if (c.mode == 0.0f) p = a * std::sin(t1), q = a * std::cos(t0);
      if (c.mode == 1.0f) p = a * std::cos(t1), q = a * std::sin(t0);
      if (c.mode == 2.0f) p = a * std::cos(t1), q = a * std::cos(t0);
      // Group 0 is pushed by +offset and group 1 by -offset, 12 vertices (4 faces) each; z is
      // never changed.
      const double sign = group == 0 ? 1.0 : -1.0;
      for (int v = 12 * group; v < 12 * group + 12; ++v) {
        EXPECT_NEAR(o.vertices[v].position[0], 1.0 + sign * p, 1e-4) << c.mode << " vertex " << v;
        EXPECT_NEAR(o.vertices[v].position[1], 2.0 + sign * q, 1e-4) << c.mode << " vertex " << v;
        EXPECT_EQ(o.vertices[v].position[2], 3.0f);
      }
    }
    for (uint32_t f = 0; f < 8; ++f) EXPECT_TRUE(o.faces[f].moved);
    // Only cursor 0 is checked to have moved by the step of 7.
    EXPECT_EQ(o.deformWave->cursor[0], cursor0 + 7);
  }
}

TEST(SceneUpdatePrograms, DeformMovesASharedVertexOncePerFaceAndNothingUnderFourFaces) {
  SceneObject shared;
  SeparateFaces(shared, 8);
  // Vertices 0 to 2 now belong to both faces 0 and 1, and vertices 3 to 5 to no face.
  for (uint32_t c = 0; c < 3; ++c) shared.faces[1].vertex[c] = c;  // faces 0 and 1 share vertices 0-2
  StartWave(shared);
  shared.deformMode = 9.0f;  // offset (A3, A3)
  const float a3 = WaveX(shared, 3);
  shared.DeformProgramStep();
  EXPECT_NEAR(shared.vertices[0].position[0], 1.0f + 2.0f * a3, 1e-5);
  EXPECT_NEAR(shared.vertices[2].position[1], 2.0f + 2.0f * a3, 1e-5);
  EXPECT_EQ(shared.vertices[3].position[0], 1.0f);  // face 1's own vertices: back to base, unmoved

  SceneObject small;
  // Three faces are fewer than four: every vertex is reset to its base shape and none is moved,
  // even with amplitude 5.
  SeparateFaces(small, 3);
  StartWave(small);
  small.deformAmplitude = 5.0f;
  small.DeformProgramStep();
  for (uint32_t v = 0; v < 9; ++v) EXPECT_EQ(small.vertices[v].position[0], 1.0f);  // reset to base, not moved
}

TEST(SceneUpdatePrograms, HarmonicPushesTheFirstFacesAndOscillatesTheExponents) {
  const int32_t exponents[8] = {1, 2, 3, 1, 2, 1, 1, 2};
  // With 63 faces no face moves, with 64 exactly one does; the angle steps divide pi and 2 pi by
  // the face count.
  for (uint32_t faces : {63u, 64u}) {
    SceneObject o;
    SeparateFaces(o, faces);
    for (uint32_t i = 0; i < o.vertexCount; ++i) SetPosition(o.vertices[i], 1.0f, 2.0f, 3.0f);
    std::copy(exponents, exponents + 8, o.harmExponents);
    o.harmLimit = 100.0f;
    for (HarmOscillator& osc : o.harmOscillators) osc = HarmOscillator{true, 30, 4};
    // Exponent 1 is raised to 40 after the copy so one step takes it past 64.
    o.harmExponents[1] = 40;
    o.HarmProgramStep();
    EXPECT_FLOAT_EQ(o.harmPhiStep, 3.141592654f / faces);
    EXPECT_FLOAT_EQ(o.harmThetaStep, 6.283185308f / faces);
    // With 64 faces exactly one face (face 0) moves, at theta = 2 pi / 64, phi = pi / 64.
    int32_t m[8];
    std::copy(exponents, exponents + 8, m);
    m[1] = 40;
    double v[3] = {0.0, 0.0, 0.0};
    if (faces == 64) Harmonic(m, 6.283185308 / 64, 3.141592654 / 64, v);
    for (uint32_t i = 0; i < 3; ++i) {
      EXPECT_NEAR(o.vertices[i].position[0], 1.0 + v[0], 1e-3) << faces;
      EXPECT_NEAR(o.vertices[i].position[1], 2.0 + v[1], 1e-3) << faces;
      EXPECT_NEAR(o.vertices[i].position[2], 3.0 + v[2], 1e-3) << faces;
    }
    EXPECT_EQ(o.vertices[3].position[0], 1.0f);
    // Exponent 0 goes from 1 to 31 in one step.
    EXPECT_EQ(o.harmExponents[0], 31);
    EXPECT_EQ(o.harmExponents[1], 70);  // past 64: falls from now on
    EXPECT_FALSE(o.harmOscillators[1].rising);
    EXPECT_TRUE(o.harmOscillators[0].rising);
  }
}

TEST(SceneUpdatePrograms, HarmonicPullsBackAFaceRisenPastTheLimitAndKeepsExponentsAboveZero) {
  SceneObject o;
  SeparateFaces(o, 64);
  for (uint32_t i = 0; i < o.vertexCount; ++i) SetPosition(o.vertices[i], 1.0f, 2.0f, 3.0f);
  o.vertices[2].position[2] = 3.5f;  // 0.5 above its base, the limit is 0.25
  o.harmLimit = 0.25f;
  for (int k = 0; k < 8; ++k) o.harmExponents[k] = 2;
  for (HarmOscillator& osc : o.harmOscillators) osc = HarmOscillator{false, 1, 5};
  double v[3];
  // The expected push is taken with all exponents at 2, their value before the step changes them.
  Harmonic(o.harmExponents, 6.283185308 / 64, 3.141592654 / 64, v);
  o.HarmProgramStep();
  // Face 0 has a vertex more than the limit above its base, so the program pushes the whole face
  // back along -v: vertex 0 as well as vertex 2.
  EXPECT_NEAR(o.vertices[0].position[1], 2.0 - v[1], 1e-3);
  EXPECT_NEAR(o.vertices[2].position[2], 3.5 - v[2], 1e-3);
  EXPECT_EQ(o.harmExponents[4], 1);  // 2 - 5 is below 1: 1, rising again
  EXPECT_TRUE(o.harmOscillators[4].rising);
}

// The field is worked out once for a set of exponents: held exponents push
// by the same vector step after step, new ones (a restart) by theirs.
TEST(SceneUpdatePrograms, HarmonicFieldFollowsTheExponentsFromStepToStep) {
  SceneObject o;
  SeparateFaces(o, 64);
  for (uint32_t i = 0; i < o.vertexCount; ++i) SetPosition(o.vertices[i], 1.0f, 2.0f, 3.0f);
  o.harmLimit = 1000.0f;
  // These oscillator settings keep every exponent fixed, so both steps use the same exponents.
  for (HarmOscillator& osc : o.harmOscillators) osc = HarmOscillator{true, 0, 0};
  const int32_t held[8] = {2, 3, 1, 2, 3, 1, 2, 1};
  std::copy(held, held + 8, o.harmExponents);
  double v[3];
  Harmonic(held, 6.283185308 / 64, 3.141592654 / 64, v);
  o.HarmProgramStep();
  o.HarmProgramStep();
  EXPECT_NEAR(o.vertices[0].position[0], 1.0 + 2 * v[0], 1e-3);
  EXPECT_NEAR(o.vertices[0].position[1], 2.0 + 2 * v[1], 1e-3);

  const int32_t restarted[8] = {1, 1, 4, 1, 1, 2, 1, 1};
  std::copy(restarted, restarted + 8, o.harmExponents);
  double w[3];
  Harmonic(restarted, 6.283185308 / 64, 3.141592654 / 64, w);
  // Makes sure the new exponents give a push different enough to tell apart from the old one.
  ASSERT_GT(std::abs(w[1] - v[1]), 0.1);
  o.HarmProgramStep();
  EXPECT_NEAR(o.vertices[0].position[0], 1.0 + 2 * v[0] + w[0], 1e-3);
  EXPECT_NEAR(o.vertices[0].position[1], 2.0 + 2 * v[1] + w[1], 1e-3);
}

TEST(SceneUpdatePrograms, ObjectUpdateRunsOnlyTheProgramsSwitchedOn) {
  SceneObject o;
  SeparateFaces(o, 8);
  // With no program switched on, vertices keep their working positions and no wave is created.
  o.ObjectUpdate(0, 10);
  EXPECT_EQ(o.vertices[0].position[0], 50.0f);
  EXPECT_EQ(o.deformWave, nullptr);
  StartWave(o);
  o.deformProgramOn = true;
  o.ObjectUpdate(0, 10);
  EXPECT_NE(o.vertices[0].position[0], 50.0f);
}

TEST(SceneUpdateMorph, VerticesStepTowardTheTargetUntilTheyArrive) {
  Scene3D scene;
  AddObjects(scene, {"roots", "roots01"}, 2);
  SceneObject& from = scene.objects[0];
  SetPosition(scene.objects[1].vertices[0], 10.0f, -4.0f, 0.0f);  // steps (3, 1, 0) with 3 steps
  SetPosition(scene.objects[1].vertices[1], 1.0f, 0.0f, 0.0f);    // within 2.1: arrives at once
  // Three steps: the x step toward 10 is 10 / 3, kept as the whole 3, and the y step toward -4 is
  // -1. After three steps the vertex at (9, -3, 0) is 1 from its goal on each axis, within the
  // stopping distance, so it stops.
  scene.SetupMorph("roots", "roots01", 15, 3, 0);
  scene.SetMorphState("roots", 1, 1);
  std::vector<float> xs, ys;
  for (int i = 0; i < 5; ++i) {
    from.MorphStep();
    xs.push_back(from.vertices[0].position[0]);
    ys.push_back(from.vertices[0].position[1]);
  }
  // x: 3, 6, 9; then 9 is within 2.1 (+ 0.01) of the goal over all axes.
  EXPECT_EQ(xs, (std::vector<float>{3.0f, 6.0f, 9.0f, 9.0f, 9.0f}));
  EXPECT_EQ(ys, (std::vector<float>{-1.0f, -2.0f, -3.0f, -3.0f, -3.0f}));
  EXPECT_FALSE(from.morphMoving[0]);
  EXPECT_FALSE(from.morphMoving[1]);
  // Vertex 1 started within the stopping distance, so it stopped without moving at all.
  EXPECT_EQ(from.vertices[1].position[0], 0.0f);

  // Back toward the base shape, steps from the current shape (9, -3, 0)
  // toward the target with 1 step: (1, 1, 0). y overshoots and swings
  // between 0 and -1; x stops at 2, where the vertex waits, still moving.
  scene.SetupMorph("roots", "roots01", 15, 1, 0);
  scene.SetMorphState("roots", 1, 0);
  for (int i = 0; i < 10; ++i) from.MorphStep();
  EXPECT_EQ(from.vertices[0].position[0], 2.0f);
  EXPECT_EQ(from.vertices[0].position[1], 0.0f);
  EXPECT_TRUE(from.morphMoving[0]);

  // Inactive: nothing moves.
  SetPosition(from.vertices[0], 7.0f, 7.0f, 7.0f);
  // Arguments 0, 1 turn the morph off while keeping the direction toward the target.
  scene.SetMorphState("roots", 0, 1);
  from.MorphStep();
  EXPECT_EQ(from.vertices[0].position[0], 7.0f);
}

TEST(SceneUpdateMorph, ATargetOfAnotherSizeIsNeverRead) {
  Scene3D scene;
  AddObjects(scene, {"roots", "roots01", "tiny"}, 4);
  delete[] scene.objects[2].vertices;
  scene.objects[2].vertexCount = 1;
  scene.objects[2].vertices = new MeshVertex[1];
  SetPosition(scene.objects[1].vertices[3], 30.0f, 0.0f, 0.0f);
  scene.SetupMorph("roots", "roots01", 0, 10, 0);
  scene.SetupMorph("roots", "tiny", 0, 10, 0);  // not prepared again; the old steps stay
  scene.SetMorphState("roots", 1, 1);
  SceneObject& from = scene.objects[0];
  // The target is now the 1-vertex object, so the step toward it moves nothing.
  from.MorphStep();
  EXPECT_EQ(from.vertices[3].position[0], 0.0f);
  SetPosition(from.vertices[3], 9.0f, 0.0f, 0.0f);
  scene.SetMorphState("roots", 1, 0);  // back toward the base shape still works
  from.MorphStep();
  // Back toward the base shape the earlier x step of 3 (30 / 10) is used: 9 - 3 = 6.
  EXPECT_EQ(from.vertices[3].position[0], 6.0f);
}

TEST(SceneUpdateMorph, MorphRunsAfterTheMorphTrackInTheObjectUpdate) {
  Scene3D scene;
  AddObjects(scene, {"roots", "roots01"}, 1);
  SceneObject& o = scene.objects[0];
  // Seven keys for 4 frames; blocks are hung on keys 0 to 4, and the first three set x to 20.
  MakeKeys(o, 4);
  o.morphAnimated = 1;
  MorphVertex blocks[5] = {{20.0f, 0.0f, 0.0f}, {20.0f, 0.0f, 0.0f}, {20.0f, 0.0f, 0.0f}, {}, {}};
  for (int f = 0; f < 5; ++f) o.keys[f].morph = &blocks[f];
  SetPosition(scene.objects[1].vertices[0], 10.0f, 0.0f, 0.0f);
  scene.SetupMorph("roots", "roots01", 0, 5, 0);  // step 2 on x
  scene.SetMorphState("roots", 1, 1);
  // The morph track first sets x to 20, then one morph step of 2 moves it toward 10.
  o.ObjectUpdate(1, 4);
  EXPECT_EQ(o.vertices[0].position[0], 18.0f);  // the track's 20, then one step toward 10
}
