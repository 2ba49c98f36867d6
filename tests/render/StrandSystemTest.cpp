/*
 * Exercises StrandSystem and the way Scene3D attaches and steps strands. StartStrands draws three
 * pulls per strand from the shared random generator, so a local copy of that generator predicts
 * each pull and the generator's final state. Other tests cover the count caps and one StrandUpdate
 * traced by hand for free and anchored roots. AttachStrands is shown selecting objects by exact
 * name and restarting one of eight slots, and SceneUpdate only advances strands when the scene has
 * a camera.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/VKL_Random.h"
#include "render/VKL_StrandSystem.h"
#include "scene3d/SceneUpdateFixtures.h"

namespace {
// The angle between wave-table entries: entry i holds amplitude × sin or cos of i × kAngleStep, as
// the checks at entry 200 show.
constexpr double kAngleStep = 0.012272186953125;

// The program's generator, written out: state x 214013 + 2531011.
struct Lcg {
  uint32_t state;
  // Advances the state, then returns bits 16–30 of it, a value from 0 to 32767.
  int Next() {
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 0x7FFF);
  }
};

// Maps a draw to a pull: r = 0 gives -0.01 and r = 1 gives 0.01.
double Pull(int r) { return (20.0 * r - 10.0) * 0.001; }

const float kOrigin[3] = {0.0f, 0.0f, 0.0f};
}  // namespace

TEST(StrandSystem, StartDrawsPullsInOrderAndResetsOnlyTheRoots) {
  auto s = std::make_unique<StrandSystem>();
  // These points are written before the start so the checks below can show which ones StartStrands
  // resets.
  s->Point(1, 0).x = 8.0f;
  s->Point(1, 5).y = 6.0f;
  RandomSetState(77);
  const float base[3] = {1.0f, 2.0f, 3.0f};
  s->StartStrands(3, 10, base);
  EXPECT_TRUE(s->active);
  EXPECT_EQ(s->strandCount, 3);
  EXPECT_EQ(s->pointCount, 10);
  EXPECT_EQ(s->basePoint[2], 3.0f);
  // Seeded with 77 to match RandomSetState(77), so each Next equals the generator's next draw.
  Lcg lcg{77};
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(s->pulls[k].x, Pull(lcg.Next()), 1e-4) << k;
    EXPECT_NEAR(s->pulls[k].y, Pull(lcg.Next()), 1e-4) << k;
    EXPECT_NEAR(s->pulls[k].z, Pull(lcg.Next()), 1e-4) << k;
  }
  // Exactly nine draws (three strands × x, y, z) were taken from the shared generator.
  EXPECT_EQ(RandomState(), lcg.state);
  // The root of strand 1 was reset to zero, while its point 5 keeps the 6 written before the
  // start.
  EXPECT_EQ(s->Point(1, 0).x, 0.0f);
  EXPECT_EQ(s->Point(1, 5).y, 6.0f);

  // Root wave: (14.1 sin t, 25.226 cos t), (4.2 cos t, 6.256 sin t),
  // (3.2 cos t, 2.915 sin t), one step of 3 for all tables.
  const double t = 200 * kAngleStep;
  EXPECT_NEAR(s->wave.x[0][200], 14.1 * std::sin(t), 1e-4);
  EXPECT_NEAR(s->wave.y[0][200], 25.226 * std::cos(t), 1e-4);
  EXPECT_NEAR(s->wave.x[1][200], 4.2 * std::cos(t), 1e-4);
  EXPECT_NEAR(s->wave.y[1][200], 6.256 * std::sin(t), 1e-4);
  EXPECT_NEAR(s->wave.x[2][200], 3.2 * std::cos(t), 1e-4);
  EXPECT_EQ(s->wave.step, 3);
  EXPECT_FALSE(s->wave.fold);
}

TEST(StrandSystem, CountsStayWithinTheCapacity) {
  struct Case {
    int strands, points, wantStrands, wantPoints;
  };
  // Counts clamp to 64 strands and 128 points: 65 → 64, 129 → 128, and huge values also give 64
  // and 128. Negative counts give 0.
  const Case cases[] = {{54, 126, 54, 126}, {64, 128, 64, 128}, {65, 129, 64, 128}, {1000000, 1 << 30, 64, 128},
                        {-5, -1, 0, 0}};
  for (const Case& c : cases) {
    auto s = std::make_unique<StrandSystem>();
    s->StartStrands(c.strands, c.points, kOrigin);
    EXPECT_EQ(s->strandCount, c.wantStrands) << c.strands;
    EXPECT_EQ(s->pointCount, c.wantPoints) << c.points;
    s->StrandUpdate();  // stays inside the point array
  }
}

TEST(StrandSystem, FreeRootsDriftAndPointsFollowTipFirst) {
  auto s = std::make_unique<StrandSystem>();
  s->StartStrands(2, 4, kOrigin);
  for (int k = 0; k < 2; ++k) {
    s->pulls[k].x = 1.0f;
    s->pulls[k].y = 2.0f;
    s->pulls[k].z = -3.0f;
    for (int n = 0; n < 4; ++n) {
      // Values differ per strand and per point, so a point that reads the wrong neighbour shows
      // up.
      s->Point(k, n).x = static_cast<float>(10 * n + k);
      s->Point(k, n).y = static_cast<float>(n * n);
      s->Point(k, n).z = -static_cast<float>(n);
    }
  }
  std::vector<double> oldX, oldY, oldZ;
  for (int n = 0; n < 4; ++n) {
    oldX.push_back(s->Point(1, n).x);
    oldY.push_back(s->Point(1, n).y);
    oldZ.push_back(s->Point(1, n).z);
  }
  s->StrandUpdate();
  const double t = 3 * kAngleStep;  // every cursor moved by the step 3
  // The root moves by the three root tables' x entries at cursor 3.
  const double d[3] = {14.1 * std::sin(t), 4.2 * std::cos(t), 3.2 * std::cos(t)};
  EXPECT_NEAR(s->Point(1, 0).x, oldX[0] + d[0], 1e-4);
  EXPECT_NEAR(s->Point(1, 0).y, oldY[0] + d[1], 1e-4);
  EXPECT_NEAR(s->Point(1, 0).z, oldZ[0] + d[2], 1e-4);
  // Each point uses its neighbour as it stood before the neighbour moved;
  // point 1 uses the moved root.
  const double k1 = 3312.3, div = 3312.02, k2 = 0.02;
  for (int n = 1; n < 4; ++n) {
    // Only point 1 sees the already-moved root; points 2 and 3 see old neighbours, so points are
    // updated from the tip down towards the root.
    const double nx = n == 1 ? s->Point(1, 0).x : oldX[n - 1];
    const double ny = n == 1 ? s->Point(1, 0).y : oldY[n - 1];
    const double nz = n == 1 ? s->Point(1, 0).z : oldZ[n - 1];
    EXPECT_NEAR(s->Point(1, n).x, (k1 * nx + oldX[n]) / div + k2 * 1.0, 1e-3) << n;
    EXPECT_NEAR(s->Point(1, n).y, (k1 * ny + oldY[n]) / div + k2 * 2.0, 1e-3) << n;
    EXPECT_NEAR(s->Point(1, n).z, (k1 * nz + oldZ[n]) / div + k2 * -3.0, 1e-3) << n;
  }
  // Point 4 lies past pointCount 4, so it keeps its zero.
  EXPECT_EQ(s->Point(1, 4).x, 0.0f);  // beyond the points in use
}

TEST(StrandSystem, AnchoredRootsFollowTheBasePointAndStayBounded) {
  auto s = std::make_unique<StrandSystem>();
  const float base[3] = {5.0f, -5.0f, 2.0f};
  s->StartStrands(54, 126, base);
  s->anchored = true;
  s->StrandUpdate();
  const double t = 3 * kAngleStep;
  // An anchored root is placed at basePoint plus the wave offset, instead of drifting by it.
  EXPECT_NEAR(s->Point(7, 0).x, 5.0 + 14.1 * std::sin(t), 1e-4);
  EXPECT_NEAR(s->Point(7, 0).y, -5.0 + 4.2 * std::cos(t), 1e-4);
  EXPECT_NEAR(s->Point(7, 0).z, 2.0 + 3.2 * std::cos(t), 1e-4);
  // 2000 updates with the full 54 × 126 grid, after which every point must stay finite in size.
  for (int i = 0; i < 2000; ++i) s->StrandUpdate();
  for (int k = 0; k < 54; ++k)
    for (int n = 0; n < 126; ++n) {
      const GridVertex& p = s->Point(k, n);
      ASSERT_LT(std::fabs(p.x) + std::fabs(p.y) + std::fabs(p.z), 1e5f) << k << " " << n;
    }
}

class StrandAttach : public ::testing::Test {
 protected:
  void SetUp() override {
    // Three objects of 20 vertices each; the third name differs from the first two only in case.
    AddObjects(*scene, {"CENTRE", "CENTRE", "centre"}, 20);
    for (int i = 0; i < 3; ++i)
      SetPosition(scene->objects[i].baseVertices[18], 1.0f + i, 2.0f + i, 3.0f + i);
  }
  std::unique_ptr<Scene3D> scene = std::make_unique<Scene3D>();
};

TEST_F(StrandAttach, EveryObjectWithTheNameRestartsTheSlotAndTheLastWins) {
  RandomSetState(1);
  // Two objects match "CENTRE" exactly, so the slot starts twice. Object 1 starts last, giving
  // basePoint (2, 3, 4).
  EXPECT_EQ(scene->AttachStrands("CENTRE", 18, 1, false), 2);
  const StrandSystem& s = scene->strands[1];
  EXPECT_TRUE(s.active);
  EXPECT_FALSE(s.anchored);
  EXPECT_EQ(s.strandCount, 54);
  EXPECT_EQ(s.pointCount, 126);
  EXPECT_EQ(s.basePoint[0], 2.0f);
  EXPECT_EQ(s.basePoint[2], 4.0f);
  // Two starts, each drawing fresh pulls: 2 x 54 x 3 draws.
  Lcg lcg{1};
  // Skips the first start's 54 × 3 = 162 draws.
  for (int i = 0; i < 54 * 3; ++i) lcg.Next();
  const int firstOfSecondStart = lcg.Next();
  EXPECT_NEAR(s.pulls[0].x, Pull(firstOfSecondStart), 1e-4);
  // Consumes the other 161 draws of the second start.
  for (int i = 1; i < 54 * 3; ++i) lcg.Next();
  EXPECT_EQ(RandomState(), lcg.state);
  for (int slot = 0; slot < 8; ++slot) EXPECT_EQ(scene->strands[slot].active, slot == 1) << slot;

  // "centre" matches only object 2, whose vertex 18 sets basePoint x to 3, and this start is
  // anchored.
  scene->AttachStrands("centre", 18, 1, true);
  EXPECT_TRUE(s.anchored);
  EXPECT_EQ(s.basePoint[0], 3.0f);
}

TEST_F(StrandAttach, AVertexOrSlotOutOfRangeStartsNothing) {
  struct Case {
    const char* name;
    int vertex, slot;
  };
  // Vertex 20 of 20 vertices, vertex -1, slot 8 of slots 0–7, slot -1, and a name that matches no
  // object because of case.
  const Case cases[] = {{"CENTRE", 20, 0}, {"CENTRE", -1, 0}, {"CENTRE", 18, 8},
                        {"CENTRE", 18, -1}, {"Centre", 18, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << " " << c.vertex << " " << c.slot);
    const uint32_t state = RandomState();
    EXPECT_EQ(scene->AttachStrands(c.name, c.vertex, c.slot, false), 0);
    // An unchanged random state shows that no pulls were drawn.
    EXPECT_EQ(RandomState(), state);
    for (const StrandSystem& s : scene->strands) EXPECT_FALSE(s.active);
  }
}

TEST_F(StrandAttach, SceneUpdateStepsActiveStrandsOnlyInASceneWithACamera) {
  scene->frameCount = 10;
  scene->AttachStrands("CENTRE", 18, 2, false);
  scene->SceneUpdate();  // no camera: everything stands still
  EXPECT_EQ(scene->strands[2].wave.cursor[0], 0);

  scene->cameraCount = 1;
  // A single default camera is enough to let SceneUpdate step the strands.
  scene->cameras = new SceneCamera[1];
  scene->SceneUpdate();
  // Cursors advance by the step 3 only in the active slot 2; slot 3 stays at 0.
  EXPECT_EQ(scene->strands[2].wave.cursor[0], 3);
  EXPECT_EQ(scene->strands[2].wave.cursor[2], 3);
  EXPECT_EQ(scene->strands[3].wave.cursor[0], 0);
}
