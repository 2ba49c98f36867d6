#pragma once
// The sample show's scenes as the show maker builds them, before they are
// written as V3D files. Points are in the files' Z-up axes; times are
// animation frames. Tracks are sampled once per frame.
#include <functional>
#include <string>
#include <vector>

#include "tools/authoring/ProceduralMesh.h"
#include "tools/authoring/ProceduralTextures.h"

namespace showscene {

using shape::Vec3;
using texgen::Colour;

struct Texture {
  std::string name;  // the texture's file name, as an exporter would store it
  texgen::RgbImage image;
};

// One texture: a plain material; two or more: one sub-material per texture.
struct Material {
  Colour ambient{0.2f, 0.2f, 0.2f}, diffuse{0.8f, 0.8f, 0.8f}, specular{0.9f, 0.9f, 0.9f};
  float shininess = 0.25f;
  float transparency = 0.0f;
  std::vector<Texture> textures;
};

struct RotationKey {
  Vec3 axis;
  float radians;  // turned per update: the engine adds the keys up
};

struct Object {
  std::string name;
  shape::Mesh mesh;  // world positions
  Vec3 pivot;
  int material = 0;
  std::vector<Vec3> positions;  // pivot per frame
  std::vector<RotationKey> rotations;
  std::vector<Vec3> scales;
  std::vector<std::vector<Vec3>> morphFrames;  // whole shape per frame, world positions
};

struct Camera {
  std::string name;
  Vec3 position, target;
  std::vector<float> fovRadians;  // empty, or frameCount + 1 values
  std::vector<Vec3> positions, targets;
};

struct Light {
  Vec3 position;
  bool hasTarget = false;
  Vec3 target;
  Colour colour{1, 1, 1};
  float specular = 0.5f;
  std::vector<Vec3> positions, targets;
};

struct Path {
  std::string name;
  Vec3 pivot;
  std::vector<Vec3> points;
};

struct Scene {
  std::string fileName;  // as the show loads it, e.g. "test01.v3d"
  int frameCount = 0;
  std::vector<Object> objects;
  std::vector<Material> materials;
  std::vector<Camera> cameras;
  std::vector<Light> lights;
  std::vector<Path> paths;
};

// Loop time of frame f: the scene plays frames 1 to frameCount - 2 and wraps,
// so t runs 0 to 1 over that range and frame frameCount - 1 equals frame 1.
float LoopTime(int frame, int frameCount);

// frameCount + 1 samples of a function of loop time.
std::vector<Vec3> Track(int frameCount, const std::function<Vec3(float t)>& f);
// A circle around centre in the horizontal plane, `turns` times per loop.
std::vector<Vec3> Orbit(int frameCount, Vec3 centre, float radius, float height, float turns,
                        float phase);
// A steady spin of `degrees` per update about axis.
std::vector<RotationKey> Spin(int frameCount, Vec3 axis, float degrees);
// A breathing scale: 1 + amount * sin, `cycles` times per loop.
std::vector<Vec3> Breathe(int frameCount, float amount, float cycles);

}  // namespace showscene
