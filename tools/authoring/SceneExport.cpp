/*
 * Converts a showscene::Scene into the V3D writer's V3DScene, field by field. ExportScene walks
 * the scene's objects, materials, cameras, lights and paths in order and hands each one to a
 * converter in the anonymous namespace. Points, colours and keys are copied unchanged through P,
 * except morph frames, which Held moves into the engine's axes. An empty key list becomes an
 * absent track through OptionalTrack, and every texture picture is encoded to JPEG at quality 85
 * as it is copied.
 */
#include "tools/authoring/SceneExport.h"

#include "tools/authoring/JpegEncoder.h"

namespace {

using showscene::Vec3;

constexpr int kJpegQuality = 85;

V3DPoint P(Vec3 v) { return {v.x, v.y, v.z}; }
// Colours use the same point type, with r, g and b stored as x, y and z.
V3DPoint P(texgen::Colour c) { return {c.r, c.g, c.b}; }
// File axes (X, Y, Z) as the engine holds them: (X, Z, -Y).
V3DPoint Held(Vec3 v) { return {v.x, v.z, -v.y}; }

std::vector<V3DPoint> Points(const std::vector<Vec3>& in) {
  std::vector<V3DPoint> out;
  for (const Vec3& v : in) out.push_back(P(v));
  return out;
}

// No keys means no track at all, so the writer omits it rather than storing a track of zero keys.
std::optional<std::vector<V3DPoint>> OptionalTrack(const std::vector<Vec3>& keys) {
  if (keys.empty()) return std::nullopt;
  return Points(keys);
}

V3DTexture Texture(const showscene::Texture& t) {
  // The pixels are taken as packed 3-channel RGB, width times height times 3 bytes.
  return {t.name, EncodeJpeg(t.image.pixels.data(), t.image.width, t.image.height, 3, kJpegQuality)};
}

V3DObject Object(const showscene::Object& o) {
  V3DObject v;
  v.name = o.name;
  v.pivot = P(o.pivot);
  v.vertices = Points(o.mesh.vertices);
  for (const shape::Face& f : o.mesh.faces) v.faces.push_back({f.a, f.b, f.c, f.subMaterial});
  v.texVertices = Points(o.mesh.texVertices);
  for (const shape::Face& f : o.mesh.faceTexIndices) v.faceTexIndices.push_back({f.a, f.b, f.c});
  v.faceNormals = Points(o.mesh.faceNormals);
  v.vertexNormals = Points(o.mesh.vertexNormals);
  // Narrowed to 16 bits, so a material index above 65535 wraps.
  v.materialIndex = uint16_t(o.material);
  v.positionTrack = OptionalTrack(o.positions);
  v.scaleTrack = OptionalTrack(o.scales);
  if (!o.rotations.empty()) {
    std::vector<V3DRotation> keys;
    for (const showscene::RotationKey& k : o.rotations) keys.push_back({k.axis.x, k.axis.y, k.axis.z, k.radians});
    v.rotationTrack = keys;
  }
  if (!o.morphFrames.empty()) {
    std::vector<std::vector<V3DPoint>> frames;
    for (const std::vector<Vec3>& frame : o.morphFrames) {
      std::vector<V3DPoint> block;
      // Held, not P: the file point (1, 2, 3) is stored as (1, 3, -2), because the reader uses
      // morph frames without converting them.
      for (const Vec3& p : frame) block.push_back(Held(p));
      frames.push_back(block);
    }
    v.morphTrack = frames;
  }
  return v;
}

V3DMaterial Material(const showscene::Material& m) {
  V3DMaterial v;
  v.ambient = P(m.ambient);
  v.diffuse = P(m.diffuse);
  v.specular = P(m.specular);
  v.shininess = m.shininess;
  v.transparency = m.transparency;
  // Exactly one texture gives a plain material. Any other count gives a multi-material with one
  // sub-material per texture, each copying the parent's colours and shininess with transparency 0.
  // With no textures at all, it has no sub-materials.
  if (m.textures.size() == 1) {
    v.texture = Texture(m.textures[0]);
    return v;
  }
  v.multi = 1;
  for (const showscene::Texture& t : m.textures)
    v.subMaterials.push_back({P(m.ambient), P(m.diffuse), P(m.specular), m.shininess, 0.0f, Texture(t)});
  return v;
}

V3DCamera Camera(const showscene::Camera& c) {
  V3DCamera v;
  v.name = c.name;
  v.position = P(c.position);
  v.target = P(c.target);
  if (!c.fovRadians.empty()) v.fovTrack = c.fovRadians;
  v.positionTrack = OptionalTrack(c.positions);
  // One rotation key per position key, each a zero angle about (0, 0, 1), so the rotation track is
  // as long as the position track.
  if (!c.positions.empty()) v.rotationTrack.assign(c.positions.size(), V3DRotation{0, 0, 1, 0});
  v.targetTrack = OptionalTrack(c.targets);
  return v;
}

V3DLight Light(const showscene::Light& l) {
  V3DLight v;
  v.hasTarget = l.hasTarget;
  v.position = P(l.position);
  v.target = P(l.target);
  v.colour = P(l.colour);
  v.specular = l.specular;
  v.positionTrack = OptionalTrack(l.positions);
  // A light without a target gets no target track, even if target keys were given.
  if (l.hasTarget) v.targetTrack = OptionalTrack(l.targets);
  return v;
}

}  // namespace

V3DScene ExportScene(const showscene::Scene& scene) {
  V3DScene v;
  // The frame count is narrowed to 16 bits.
  v.frameCount = uint16_t(scene.frameCount);
  for (const showscene::Object& o : scene.objects) v.objects.push_back(Object(o));
  for (const showscene::Material& m : scene.materials) v.materials.push_back(Material(m));
  for (const showscene::Camera& c : scene.cameras) v.cameras.push_back(Camera(c));
  for (const showscene::Light& l : scene.lights) v.lights.push_back(Light(l));
  for (const showscene::Path& p : scene.paths) v.paths.push_back({p.name, P(p.pivot), Points(p.points)});
  return v;
}
