/*
 * Turns a V3DScene into V3D file bytes and checks a scene against the rules its reader needs.
 * Encode writes a fixed header of counts, then every object, material, camera, light and path in
 * that order, each through its own writer below. V3DProblem runs one checker per record kind,
 * returns the first failure named by kind and index, then encodes the scene to find where the
 * camera text first appears. SaveV3D writes only a scene V3DProblem accepts.
 */
#include "tools/authoring/V3DWriter.h"

#include <algorithm>

#include "tools/authoring/BinaryWriter.h"

namespace {
void Name(BinaryWriter& w, const std::string& name) {
  w.U16(static_cast<uint16_t>(name.size()));
  w.Text(name);
}

void Point(BinaryWriter& w, const V3DPoint& p) {
  for (float v : p) w.F32(v);
}

void Points(BinaryWriter& w, const std::vector<V3DPoint>& points) {
  for (const V3DPoint& p : points) Point(w, p);
}

void Rotations(BinaryWriter& w, const std::vector<V3DRotation>& rotations) {
  for (const V3DRotation& r : rotations)
    for (float v : r) w.F32(v);
}

// An empty JPEG still writes its name and a size of 0.
void Texture(BinaryWriter& w, const V3DTexture& t) {
  Name(w, t.name);
  w.U32(static_cast<uint32_t>(t.jpeg.size()));
  w.Bytes(t.jpeg.data(), t.jpeg.size());
}

// The i-th entry, or the fallback when the list is shorter.
template <typename T>
T At(const std::vector<T>& list, size_t i, const T& fallback) {
  return i < list.size() ? list[i] : fallback;
}

// Presence flags for the position, rotation, scale and morph tracks come early in the record, but
// the tracks themselves come last, after materialIndex, in that same order.
void Object(BinaryWriter& w, const V3DObject& o) {
  Name(w, o.name);
  w.U16(o.positionTrack ? 1 : 0);
  w.U16(o.rotationTrack ? 1 : 0);
  w.U16(o.scaleTrack ? 1 : 0);
  Point(w, o.pivot);
  w.U16(static_cast<uint16_t>(o.vertices.size()));
  w.U16(static_cast<uint16_t>(o.faces.size()));
  w.U16(o.morphTrack ? 1 : 0);
  Points(w, o.vertices);
  for (const auto& f : o.faces)
    for (uint16_t v : f) w.U16(v);
  w.U16(static_cast<uint16_t>(o.texVertices.size()));
  Points(w, o.texVertices);
  // One triple is written per face, padded with zeros, so the layout follows the face count;
  // V3DProblem rejects triples that do not match the faces, so the padding matters only for
  // EncodeV3D called directly.
  for (size_t i = 0; i < o.faces.size(); ++i)
    for (uint16_t t : At(o.faceTexIndices, i, std::array<uint16_t, 3>{0, 0, 0})) w.U16(t);
  const V3DPoint up{0.0f, 0.0f, 1.0f};
  // Normals are likewise counted by faces and vertices, not by the normal lists.
  for (size_t i = 0; i < o.faces.size(); ++i) Point(w, At(o.faceNormals, i, up));
  for (size_t i = 0; i < o.vertices.size(); ++i) Point(w, At(o.vertexNormals, i, up));
  w.U16(o.materialIndex);
  if (o.positionTrack) {
    w.U32(static_cast<uint32_t>(o.positionTrack->size()));
    Points(w, *o.positionTrack);
  }
  if (o.rotationTrack) {
    w.U32(static_cast<uint32_t>(o.rotationTrack->size()));
    Rotations(w, *o.rotationTrack);
  }
  if (o.scaleTrack) {
    w.U32(static_cast<uint32_t>(o.scaleTrack->size()));
    Points(w, *o.scaleTrack);
  }
  // Morph blocks carry no count of their own; V3DProblem requires frameCount + 1 blocks of one
  // point per vertex.
  if (o.morphTrack)
    for (const auto& block : *o.morphTrack) Points(w, block);
}

void Colours(BinaryWriter& w, const V3DPoint& ambient, const V3DPoint& diffuse, const V3DPoint& specular) {
  Point(w, ambient);
  Point(w, diffuse);
  Point(w, specular);
}

// The two forms differ: when multi is not 1, a self-illumination value and one texture are
// written; when it is 1, the sub-materials follow the count.
void Material(BinaryWriter& w, const V3DMaterial& m) {
  w.U32(m.multi);
  Colours(w, m.ambient, m.diffuse, m.specular);
  w.F32(m.ignored);
  w.F32(m.shininess);
  w.F32(m.transparency);
  w.F32(m.wireWidth);
  if (m.multi != 1) w.F32(m.selfIllum);
  // An explicit subMaterialCount is written even when it disagrees with the list, so tests can
  // build such files.
  w.U16(m.subMaterialCount.value_or(static_cast<uint16_t>(m.subMaterials.size())));
  if (m.multi != 1) {
    Texture(w, m.texture);
    return;
  }
  for (const V3DSubMaterial& s : m.subMaterials) {
    Colours(w, s.ambient, s.diffuse, s.specular);
    w.F32(s.shininess);
    w.F32(s.selfIllum);
    Texture(w, s.texture);
  }
}

// Flags here are single bytes, unlike an object's 16-bit ones. The field-of-view track has no
// count, and rotation keys are written only inside the position block, with their own count.
void Camera(BinaryWriter& w, const V3DCamera& c) {
  Name(w, c.name);
  Point(w, c.position);
  Point(w, c.rotations);
  Point(w, c.target);
  w.U8(c.fovTrack ? 1 : 0);
  if (c.fovTrack)
    for (float v : *c.fovTrack) w.F32(v);
  w.U8(c.positionTrack ? 1 : 0);
  if (c.positionTrack) {
    w.U32(static_cast<uint32_t>(c.positionTrack->size()));
    Points(w, *c.positionTrack);
    w.U32(static_cast<uint32_t>(c.rotationTrack.size()));
    Rotations(w, c.rotationTrack);
  }
  w.U8(c.targetTrack ? 1 : 0);
  if (c.targetTrack) {
    w.U32(static_cast<uint32_t>(c.targetTrack->size()));
    Points(w, *c.targetTrack);
  }
}

// The target point and the target-track flag exist only with hasTarget, so a targetTrack without a
// target is not written; V3DProblem refuses that case.
void Light(BinaryWriter& w, const V3DLight& l) {
  w.U8(l.hasTarget ? 1 : 0);
  Point(w, l.position);
  if (l.hasTarget) Point(w, l.target);
  Point(w, l.colour);
  w.F32(l.specular);
  w.U8(l.positionTrack ? 1 : 0);
  if (l.positionTrack) {
    w.U32(static_cast<uint32_t>(l.positionTrack->size()));
    Points(w, *l.positionTrack);
  }
  if (!l.hasTarget) return;
  w.U8(l.targetTrack ? 1 : 0);
  if (l.targetTrack) {
    w.U32(static_cast<uint32_t>(l.targetTrack->size()));
    Points(w, *l.targetTrack);
  }
}

void Path(BinaryWriter& w, const V3DPath& p) {
  Name(w, p.name);
  Point(w, p.pivot);
  w.U16(static_cast<uint16_t>(p.points.size()));
  Points(w, p.points);
}

// Encodes and also reports where the camera section starts.
std::vector<uint8_t> Encode(const V3DScene& scene, size_t* cameraSection) {
  BinaryWriter w;
  // Header: 26 zero bytes, seven 16-bit counts (the third and sixth always 0), 10 zero bytes,
  // frameCount and two zero words, so the first object starts at byte 56.
  for (int i = 0; i < 26; ++i) w.U8(0);
  w.U16(static_cast<uint16_t>(scene.objects.size()));
  w.U16(static_cast<uint16_t>(scene.cameras.size()));
  w.U16(0);
  w.U16(static_cast<uint16_t>(scene.materials.size()));
  w.U16(static_cast<uint16_t>(scene.lights.size()));
  w.U16(0);
  w.U16(static_cast<uint16_t>(scene.paths.size()));
  for (int i = 0; i < 10; ++i) w.U8(0);
  w.U16(scene.frameCount);
  w.U16(0);
  w.U16(0);
  for (const V3DObject& o : scene.objects) Object(w, o);
  for (const V3DMaterial& m : scene.materials) Material(w, m);
  // Taken after the materials, this is where the first camera's 16-bit name length sits;
  // V3DProblem expects the name text 2 bytes further on.
  if (cameraSection) *cameraSection = w.Size();
  for (const V3DCamera& c : scene.cameras) Camera(w, c);
  for (const V3DLight& l : scene.lights) Light(w, l);
  for (const V3DPath& p : scene.paths) Path(w, p);
  return std::move(w.Data());
}
}  // namespace

