#pragma once
// Procedural meshes for the sample show, in the scene files' Z-up system:
// boxes, spheres, tori, planes and grids, rings, and surfaces of one (u, v)
// grid so that differently shaped variants share vertex count and faces
// (what a morph between two objects needs).
#include <cstdint>
#include <functional>
#include <vector>

namespace shape {

struct Vec3 {
  float x = 0, y = 0, z = 0;
};

struct Face {
  uint16_t a, b, c;
  uint16_t subMaterial;
};

struct Mesh {
  std::vector<Vec3> vertices;
  std::vector<Face> faces;
  std::vector<Vec3> texVertices;          // u, v, w
  std::vector<Face> faceTexIndices;   // texture-vertex index per corner (subMaterial unused)
  std::vector<Vec3> faceNormals;
  std::vector<Vec3> vertexNormals;
};

// A surface over a (columns + 1) x (rows + 1) vertex grid: f(u, v) with u, v
// in [0, 1]. Texture coordinates are (u * uRepeat, v * vRepeat).
using SurfaceFunction = std::function<Vec3(float u, float v)>;
Mesh GridSurface(int columns, int rows, const SurfaceFunction& f, float uRepeat = 1,
                 float vRepeat = 1);

Mesh Plane(float width, float depth, int columns, int rows, float uvRepeat = 1);
Mesh Box(float sizeX, float sizeY, float sizeZ, int segments = 1);
Mesh Sphere(float radius, int segments, int rings);
Mesh Torus(float majorRadius, float minorRadius, int segments, int sides);
// Flat shapes (planes, rings) face +Z.
Mesh Ring(float innerRadius, float outerRadius, int segments);
Mesh Cylinder(float radius, float height, int segments, int rows);

// Shapes of the same 32 x 16 grid (and so the same vertex count): the morph
// family of the show. Variant 0 is a sphere; 1 to 4 are further shapes.
Mesh MorphVariant(int variant, float size);

// Moves every vertex, then recomputes the normals.
Mesh Transformed(Mesh mesh, const std::function<Vec3(Vec3)>& f);
Mesh Translated(Mesh mesh, Vec3 offset);
// Faces turned inside out (winding and normals reversed), for shapes seen
// from within.
Mesh Inverted(Mesh mesh);
// Both sides of a thin shape (rings, discs): the faces plus their inversion.
Mesh DoubleSided(const Mesh& mesh);
// Appends b's vertices and faces to a (face sub-material ids kept).
Mesh Merged(Mesh a, const Mesh& b);
// Sets every face's sub-material id to the given one.
Mesh WithSubMaterial(Mesh mesh, uint16_t subMaterial);
// Face sub-material ids alternate between 0 and 1 in stripes of faces.
Mesh StripedSubMaterials(Mesh mesh, int stripe);

void ComputeNormals(Mesh& mesh);
Vec3 Centre(const Mesh& mesh);

}  // namespace shape
