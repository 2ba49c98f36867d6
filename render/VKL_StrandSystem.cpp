#include "render/VKL_StrandSystem.h"

#include "render/VKL_Renderer.h"

#include <algorithm>

#include "engine/VKL_Random.h"

namespace {
// How a point follows its root-side neighbour: P = (K1 x neighbour + P) / D
// + K2 x pull. Free strands use weights that keep each point close to its
// neighbour. Anchored strands take a heavier neighbour weight and a smaller
// pull; their divisor keeps the weights summing below 1 so the chain stays
// bounded (a divisor as small as 0.02 would make it diverge within a
// few updates).
struct FollowWeights {
  double k1, d, k2;
};
constexpr FollowWeights kFreeWeights = {3312.3, 3312.02, 0.02};
constexpr FollowWeights kAnchoredWeights = {15000.3, 15001.32, 0.002};

// Pull vector component from one random draw: about -0.01 to 655.33.
float PullComponent() { return static_cast<float>((20 * RandomNext() - 10.0) * 0.001); }
}  // namespace

StrandSystem::StrandSystem() = default;
StrandSystem::~StrandSystem() = default;

void StrandSystem::StartStrands(int32_t newStrandCount, int32_t newPointCount, const float base[3]) {
  strandCount = std::clamp(newStrandCount, 0, kMaxStrands);
  active = true;
  pointCount = std::clamp(newPointCount, 0, kMaxPoints);

  // One step serves all tables, so the last SetStep (3) is the one in force.
  wave.Build(14.1f, 25.226f, 0, 2);
  wave.SetStep(4);
  wave.Build(4.2f, 6.256f, 1, 4);
  wave.SetStep(4);
  wave.Build(3.2f, 2.915f, 2, 4);
  wave.SetStep(3);

  for (int k = 0; k < strandCount; ++k) {
    GridVertex& pull = pulls[k];
    pull.x = PullComponent();
    pull.y = PullComponent();
    pull.z = PullComponent();
    GridVertex& root = Point(k, 0);
    root.x = root.y = root.z = 0.0f;
  }
  std::copy(base, base + 3, basePoint);
}

void StrandSystem::StrandUpdate() {
  float d[3];
  for (uint8_t t = 0; t < 3; ++t) {
    float unused;
    wave.Advance(t);
    wave.Sample(t, &d[t], &unused);
  }
  for (int k = 0; k < strandCount; ++k) {
    GridVertex& root = Point(k, 0);
    if (anchored) {
      root.x = basePoint[0] + d[0];
      root.y = basePoint[1] + d[1];
      root.z = basePoint[2] + d[2];
    } else {
      root.x += d[0];
      root.y += d[1];
      root.z += d[2];
    }
  }

  const FollowWeights& w = anchored ? kAnchoredWeights : kFreeWeights;
  for (int k = 0; k < strandCount; ++k) {
    const GridVertex& pull = pulls[k];
    for (int n = pointCount - 1; n >= 1; --n) {
      GridVertex& p = Point(k, n);
      const GridVertex& q = Point(k, n - 1);
      p.x = static_cast<float>((w.k1 * q.x + p.x) / w.d + w.k2 * pull.x);
      p.y = static_cast<float>((w.k1 * q.y + p.y) / w.d + w.k2 * pull.y);
      p.z = static_cast<float>((w.k1 * q.z + p.z) / w.d + w.k2 * pull.z);
    }
  }
}

void StrandSystem::DrawStrands() const {
  if (!active || anchored) return;
  gfx.PushMatrix();
  gfx.LoadIdentity();
  gfx.Translatef(basePoint[0], basePoint[1], basePoint[2]);
  gfx.Enable(GL_TEXTURE_GEN_S);
  gfx.Enable(GL_TEXTURE_GEN_T);
  gfx.Enable(GL_BLEND);
  gfx.BlendFunc(GL_ONE, GL_ONE);
  gfx.LineWidth(3.0f);
  gfx.Disable(GL_LIGHTING);
  for (int k = 0; k < strandCount; ++k) {
    gfx.Begin(GL_LINE_STRIP);
    for (int n = 0; n < pointCount; ++n) {
      const GridVertex& p = Point(k, n);
      gfx.Color4f(0.3f, 0.5f, 0.7f, 0.5f);
      gfx.Vertex3f(p.x, p.y, p.z);
    }
    gfx.End();
  }
  gfx.PopMatrix();
  // Sphere mapping ends with the strands, so the flash overlays drawn after
  // the scene keep their own texture coordinates.
  gfx.Disable(GL_TEXTURE_GEN_S);
  gfx.Disable(GL_TEXTURE_GEN_T);
}