std::vector<uint8_t> EncodeV3D(const V3DScene& scene) { return Encode(scene, nullptr); }

bool SaveV3D(const V3DScene& scene, const std::string& path, std::string* error) {
  const std::string problem = V3DProblem(scene);
  if (!problem.empty()) {
    if (error) *error = path + ": " + problem;
    return false;
  }
  BinaryWriter w;
  w.Data() = EncodeV3D(scene);
  return w.Save(path, error);
}

namespace {
std::string Describe(const char* kind, size_t index, const std::string& what) {
  return std::string(kind) + " " + std::to_string(index) + ": " + what;
}

// The last scene frame camera and light tracks cover: the last the update
// reads, but at most frameCount (a scene of frameCount 0 has one key).
size_t LastFrame(const V3DScene& s) {
  // frameCount 0 gives 0, 1 and 2 give 1, and 10 gives 8; the camera and light checks require more
  // keys than this value.
  return static_cast<size_t>(std::min(std::max(static_cast<int>(s.frameCount) - 2, 1), static_cast<int>(s.frameCount)));
}

std::string ObjectProblem(const V3DScene& s, const V3DObject& o) {
  if (o.name.size() > 11) return "name longer than 11 bytes";
  if (o.vertices.size() > 65535 || o.faces.size() > 65535 || o.texVertices.size() > 65535)
    return "more than 65535 vertices, faces or texture vertices";
  for (const auto& f : o.faces)
    for (int k = 0; k < 3; ++k)
      if (f[k] >= o.vertices.size()) return "a face uses a vertex out of range";
  if (o.faceTexIndices.size() != o.faces.size()) return "not one texture-vertex triple per face";
  for (const auto& t : o.faceTexIndices)
    for (uint16_t v : t)
      if (v >= o.texVertices.size()) return "a face uses a texture vertex out of range";
  if (o.materialIndex >= s.materials.size()) return "material index out of range";
  const V3DMaterial& m = s.materials[o.materialIndex];
  if (m.multi == 1) {
    // Only the low byte of the count is used, as in MaterialProblem, and at least one slot is
    // allowed: with subMaterialCount 0x0103, a face id of 0x0502 passes because its low byte 2 is
    // below 3.
    const size_t slots = std::max<size_t>(m.subMaterialCount.value_or(m.subMaterials.size()) & 0xFF, 1);
    for (const auto& f : o.faces)
      if ((f[3] & 0xFF) >= slots) return "a face uses a sub-material out of range";  // the high byte is ignored
  }
  // An absent track counts as one key and passes; with frameCount 10, a present track may hold 1
  // to 13 keys.
  const size_t keys = s.frameCount + 3u;
  const size_t lengths[3] = {o.positionTrack ? o.positionTrack->size() : 1, o.rotationTrack ? o.rotationTrack->size() : 1,
                             o.scaleTrack ? o.scaleTrack->size() : 1};
  for (size_t n : lengths)
    if (n == 0 || n > keys) return "a track must hold 1 to frameCount + 3 keys";
  if (o.morphTrack) {
    if (o.vertices.empty()) return "a morph track needs vertices";
    if (o.morphTrack->size() != s.frameCount + 1u) return "a morph track holds frameCount + 1 blocks";
    for (const auto& block : *o.morphTrack)
      if (block.size() != o.vertices.size()) return "a morph block holds one point per vertex";
  }
  return "";
}

// Adds to *textures one texture for a single material, or one per sub-material; V3DProblem totals
// these against its limit of 64.
std::string MaterialProblem(const V3DMaterial& m, size_t* textures) {
  const auto nameTooLong = [](const V3DTexture& t) { return t.name.size() > 27; };
  if (m.multi != 1) {
    *textures += 1;
    return nameTooLong(m.texture) ? "texture name longer than 27 bytes" : "";
  }
  const size_t count = m.subMaterialCount.value_or(static_cast<uint16_t>(m.subMaterials.size())) & 0xFF;
  if (count != m.subMaterials.size()) return "the sub-material count differs from the sub-materials";
  if (count > 10) return "more than 10 sub-materials";
  *textures += count;
  for (const V3DSubMaterial& sub : m.subMaterials)
    if (nameTooLong(sub.texture)) return "texture name longer than 27 bytes";
  return "";
}

std::string CameraProblem(const V3DScene& s, const V3DCamera& c) {
  if (c.name.size() > 23) return "name longer than 23 bytes";
  if (c.fovTrack && c.fovTrack->size() != s.frameCount + 1u) return "a field-of-view track holds frameCount + 1 values";
  // A track must hold more keys than LastFrame, and the rotation keys may exceed the position keys
  // by at most 2.
  if (c.positionTrack && c.positionTrack->size() <= LastFrame(s)) return "the position track does not cover every frame";
  if (c.positionTrack && c.rotationTrack.size() > c.positionTrack->size() + 2) return "more rotation than position keys";
  if (c.targetTrack && c.targetTrack->size() <= LastFrame(s)) return "the target track does not cover every frame";
  return "";
}

std::string LightProblem(const V3DScene& s, const V3DLight& l) {
  // Each present track needs LastFrame + 1 to frameCount + 1 keys: 9 to 11 for frameCount 10, and
  // exactly 1 for frameCount 0.
  for (const auto* track : {&l.positionTrack, &l.targetTrack}) {
    if (!*track) continue;
    if ((*track)->size() <= LastFrame(s) || (*track)->size() > s.frameCount + 1u)
      return "a track must cover every frame and hold at most frameCount + 1 keys";
  }
  if (l.targetTrack && !l.hasTarget) return "a target track without a target";
  return "";
}
}  // namespace

