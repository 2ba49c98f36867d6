/*
 * Builds meshes from parametric surfaces. GridSurface samples a function of (u, v) over a grid,
 * makes two triangles per cell and reuses the faces as texture faces, because positions and
 * texture vertices are pushed in the same order. The shape functions only supply the surface. The
 * combinators take meshes by value and return altered copies. ComputeNormals fills the face
 * normals and area-weighted vertex normals; it reruns wherever winding or positions change, except
 * in Translated, since a shift leaves normals as they are. Indices are uint16_t, so a mesh, merged
 * ones included, must stay within 65536 vertices.
 */
#include "tools/authoring/ProceduralMesh.h"

#include <cmath>
#include <utility>

namespace shape {

namespace {

constexpr float kPi = 3.14159265358979f;

Vec3 Sub(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 Add(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 Cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// Unit length; a zero vector (a degenerate face, such as those at a
// sphere's poles) gives `fallback`.
Vec3 Normalized(Vec3 v, Vec3 fallback) {
  const float l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  // All of a pole's vertices coincide, so faces there have a zero cross product.
  if (l < 1e-12f) return fallback;
  return {v.x / l, v.y / l, v.z / l};
}

// sin and cos of the polar angle v * pi, exact at the poles so that a pole's
// vertices coincide and its faces are cleanly degenerate.
float PolarSin(float v) { return v <= 0 || v >= 1 ? 0.0f : std::sin(v * kPi); }
float PolarCos(float v) { return v <= 0 ? 1.0f : v >= 1 ? -1.0f : std::cos(v * kPi); }

}  // namespace

void ComputeNormals(Mesh& mesh) {
  mesh.faceNormals.assign(mesh.faces.size(), {});
  std::vector<Vec3> sums(mesh.vertices.size());
  for (size_t i = 0; i < mesh.faces.size(); ++i) {
    const Face& f = mesh.faces[i];
    const Vec3 n = Cross(Sub(mesh.vertices[f.b], mesh.vertices[f.a]),
                         Sub(mesh.vertices[f.c], mesh.vertices[f.a]));
    // Degenerate faces get a zero normal and add nothing to the vertex sums. n is added before
    // normalising, and its length is twice the face's area, so larger faces weigh more.
    mesh.faceNormals[i] = Normalized(n, {0, 0, 0});
    for (uint16_t v : {f.a, f.b, f.c}) sums[v] = Add(sums[v], n);
  }
  mesh.vertexNormals.resize(mesh.vertices.size());
  // A vertex that is unused, or used only by degenerate faces, gets +Z.
  for (size_t i = 0; i < sums.size(); ++i) mesh.vertexNormals[i] = Normalized(sums[i], {0, 0, 1});
}

Mesh GridSurface(int columns, int rows, const SurfaceFunction& f, float uRepeat,
                 float vRepeat) {
  Mesh m;
  // Each row has columns + 1 vertices, because the last column repeats the first position so that
  // u can reach 1 in the texture. A 2 x 1 grid has 6 vertices and 4 faces.
  const int stride = columns + 1;
  for (int r = 0; r <= rows; ++r) {
    for (int c = 0; c <= columns; ++c) {
      const float u = float(c) / columns, v = float(r) / rows;
      m.vertices.push_back(f(u, v));
      m.texVertices.push_back({u * uRepeat, v * vRepeat, 0});
    }
  }
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      // i1 is right of i0, and i2 is one row above it. Both triangles wind i0, i1, i3, i2 around
      // the cell, so the faces point along du x dv of the surface function.
      const uint16_t i0 = uint16_t(r * stride + c), i1 = uint16_t(i0 + 1);
      const uint16_t i2 = uint16_t(i0 + stride), i3 = uint16_t(i2 + 1);
      m.faces.push_back({i0, i1, i3, 0});
      m.faces.push_back({i0, i3, i2, 0});
    }
  }
  // Valid only because positions and texture vertices were pushed in the same order.
  m.faceTexIndices = m.faces;
  ComputeNormals(m);
  return m;
}

Mesh Plane(float width, float depth, int columns, int rows, float uvRepeat) {
  return GridSurface(columns, rows, [=](float u, float v) {
    return Vec3{(u - 0.5f) * width, (v - 0.5f) * depth, 0};
  }, uvRepeat, uvRepeat);
}

Mesh Box(float sizeX, float sizeY, float sizeZ, int segments) {
  // Six grids, one per side, each facing outwards.
  const float hx = sizeX / 2, hy = sizeY / 2, hz = sizeZ / 2;
  // Each side orders u and v so that du x dv points outward. For the +Z side, u runs along X and v
  // along Y, and X x Y gives +Z.
  const SurfaceFunction sides[6] = {
      [=](float u, float v) { return Vec3{-hx + u * sizeX, -hy + v * sizeY, hz}; },
      [=](float u, float v) { return Vec3{-hx + v * sizeX, -hy + u * sizeY, -hz}; },
      [=](float u, float v) { return Vec3{hx, -hy + u * sizeY, -hz + v * sizeZ}; },
      [=](float u, float v) { return Vec3{-hx, -hy + v * sizeY, -hz + u * sizeZ}; },
      [=](float u, float v) { return Vec3{-hx + v * sizeX, hy, -hz + u * sizeZ}; },
      [=](float u, float v) { return Vec3{-hx + u * sizeX, -hy, -hz + v * sizeZ}; },
  };
  Mesh box;
  // Even sides (+Z, +X, +Y) get sub-material 0 and odd sides (-Z, -X, -Y) get 1. Each side keeps
  // its own vertices, so the edges stay sharp.
  for (int s = 0; s < 6; ++s) box = Merged(box, WithSubMaterial(GridSurface(segments, segments, sides[s]), uint16_t(s % 2)));
  return box;
}

Mesh Sphere(float radius, int segments, int rings) {
  return GridSurface(segments, rings, [=](float u, float v) {
    const float theta = u * 2 * kPi;
    // v = 0 is the pole at z = -radius and v = 1 the pole at +radius; theta wraps once, so the
    // seam column duplicates the first.
    return Vec3{radius * PolarSin(v) * std::cos(theta), radius * PolarSin(v) * std::sin(theta),
                -radius * PolarCos(v)};
  });
}

Mesh Torus(float majorRadius, float minorRadius, int segments, int sides) {
  // Texture coordinates repeat 4 times around the major circle and once around the tube.
  return GridSurface(segments, sides, [=](float u, float v) {
    const float a = u * 2 * kPi, b = v * 2 * kPi;
    const float r = majorRadius + minorRadius * std::cos(b);
    return Vec3{r * std::cos(a), r * std::sin(a), minorRadius * std::sin(b)};
  }, 4, 1);
}

Mesh Ring(float innerRadius, float outerRadius, int segments) {
  return GridSurface(segments, 1, [=](float u, float v) {
    // Outer edge first, so the faces wind anticlockwise seen from +Z.
    const float a = u * 2 * kPi, r = outerRadius - v * (outerRadius - innerRadius);
    return Vec3{r * std::cos(a), r * std::sin(a), 0};
  }, 4, 1);
}

Mesh Cylinder(float radius, float height, int segments, int rows) {
  return GridSurface(segments, rows, [=](float u, float v) {
    const float a = u * 2 * kPi;
    return Vec3{radius * std::cos(a), radius * std::sin(a), (v - 0.5f) * height};
  }, 2, 1);
}

// Every variant uses the same 32 x 16 grid, giving 561 vertices and 1024 faces in the same order,
// so the vertices of any two variants correspond one to one.
Mesh MorphVariant(int variant, float size) {
  return GridSurface(32, 16, [=](float u, float v) {
    const float theta = u * 2 * kPi, phi = v * kPi;
    const float sx = PolarSin(v) * std::cos(theta), sy = PolarSin(v) * std::sin(theta);
    const float sz = -PolarCos(v);
    switch (variant) {
      case 1: {  // spiky star ball
        // spikes ranges from 1 to 1.45 times the radius.
        const float spikes = 1.0f + 0.45f * std::pow(std::fabs(std::sin(5 * theta) * std::sin(4 * phi)), 3.0f);
        return Vec3{size * spikes * sx, size * spikes * sy, size * spikes * sz};
      }
      case 2: {  // torus
        const float b = v * 2 * kPi, r = size * (0.8f + 0.35f * std::cos(b));
        return Vec3{r * std::cos(theta), r * std::sin(theta), size * 0.35f * std::sin(b)};
      }
      case 3: {  // twisted column
        const float z = (v - 0.5f) * size * 2.6f, twist = theta + v * 2 * kPi;
        const float r = size * (0.35f + 0.15f * std::sin(v * 6 * kPi));
        return Vec3{r * std::cos(twist), r * std::sin(twist), z};
      }
      case 4: {  // flat flower disc
        const float r = size * (1 - v) * (1.1f + 0.35f * std::cos(6 * theta));  // rim first: faces +Z
        return Vec3{r * std::cos(theta), r * std::sin(theta), size * 0.15f * std::sin(8 * v)};
      }
      default:
        return Vec3{size * sx, size * sy, size * sz};
    }
  }, 2, 1);
}

Mesh Transformed(Mesh mesh, const std::function<Vec3(Vec3)>& f) {
  for (Vec3& v : mesh.vertices) v = f(v);
  ComputeNormals(mesh);
  return mesh;
}

Mesh Translated(Mesh mesh, Vec3 offset) {
  for (Vec3& v : mesh.vertices) v = Add(v, offset);
  // Normals are kept, because a shift does not change them.
  return mesh;
}

Mesh Inverted(Mesh mesh) {
  // Swapping b and c reverses the winding and so flips every normal; the texture faces are swapped
  // as well so they stay paired with their faces.
  for (Face& f : mesh.faces) std::swap(f.b, f.c);
  for (Face& f : mesh.faceTexIndices) std::swap(f.b, f.c);
  ComputeNormals(mesh);
  return mesh;
}

// The copy has its own vertices, so each side keeps its own normals.
Mesh DoubleSided(const Mesh& mesh) { return Merged(mesh, Inverted(mesh)); }

Mesh Merged(Mesh a, const Mesh& b) {
  // b's indices are offset by a's counts: if a has 6 vertices, b's vertex 0 becomes 6. Texture
  // faces carry sub-material 0.
  const uint16_t base = uint16_t(a.vertices.size()), texBase = uint16_t(a.texVertices.size());
  a.vertices.insert(a.vertices.end(), b.vertices.begin(), b.vertices.end());
  a.texVertices.insert(a.texVertices.end(), b.texVertices.begin(), b.texVertices.end());
  a.vertexNormals.insert(a.vertexNormals.end(), b.vertexNormals.begin(), b.vertexNormals.end());
  a.faceNormals.insert(a.faceNormals.end(), b.faceNormals.begin(), b.faceNormals.end());
  for (const Face& f : b.faces)
    a.faces.push_back({uint16_t(f.a + base), uint16_t(f.b + base), uint16_t(f.c + base), f.subMaterial});
  for (const Face& f : b.faceTexIndices)
    a.faceTexIndices.push_back({uint16_t(f.a + texBase), uint16_t(f.b + texBase), uint16_t(f.c + texBase), 0});
  return a;
}

Mesh WithSubMaterial(Mesh mesh, uint16_t subMaterial) {
  for (Face& f : mesh.faces) f.subMaterial = subMaterial;
  return mesh;
}

Mesh StripedSubMaterials(Mesh mesh, int stripe) {
  // Groups of stripe faces alternate between 0 and 1. With stripe 2, faces 0 and 1 get 0, and
  // faces 2 and 3 get 1. stripe must be positive.
  for (size_t i = 0; i < mesh.faces.size(); ++i) mesh.faces[i].subMaterial = uint16_t((i / stripe) % 2);
  return mesh;
}

Vec3 Centre(const Mesh& mesh) {
  // Returns the centre of the bounding box rather than the vertex average; an empty mesh gives the
  // origin.
  Vec3 lo = mesh.vertices.empty() ? Vec3{} : mesh.vertices[0], hi = lo;
  for (const Vec3& v : mesh.vertices) {
    lo = {std::fmin(lo.x, v.x), std::fmin(lo.y, v.y), std::fmin(lo.z, v.z)};
    hi = {std::fmax(hi.x, v.x), std::fmax(hi.y, v.y), std::fmax(hi.z, v.z)};
  }
  return {(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, (lo.z + hi.z) / 2};
}

}  // namespace shape
