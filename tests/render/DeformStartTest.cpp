/*
 * Tests how a scene object starts its deform and harmonic programs from a block of floats. The
 * starts sort faces by centroid z, then x, and the result is checked against a reference selection
 * sort, including ties and NaN keys. Other tests check that a second start turns a program off,
 * that block values are truncated into integer fields, and that only the first object whose name
 * matches exactly takes a known program. FacesAt tags every face's fields with its starting index
 * so each check can tell where a face and its side tables ended up.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fx2d/VKL_FastTrigo.h"
#include "scene3d/SceneUpdateFixtures.h"

namespace {
constexpr double kAngleStep = 0.012272186953125;

// Three one-point faces: every corner of face f sits at its centroid.
void FacesAt(SceneObject& o, const std::vector<std::vector<float>>& centroids) {
  // Each face gets its own three corners, so face f owns vertices 3f, 3f + 1 and 3f + 2, and a
  // sort shows up as vertex[0] moving in steps of three.
  const uint32_t n = static_cast<uint32_t>(centroids.size());
  MakeMesh(o, 3 * n, n);
  o.faceTex0 = new uint32_t[n];
  o.faceTex1 = new uint32_t[n];
  o.faceTex2 = new uint32_t[n];
  for (uint32_t f = 0; f < n; ++f) {
    for (uint32_t c = 0; c < 3; ++c)
      SetPosition(o.baseVertices[3 * f + c], centroids[f][0], centroids[f][1], centroids[f][2]);
    // Offsets 10, 100, 200 and 300 keep every tag distinct for up to 90 faces; normal[0] uses the
    // bare index so a moved normal would be visible.
    o.faces[f].subMaterial = 10 + f;
    o.faces[f].normal[0] = static_cast<float>(f);
    o.faceTex0[f] = 100 + f;
    o.faceTex1[f] = 200 + f;
    o.faceTex2[f] = 300 + f;
  }
}

// Nineteen floats is the length of the deform block used below; a filled block differs from the
// real one in every field, so a start that re-read it would show.
std::vector<float> DeformBlock(float fill) { return std::vector<float>(19, fill); }
}  // namespace

TEST(DeformStart, FacesSortByCentroidZThenXAndNormalsStayInPlace) {
  SceneObject o;
  // (x, z) = (1, 2), (0, 2), (5, 1); y would order them differently.
  FacesAt(o, {{1, -50, 2}, {0, 0, 2}, {5, 50, 1}});
  // Face 2 (z 1) comes first, then faces 1 and 0 tie at z 2 and go by x, 0 before 1; sorting by y
  // would give 0, 1, 2 instead.
  o.SortFacesByCentroid();
  const uint32_t order[3] = {2, 1, 0};
  for (uint32_t i = 0; i < 3; ++i) {
    const uint32_t from = order[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(o.faces[i].vertex[0], 3 * from);
    EXPECT_EQ(o.faces[i].vertex[2], 3 * from + 2);
    EXPECT_EQ(o.faces[i].subMaterial, 10 + from);
    EXPECT_EQ(o.faceTex0[i], 100 + from);
    EXPECT_EQ(o.faceTex1[i], 200 + from);
    EXPECT_EQ(o.faceTex2[i], 300 + from);
    EXPECT_EQ(o.faces[i].normal[0], static_cast<float>(i));  // not moved with its face
  }
}

// The face order of a plain selection sort by (z, x): each step swaps in the
// first face no later face comes before. Equal keys end up in the order its
// swaps leave them, which the engine's faster sort must give exactly.
std::vector<uint32_t> SelectionSortOrder(std::vector<std::vector<float>> keys) {
  const auto before = [](const std::vector<float>& a, const std::vector<float>& b) {
    // A NaN in z or x makes both comparisons false, so a NaN key never comes before another key
    // and no key comes before it; -0.0 equals 0.0 and therefore ties.
    return a[2] < b[2] || (a[0] < b[0] && a[2] == b[2]);
  };
  std::vector<uint32_t> order(keys.size());
  for (uint32_t f = 0; f < order.size(); ++f) order[f] = f;
  for (size_t i = 0; i < keys.size(); ++i) {
    size_t best = i;
    for (size_t j = i + 1; j < keys.size(); ++j)
      if (before(keys[j], keys[best])) best = j;
    // The swap can move a face that came earlier behind an equal key, so the result is not stable;
    // the engine's sort must match this exactly, not merely give a sorted order.
    std::swap(keys[i], keys[best]);
    std::swap(order[i], order[best]);
  }
  return order;
}

TEST(DeformStart, FaceSortGivesTheSelectionSortsOrderOfEqualKeys) {
  const float nan = std::nanf("");
  uint32_t seed = 7;
  // A linear congruential step; shifting by 16 drops the low bits, which repeat with short
  // periods.
  const auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  std::vector<std::vector<std::vector<float>>> cases;
  for (const uint32_t n : {1u, 2u, 5u, 64u, 333u}) {
    std::vector<std::vector<float>> keys;
    for (uint32_t f = 0; f < n; ++f)  // few distinct values: many equal keys, y ignored
      keys.push_back({static_cast<float>(next() % 4), static_cast<float>(next() % 9), static_cast<float>(next() % 3)});
    cases.push_back(keys);
  }
  // Mixes NaN z, NaN x, -0.0 and a negative z so the unordered cases are compared too.
  cases.push_back({{0, 0, 1}, {1, 0, nan}, {0, 0, 0}, {nan, 0, 0}, {-0.0f, 0, 0}, {2, 0, -1}});
  for (const auto& keys : cases) {
    SCOPED_TRACE(keys.size());
    SceneObject o;
    FacesAt(o, keys);
    o.SortFacesByCentroid();
    const std::vector<uint32_t> expected = SelectionSortOrder(keys);
    for (uint32_t i = 0; i < keys.size(); ++i) {
      ASSERT_EQ(o.faces[i].vertex[0], 3 * expected[i]) << "position " << i;
      ASSERT_EQ(o.faceTex1[i], 200 + expected[i]);
    }
  }
}

TEST(DeformStart, DeformStartIsAToggleAndLaterStartsFoldTheTables) {
  SceneObject o;
  FacesAt(o, {{0, 0, 9}, {0, 0, 1}});
  const std::vector<float> block = {5, 7, 2.9f, 1, 1, 3, 1, 1, 4, 2, 2, 1, 3.7f, 0.5f, 1.5f, 0.25f, 2, 1, 2};
  o.StartDeformProgram(block.data());
  ASSERT_TRUE(o.deformProgramOn);
  // Face 1 (z 1) is now first, so its corners start at vertex 3.
  EXPECT_EQ(o.faces[0].vertex[0], 3u);  // sorted by the start
  EXPECT_EQ(o.deformWaveA[0], 5.0f);
  EXPECT_EQ(o.deformWaveKind[3], 1.0f);
  EXPECT_EQ(o.deformPhaseStep, 0.5f);
  EXPECT_EQ(o.deformAmplitudeStep, 1.5f);
  EXPECT_EQ(o.deformPhase, 0.25f);
  EXPECT_EQ(o.deformAmplitude, 2.0f);
  EXPECT_EQ(o.deformGrow, 1.0f);
  EXPECT_EQ(o.deformMode, 2.0f);
  FastTrigo& wave = *o.deformWave;
  EXPECT_EQ(wave.step, 3);  // 3.7 truncated
  // The fold flag is already set after the first start, yet the tables built by this start are
  // unfolded; the fold shows only when the tables are built next.
  EXPECT_TRUE(wave.fold);
  // The first start builds unfolded tables: kind 2.9 -> 2, (5 sin t, 7 cos t).
  const double t = 300 * kAngleStep;
  EXPECT_NEAR(wave.x[0][300], 5 * std::sin(t), 1e-4);
  EXPECT_NEAR(wave.y[0][300], 7 * std::cos(t), 1e-4);
  // The entry is negative here, so a sign flip on the third start cannot pass by chance.
  EXPECT_LT(wave.x[0][300], 0.0f);

  // The second start stops the program and keeps the block.
  o.StartDeformProgram(DeformBlock(9).data());
  EXPECT_FALSE(o.deformProgramOn);
  EXPECT_EQ(o.deformAmplitude, 2.0f);
  EXPECT_EQ(wave.step, 3);

  // The third restarts it with folded tables.
  o.StartDeformProgram(block.data());
  EXPECT_TRUE(o.deformProgramOn);
  EXPECT_NEAR(wave.x[0][300], -5 * std::sin(t), 1e-4);
  EXPECT_NEAR(wave.y[0][300], -7 * std::cos(t), 1e-4);
}

TEST(DeformStart, HarmStartTruncatesTheBlockAndBuildsTheFixedCurve) {
  Scene3D scene;
  AddObjects(scene, {"CENTRE"});
  SceneObject& o = scene.objects[0];
  std::vector<float> block(33, 0.0f);
  const float exponents[8] = {1.9f, -2.7f, 3, 0, 5, 0, 7, 0};
  for (int k = 0; k < 8; ++k) block[k] = exponents[k];
  // Oscillator 0: r 0.5 truncates to 0, not rising; oscillator 1 rising.
  block[8] = 0.5f;
  block[11] = 2.0f;
  block[12] = 30.9f;
  block[13] = -4.2f;
  // The limit is truncated too, 12.8 to 12.
  block[32] = 12.8f;
  scene.StartObjectProgram("CENTRE", "R3_HARM_PRG", block.data());
  ASSERT_TRUE(o.harmProgramOn);
  EXPECT_EQ(o.harmExponents[0], 1);
  EXPECT_EQ(o.harmExponents[1], -2);
  EXPECT_EQ(o.harmExponents[6], 7);
  EXPECT_FALSE(o.harmOscillators[0].rising);
  EXPECT_TRUE(o.harmOscillators[1].rising);
  EXPECT_EQ(o.harmOscillators[1].upStep, 30);
  EXPECT_EQ(o.harmOscillators[1].downStep, -4);
  EXPECT_EQ(o.harmLimit, 12.0f);
  EXPECT_EQ(o.harmPhiStep, 3.141592654f / 1.0f);
  EXPECT_EQ(o.harmThetaStep, 6.283185308f / 1.0f);
  const FastTrigo& wave = *o.deformWave;
  EXPECT_EQ(wave.step, 1);
  EXPECT_TRUE(wave.fold);
  const double t = 300 * kAngleStep;
  for (int table = 0; table < FastTrigo::kTables; ++table) {
    EXPECT_NEAR(wave.x[table][300], 2 * std::sin(t), 1e-4) << table;  // kind 0, unfolded
    EXPECT_NEAR(wave.y[table][300], 3 * std::sin(t), 1e-4) << table;
  }

  // A second start turns the program off without reading the new limit.
  block[32] = 99.0f;
  scene.StartObjectProgram("CENTRE", "R3_HARM_PRG", block.data());
  EXPECT_FALSE(o.harmProgramOn);
  EXPECT_EQ(o.harmLimit, 12.0f);
}

TEST(DeformStart, OnlyTheFirstObjectWithTheExactNameTakesAKnownProgram) {
  struct Case {
    const char* object;
    const char* program;
    bool withParameters;
    std::vector<int> deformOn, harmOn;  // per object: Drooler, Drooler, drooler
  };
  const Case cases[] = {
      {"Drooler", "R3_DEFORM_PRG", true, {1, 0, 0}, {0, 0, 0}},
      {"Drooler", "R3_HARM_PRG", true, {0, 0, 0}, {1, 0, 0}},
      {"drooler", "R3_DEFORM_PRG", true, {0, 0, 1}, {0, 0, 0}},
      {"Droole", "R3_DEFORM_PRG", true, {0, 0, 0}, {0, 0, 0}},
      {"Drooler", "R3_OTHER_PRG", true, {0, 0, 0}, {0, 0, 0}},
      {"Drooler", "r3_deform_prg", true, {0, 0, 0}, {0, 0, 0}},
      {"Drooler", "R3_DEFORM_PRG", false, {0, 0, 0}, {0, 0, 0}},
  };
  const std::vector<float> block(33, 0.0f);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.object << " " << c.program << " " << c.withParameters);
    Scene3D scene;
    AddObjects(scene, {"Drooler", "Drooler", "drooler"});
    // The result is 3 whenever parameters are given, even when no name or program matched, so it
    // does not tell whether anything started; with null parameters nothing starts and 0 comes
    // back.
    const int result = scene.StartObjectProgram(c.object, c.program, c.withParameters ? block.data() : nullptr);
    EXPECT_EQ(result, c.withParameters ? 3 : 0);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(scene.objects[i].deformProgramOn, c.deformOn[i] == 1) << i;
      EXPECT_EQ(scene.objects[i].harmProgramOn, c.harmOn[i] == 1) << i;
    }
  }
}

// The show starts its programs with blocks of zeros: the deform program
// then only reorders the faces and keeps the base shape, and the harmonic
// program's exponents settle at 1.
TEST(DeformStart, BlocksOfZerosKeepTheShapeAndClampTheExponents) {
  Scene3D scene;
  AddObjects(scene, {"Drooler"});
  SceneObject& o = scene.objects[0];
  // The mesh made by AddObjects is freed before a new one replaces it.
  delete[] o.faces;
  delete[] o.vertices;
  delete[] o.baseVertices;
  MakeMesh(o, 24, 8);
  for (uint32_t i = 0; i < 24; ++i) {
    // Base z falls as the index rises, so the last face (vertices 21 to 23) has the lowest
    // centroid z and sorts first.
    SetPosition(o.baseVertices[i], static_cast<float>(i), 1.0f, static_cast<float>(24 - i));
    // Zeroed vertices make the step's copy of the base x values visible.
    SetPosition(o.vertices[i], 0.0f, 0.0f, 0.0f);
  }
  const std::vector<float> zeros(33, 0.0f);
  scene.StartObjectProgram("Drooler", "R3_DEFORM_PRG", zeros.data());
  EXPECT_EQ(o.faces[0].vertex[0], 21u);  // highest z first in the file, lowest now
  EXPECT_EQ(o.deformWave->step, 0);
  o.DeformProgramStep();
  for (uint32_t i = 0; i < 24; ++i) EXPECT_EQ(o.vertices[i].position[0], static_cast<float>(i)) << i;

  scene.StartObjectProgram("Drooler", "R3_HARM_PRG", zeros.data());
  o.HarmProgramStep();
  for (int k = 0; k < 8; ++k) {
    // An exponent of 0 from the block ends up as 1.
    EXPECT_EQ(o.harmExponents[k], 1) << k;
    EXPECT_TRUE(o.harmOscillators[k].rising) << k;
  }
}