// Checks run in this order and the first failure is returned; record problems carry their kind and
// index through Describe.
std::string V3DProblem(const V3DScene& s) {
  if (s.objects.size() > 65535 || s.materials.size() > 65535 || s.cameras.size() > 65535 || s.lights.size() > 65535 ||
      s.paths.size() > 65535)
    return "more than 65535 records of one kind";
  for (size_t i = 0; i < s.objects.size(); ++i) {
    const std::string p = ObjectProblem(s, s.objects[i]);
    if (!p.empty()) return Describe("object", i, p);
  }
  size_t textures = 0;
  for (size_t i = 0; i < s.materials.size(); ++i) {
    const std::string p = MaterialProblem(s.materials[i], &textures);
    if (!p.empty()) return Describe("material", i, p);
  }
  if (textures > 64) return "the materials need more than 64 textures";
  for (size_t i = 0; i < s.cameras.size(); ++i) {
    const std::string p = CameraProblem(s, s.cameras[i]);
    if (!p.empty()) return Describe("camera", i, p);
  }
  for (size_t i = 0; i < s.lights.size(); ++i) {
    const std::string p = LightProblem(s, s.lights[i]);
    if (!p.empty()) return Describe("light", i, p);
  }
  for (size_t i = 0; i < s.paths.size(); ++i)
    if (s.paths[i].name.size() > 19) return Describe("path", i, "name longer than 19 bytes");
  if (s.cameras.empty()) {
    if (!s.lights.empty() || !s.paths.empty()) return "lights and paths are found through the cameras: add a camera";
    return "";
  }
  // The reader finds the cameras by the first "Camera" text in the file.
  size_t section = 0;
  // The whole scene is encoded so the search sees exactly the bytes the file would hold.
  const std::vector<uint8_t> bytes = Encode(s, &section);
  static const char kText[] = "Camera";
  const auto hit = std::search(bytes.begin(), bytes.end(), kText, kText + 6);
  // The first match must sit right after the first camera's name length; the six bytes appearing
  // anywhere earlier, in a name, a JPEG or float data, put the hit before the section and fail.
  if (hit == bytes.end() || static_cast<size_t>(hit - bytes.begin()) != section + 2)
    return "the first camera's name must start with \"Camera\", and no earlier data may hold that text";
  return "";
}
