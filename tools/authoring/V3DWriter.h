#pragma once
// Writes V3D scene files. The description holds the values exactly as the
// file stores them: points in the exporter's Z-up axes, angles in radians,
// textures as complete JPEG files. Names and counts are written as given,
// so tests can also build files that break the format's rules.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using V3DPoint = std::array<float, 3>;
using V3DRotation = std::array<float, 4>;  // axis x, y, z, angle in radians

struct V3DTexture {
  std::string name;           // file name, at most 27 bytes
  std::vector<uint8_t> jpeg;  // a complete JPEG file, may be empty
};

struct V3DObject {
  std::string name;  // at most 11 bytes
  V3DPoint pivot{};
  std::vector<V3DPoint> vertices;
  std::vector<std::array<uint16_t, 4>> faces;  // vertex 0, 1, 2, sub-material id
  std::vector<V3DPoint> texVertices;           // u, v, w
  std::vector<std::array<uint16_t, 3>> faceTexIndices;
  std::vector<V3DPoint> faceNormals;    // one per face; missing ones are written as (0, 0, 1)
  std::vector<V3DPoint> vertexNormals;  // one per vertex; likewise
  uint16_t materialIndex = 0;
  std::optional<std::vector<V3DPoint>> positionTrack;
  std::optional<std::vector<V3DRotation>> rotationTrack;
  std::optional<std::vector<V3DPoint>> scaleTrack;
  // frameCount + 1 blocks of one point per vertex, as stored.
  std::optional<std::vector<std::vector<V3DPoint>>> morphTrack;
};

struct V3DSubMaterial {
  V3DPoint ambient{}, diffuse{}, specular{};
  float shininess = 0.0f;  // held x 100
  float selfIllum = 0.0f;
  V3DTexture texture;
};

struct V3DMaterial {
  uint32_t multi = 0;  // 1 = sub-materials follow
  V3DPoint ambient{}, diffuse{}, specular{};
  float ignored = 0.0f;
  float shininess = 0.0f;     // held x 80
  float transparency = 0.0f;  // opacity = 1 - transparency
  float wireWidth = 1.0f;
  float selfIllum = 0.0f;                  // written only when multi is not 1
  std::optional<uint16_t> subMaterialCount;  // default: the number of sub-materials
  V3DTexture texture;                      // when multi is not 1
  std::vector<V3DSubMaterial> subMaterials;  // when multi is 1
};

struct V3DCamera {
  std::string name;  // at most 23 bytes; the first camera's starts with "Camera"
  V3DPoint position{};
  V3DPoint rotations{};  // turn Y, tilt X, roll Z
  V3DPoint target{};
  std::optional<std::vector<float>> fovTrack;  // frameCount + 1 values, radians
  // Position keys with their rotation keys (written together).
  std::optional<std::vector<V3DPoint>> positionTrack;
  std::vector<V3DRotation> rotationTrack;
  std::optional<std::vector<V3DPoint>> targetTrack;
};

struct V3DLight {
  bool hasTarget = false;
  V3DPoint position{};
  V3DPoint target{};
  V3DPoint colour{};
  float specular = 1.0f;
  std::optional<std::vector<V3DPoint>> positionTrack;
  std::optional<std::vector<V3DPoint>> targetTrack;  // only with a target
};

struct V3DPath {
  std::string name;  // at most 19 bytes
  V3DPoint pivot{};
  std::vector<V3DPoint> points;
};

struct V3DScene {
  uint16_t frameCount = 0;
  std::vector<V3DObject> objects;
  std::vector<V3DMaterial> materials;
  std::vector<V3DCamera> cameras;
  std::vector<V3DLight> lights;
  std::vector<V3DPath> paths;
};

// The file's bytes.
std::vector<uint8_t> EncodeV3D(const V3DScene& scene);

// What keeps the description from loading as written (a name too long, an
// index out of range, a missing camera text, ...); empty when it is sound.
std::string V3DProblem(const V3DScene& scene);

// Checks the description and writes it to path as a whole
// (WriteOutputFile), so a failed save leaves an earlier file as it was. On
// failure, returns false with the reason in *error.
bool SaveV3D(const V3DScene& scene, const std::string& path, std::string* error);
