// Writes a few sound V3D scenes as the fuzzer's starting corpus.
#include <cstdio>
#include <string>

#include "tools/authoring/JpegEncoder.h"
#include "tools/authoring/V3DWriter.h"

namespace {
V3DObject Quad(const std::string& name, bool tracks) {
  V3DObject o;
  o.name = name;
  o.vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  o.faces = {{0, 1, 2, 0}, {0, 2, 3, 1}};
  o.texVertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  o.faceTexIndices = {{0, 1, 2}, {0, 2, 3}};
  if (tracks) {
    o.positionTrack = std::vector<V3DPoint>{{0, 0, 0}, {1, 1, 1}};
    o.rotationTrack = std::vector<V3DRotation>{{0, 0, 1, 0.1f}};
    o.scaleTrack = std::vector<V3DPoint>{{1, 1, 1}};
    o.morphTrack = std::vector<std::vector<V3DPoint>>(4, o.vertices);
  }
  return o;
}

V3DScene Scene(bool withPicture) {
  V3DScene s;
  s.frameCount = 3;
  s.objects = {Quad("Quad01", false), Quad("Quad02", true)};
  V3DMaterial plain;
  plain.texture.name = "a.jpg";
  V3DMaterial multi;
  multi.multi = 1;
  multi.subMaterials.resize(2);
  if (withPicture) {
    const unsigned char pixels[4 * 4 * 3] = {200, 10, 10, 10, 200, 10};
    multi.subMaterials[1].texture.jpeg = EncodeJpeg(pixels, 4, 4, 3, 50);
  }
  s.materials = {plain, multi};
  s.objects[1].materialIndex = 1;
  V3DCamera c;
  c.name = "Camera01";
  c.fovTrack = std::vector<float>(4, 0.8f);
  c.positionTrack = std::vector<V3DPoint>(2);
  c.rotationTrack = std::vector<V3DRotation>(2);
  c.targetTrack = std::vector<V3DPoint>(2);
  s.cameras = {c};
  V3DLight l;
  l.hasTarget = true;
  l.positionTrack = std::vector<V3DPoint>(3);
  l.targetTrack = std::vector<V3DPoint>(2);
  s.lights = {l, V3DLight{}};
  s.paths = {V3DPath{"Path01", {}, {{0, 0, 0}, {1, 2, 3}, {4, 5, 6}}}};
  return s;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: MakeSeeds DIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  std::string error;
  bool ok = SaveV3D(Scene(false), dir + "/plain.v3d", &error) && SaveV3D(Scene(true), dir + "/picture.v3d", &error);
  if (!ok) std::fprintf(stderr, "MakeSeeds: %s\n", error.c_str());
  return ok ? 0 : 1;
}
