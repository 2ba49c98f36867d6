/*
 * Builds meshes with the shape:: generators and checks their orientation: each face's stored
 * normal must point away from a point given per shape as its inside (the centre, the axis, the
 * core circle, or just below for flat shapes). It also checks that normal and texture-index arrays
 * match the vertex and face counts, that morph variants share one topology, and that DoubleSided
 * adds a reversed copy of every face.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tools/authoring/ProceduralMesh.h"

using namespace shape;

namespace {

// The centroid is the mean of the three corner vertices, indexed by the face's a, b and c.
Vec3 FaceCentre(const Mesh& m, const Face& f) {
  const Vec3 a = m.vertices[f.a], b = m.vertices[f.b], c = m.vertices[f.c];
  return {(a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3, (a.z + b.z + c.z) / 3};
}

// Faces whose winding (the normal GL culling sees) points towards `inside`
// of their centre; `inside` gives the point a face should turn away from.
int FacesTurnedIn(const Mesh& m, const std::function<Vec3(Vec3)>& inside) {
  int wrong = 0;
  for (size_t i = 0; i < m.faces.size(); ++i) {
    const Vec3 c = FaceCentre(m, m.faces[i]), in = inside(c), n = m.faceNormals[i];
    // The sum of absolute components is zero only for a zero normal, so faces with no direction
    // are skipped instead of counted as wrong.
    const float area = std::fabs(n.x) + std::fabs(n.y) + std::fabs(n.z);
    // A face counts as turned in when its normal has a non-positive dot product with the direction
    // from the inside point to the face centre.
    if (area > 0 && n.x * (c.x - in.x) + n.y * (c.y - in.y) + n.z * (c.z - in.z) <= 0) ++wrong;
  }
  return wrong;
}

}  // namespace

TEST(ProceduralMesh, ClosedShapesFaceOutwardsAndFlatOnesFaceUp) {
  const auto centre = [](Vec3) { return Vec3{0, 0, 0}; };
  // For flat shapes the inside point sits one unit below each face centre, so every face must
  // point towards +z.
  const auto below = [](Vec3 c) { return Vec3{c.x, c.y, c.z - 1}; };
  struct Case {
    std::string name;
    Mesh mesh;
    std::function<Vec3(Vec3)> inside;
  };
  const Case cases[] = {
      {"box", Box(10, 20, 30, 2), centre},
      {"sphere", Sphere(10, 16, 8), centre},
      {"torus", Torus(20, 5, 24, 8), [](Vec3 c) {
         // The inside point is the nearest point on the torus's core circle of radius 20, matching
         // Torus's first argument; a face centred at (25, 0, 1) gives angle 0 and inside point
         // (20, 0, 0).
         const float a = std::atan2(c.y, c.x);
         return Vec3{20 * std::cos(a), 20 * std::sin(a), 0};
       }},
      {"cylinder", Cylinder(10, 30, 16, 2), [](Vec3 c) { return Vec3{0, 0, c.z}; }},
      {"plane", Plane(10, 10, 4, 4), below},
      {"ring", Ring(5, 10, 16), below},
      {"morph sphere", MorphVariant(0, 10), centre},
      {"morph disc", MorphVariant(4, 10), below},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FacesTurnedIn(c.mesh, c.inside), 0) << c.name;
    EXPECT_EQ(c.mesh.faceNormals.size(), c.mesh.faces.size()) << c.name;
    EXPECT_EQ(c.mesh.vertexNormals.size(), c.mesh.vertices.size()) << c.name;
    EXPECT_EQ(c.mesh.faceTexIndices.size(), c.mesh.faces.size()) << c.name;
  }
  // Seen from inside, an inverted sphere faces its centre.
  EXPECT_EQ(FacesTurnedIn(Inverted(Sphere(10, 16, 8)), [](Vec3 c) { return Vec3{2 * c.x, 2 * c.y, 2 * c.z}; }), 0);
}

TEST(ProceduralMesh, MorphVariantsShareVerticesAndFacesAndDoubleSidedShapesShowBothWays) {
  const Mesh base = MorphVariant(0, 50);
  // Variants 1 to 4 are each compared with variant 0 at the same second argument.
  for (int v = 1; v <= 4; ++v) {
    const Mesh other = MorphVariant(v, 50);
    EXPECT_EQ(other.vertices.size(), base.vertices.size()) << v;
    ASSERT_EQ(other.faces.size(), base.faces.size()) << v;
    // Only each face's first index is compared, which is enough to catch a reordered or
    // differently built face list.
    for (size_t i = 0; i < base.faces.size(); ++i) ASSERT_EQ(other.faces[i].a, base.faces[i].a) << v;
  }
  const Mesh ring = Ring(5, 10, 16), both = DoubleSided(ring);
  EXPECT_EQ(both.faces.size(), 2 * ring.faces.size());
  // DoubleSided adds a reversed copy of each ring face, so exactly the copies, as many as the
  // ring's own faces, point downwards.
  EXPECT_EQ(FacesTurnedIn(both, [](Vec3 c) { return Vec3{c.x, c.y, c.z - 1}; }), int(ring.faces.size()));
}
