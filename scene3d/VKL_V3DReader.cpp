/*
 * Parses a V3D scene file into a Scene3D. SceneLoad resets the scene, opens the file and runs a
 * V3DReader, whose Read takes the header counts and then objects, materials, cameras, lights and
 * paths, in that order. Counts are checked against the bytes still unread before anything is
 * allocated, and each array is read in one Block into a reused buffer, then decoded little-endian,
 * with points turned Y-up. Each scene count stays zero until its array exists. Fail keeps the
 * first fault, which SceneLoad turns into loadFault and a notice after clearing the scene.
 */
#include "scene3d/VKL_V3DReader.h"

#include "platform/VKL_GL.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <new>

#include "engine/VKL_Random.h"
#include "platform/VKL_Notify.h"
#include "platform/VKL_RegularFile.h"
#include "textures/VKL_PictureLimits.h"
#include "textures/VKL_TextureLoader.h"

namespace {
// Caption for every notice raised here, both refused textures and failed loads.
const char kCaption[] = "V3D Loading ERROR";
// Turns radians stored in the file into degrees, e.g. 1.5708 becomes 90.
const float kDegreesPerRadian = 180.0f / 3.14159265358979f;
// The counts sit from offset 26 and the frame count at 50, followed by two more 16-bit fields, so
// the header ends at 56.
const int64_t kHeaderSize = 56;
// Smallest possible record of each kind, to refuse counts the file cannot hold.
const uint64_t kMinObjectBytes = 30;
// With 1000 objects announced, Read refuses the file unless 30000 bytes remain; each record is
// still checked on its own as it is read.
const uint64_t kMinMaterialBytes = 58;
const uint64_t kMinCameraBytes = 41;
const uint64_t kMinLightBytes = 30;
const uint64_t kMinPathBytes = 16;

// Assembles the bytes low first, so the result does not depend on host byte order: bytes 0x34 0x12
// give 0x1234.
uint16_t LittleU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Builds the 32-bit pattern little-endian and copies its bits into a float with memcpy rather than
// casting the byte pointer.
float LittleF32(const uint8_t* p) {
  const uint32_t bits = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                        (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
  float v;
  std::memcpy(&v, &bits, 4);
  return v;
}

// A stored point (X, Y, Z) held Y-up as (X, Z, -Y).
void ConvertedPoint(const uint8_t* p, float out[3]) {
  // Same mapping as ReadPoint, applied to bytes already in the block: stored (1, 2, 3) becomes (1,
  // 3, -2).
  const float y = LittleF32(p + 4);
  out[0] = LittleF32(p);
  out[1] = LittleF32(p + 8);
  out[2] = -y;
}

template <typename T>
T* Allocate(uint64_t count) {
  // Value-initialised array, or null when memory runs out, because nothrow new reports failure by
  // returning null; callers turn null into a Fail message.
  return new (std::nothrow) T[static_cast<size_t>(count)]();
}
}  // namespace

// Counts and arrays are written straight into the referenced scene; the FILE stays with the
// caller, and SceneLoad closes it.
V3DReader::V3DReader(Scene3D& target, FILE* file, const char* name) : scene(target), in(file), fileName(name) {}
// Only the block buffer belongs to the reader; what it allocates into the scene stays with the
// scene.
V3DReader::~V3DReader() { delete[] block; }

const uint8_t* V3DReader::Block(uint64_t bytes) {
  // The buffer only grows: requests up to the current capacity reuse it. Its contents are replaced
  // on every call, so a pointer from one call must not be used after the next.
  if (bytes > blockCapacity || !block) {
    delete[] block;
    // At least one byte, so a zero-byte request, such as an object with no faces, still returns a
    // non-null pointer and is not taken for a failure.
    const uint64_t capacity = std::max<uint64_t>(bytes, 1);
    block = new (std::nothrow) uint8_t[capacity];
    blockCapacity = block ? capacity : 0;
    if (!block) {
      Fail("out of memory for a block of %llu bytes", static_cast<unsigned long long>(bytes));
      return nullptr;
    }
  }
  // A short read returns null, and the caller's BlockMissing records where the file ended.
  if (bytes > 0 && !in.Bytes(block, static_cast<int64_t>(bytes))) return nullptr;
  return block;
}

bool V3DReader::Fail(const char* format, ...) {
  // Always returns false, so callers can write return Fail(...). Faults after the first are
  // dropped.
  if (fault[0]) return false;  // keep the first fault
  va_list args;
  va_start(args, format);
  std::vsnprintf(fault, sizeof fault, format, args);
  va_end(args);
  return false;
}

bool V3DReader::Ended(const char* where, uint32_t index) {
  // The ByteReader's failed state persists, so several reads can be made and checked once
  // afterwards; this turns that state into a fault naming the record.
  if (!in.Failed()) return false;
  Fail("the file ends inside %s %u", where, index);
  return true;
}

bool V3DReader::BlockMissing(const char* where, uint32_t index) {
  // Block returns null either after a short read, recorded here, or when memory runs out, already
  // recorded by Block; the first-fault rule keeps whichever came first.
  Ended(where, index);
  return false;
}

bool V3DReader::Fits(uint64_t count, uint64_t bytesEach, const char* what, uint32_t index) {
  // Measured against the bytes after the current position, not the file size: 3 lights at 30 bytes
  // each need 90 bytes remaining.
  const uint64_t bytes = count * bytesEach;
  if (bytes <= static_cast<uint64_t>(in.Remaining())) return true;
  return Fail("%s %u needs %llu more bytes, the file holds %lld", what, index, static_cast<unsigned long long>(bytes),
              static_cast<long long>(in.Remaining()));
}

bool V3DReader::ReadName(char* out, int capacity, bool signedLength, const char* what, uint32_t index) {
  // The length takes two bytes, but only the low one is used. Read as signed (objects, cameras),
  // 0x80 and above are refused as negative; read unsigned (textures), it goes up to 255.
  const uint8_t low = static_cast<uint8_t>(in.U16() & 0xFF);
  const int length = signedLength ? static_cast<int8_t>(low) : low;
  if (length < 0) return Fail("%s %u: the name length %d is negative", what, index, length);
  // One byte is kept for the terminator: with capacity 32, names of up to 31 bytes are accepted.
  if (length > capacity - 1)
    return Fail("%s %u: the name is %d bytes long, at most %d fit", what, index, length, capacity - 1);
  // A short read is caught by Ended below, after the terminator is written.
  in.Bytes(out, length);
  out[length] = '\0';
  return !Ended(what, index);
}

void V3DReader::ReadRawPoint(float out[3]) {
  out[0] = in.F32();
  out[1] = in.F32();
  out[2] = in.F32();
}

void V3DReader::ReadPoint(float out[3]) {
  float p[3];
  // Stored (X, Y, Z) becomes (X, Z, -Y): (1, 2, 3) gives (1, 3, -2).
  ReadRawPoint(p);
  out[0] = p[0];
  out[1] = p[2];
  out[2] = -p[1];
}

uint32_t V3DReader::LastFrame() const {
  // The arithmetic is in int, so frameCount - 2 may go negative. frameCount 10 gives 8, frameCount
  // 1 gives 1, and frameCount 0 gives min(1, 0) = 0.
  return static_cast<uint32_t>(std::min(std::max(scene.frameCount - 2, 1), scene.frameCount));
}

bool V3DReader::CoversFrames(uint32_t keyCount, const char* what, uint32_t index) {
  // A track needs a key for each frame from 0 to LastFrame(), so keyCount must exceed it:
  // frameCount 10 needs at least 9 keys.
  if (keyCount > LastFrame()) return true;
  return Fail("%s %u: a track of %u keys does not cover frames 0 to %u", what, index, keyCount, LastFrame());
}

bool V3DReader::Read() {
  // ReadHeader stores the counts in the scene; each section below takes its count from there and
  // zeroes it until its array exists.
  if (!ReadHeader()) return false;

  const uint32_t objectCount = scene.objectCount;
  scene.objectCount = 0;
  if (!Fits(objectCount, kMinObjectBytes, "object count", objectCount)) return false;
  scene.objects = Allocate<SceneObject>(objectCount);
  scene.drawOrder = Allocate<uint32_t>(objectCount);
  // The count stays zero when either array is missing.
  if (!scene.objects || !scene.drawOrder) return Fail("out of memory for %u objects", objectCount);
  scene.objectCount = objectCount;
  for (uint32_t i = 0; i < objectCount; ++i) {
    scene.objects[i].SetupGLExtensions();
    // ReadObject checks material indices against scene.materialCount, which still holds the
    // header's count because materials are reset only after all objects are read.
    if (!ReadObject(scene.objects[i], i)) return false;
    // Draw order starts as 0, 1, 2 and so on.
    scene.drawOrder[i] = i;
  }

  const uint32_t materialCount = scene.materialCount;
  scene.materialCount = 0;
  if (!Fits(materialCount, kMinMaterialBytes, "material count", materialCount)) return false;
  scene.materials = Allocate<SceneMaterial>(materialCount);
  if (!scene.materials) return Fail("out of memory for %u materials", materialCount);
  scene.materialCount = materialCount;
  for (uint32_t i = 0; i < materialCount; ++i)
    if (!ReadMaterial(scene.materials[i], i)) return false;
  // Needs both objects and materials; each object's material index is already known to be in
  // range.
  if (!CheckSubMaterials()) return false;

  const uint32_t cameraCount = scene.cameraCount;
  const uint32_t lightCount = scene.lightCount;
  const uint32_t pathCount = scene.pathCount;
  scene.cameraCount = scene.lightCount = scene.pathCount = 0;
  // Without cameras, lights or paths the read ends here and FindCameras never runs, so such a file
  // needs no "Camera" text.
  if (cameraCount + lightCount + pathCount == 0) return true;
  // The camera section is reached by searching, not by continuing after the materials; lights and
  // then paths follow the cameras directly in the stream.
  if (!FindCameras()) return false;

  if (!Fits(cameraCount, kMinCameraBytes, "camera count", cameraCount)) return false;
  scene.cameras = Allocate<SceneCamera>(cameraCount);
  if (!scene.cameras) return Fail("out of memory for %u cameras", cameraCount);
  scene.cameraCount = cameraCount;
  for (uint32_t i = 0; i < cameraCount; ++i)
    if (!ReadCamera(scene.cameras[i], i)) return false;

  // After ReadLight, each light's spot direction is copied from this default (58, 58, 58), with w
  // set to 1.
  scene.lightVectorDefault[0] = scene.lightVectorDefault[1] = scene.lightVectorDefault[2] = 58.0f;
  if (!Fits(lightCount, kMinLightBytes, "light count", lightCount)) return false;
  scene.lights = Allocate<SceneLight>(lightCount);
  if (!scene.lights) return Fail("out of memory for %u lights", lightCount);
  scene.lightCount = lightCount;
  for (uint32_t i = 0; i < lightCount; ++i) {
    SceneLight& l = scene.lights[i];
    l.index = static_cast<int32_t>(i);
    if (!ReadLight(l, i)) return false;
    std::copy(scene.lightVectorDefault, scene.lightVectorDefault + 3, l.spotDirection);
    l.spotDirection[3] = 1.0f;
  }

  if (!Fits(pathCount, kMinPathBytes, "path count", pathCount)) return false;
  scene.paths = Allocate<BezierPath>(pathCount);
  if (!scene.paths) return Fail("out of memory for %u paths", pathCount);
  scene.pathCount = pathCount;
  for (uint32_t i = 0; i < pathCount; ++i)
    if (!ReadPath(scene.paths[i], i)) return false;
  return true;
}

bool V3DReader::ReadHeader() {
  // Checked first so the fixed seeks below land inside the file.
  if (in.Size() < kHeaderSize)
    return Fail("the header is cut short (%lld of %lld bytes)", static_cast<long long>(in.Size()),
                static_cast<long long>(kHeaderSize));
  // From offset 26: objects, cameras, a skipped field, materials, lights, another skipped field,
  // then paths. From 50: frames and two skipped fields.
  in.Seek(26);
  scene.objectCount = in.U16();
  scene.cameraCount = in.U16();
  in.U16();
  scene.materialCount = in.U16();
  scene.lightCount = in.U16();
  in.U16();
  scene.pathCount = in.U16();
  in.Seek(50);
  scene.frameCount = in.U16();
  in.U16();
  in.U16();
  scene.loopStartFrame = 0;
  scene.currentFrame = 0.0f;
  // Returns true when all reads succeeded; otherwise Fail's false.
  return !in.Failed() || Fail("the header cannot be read");
}

bool V3DReader::ReadObject(SceneObject& o, uint32_t index) {
  if (!ReadName(o.name, kObjectNameSize, true, "object", index)) return false;
  int8_t flags[4];  // position, rotation, scale, morph
  // Each flag is the low byte of a 16-bit field, and only exactly 1 counts as animated.
  for (int k = 0; k < 3; ++k) flags[k] = static_cast<int8_t>(in.U16() & 0xFF);
  ReadPoint(o.position);
  const uint32_t vertexCount = in.U16();
  const uint32_t faceCount = in.U16();
  // The morph flag follows the vertex and face counts rather than the other three flags.
  flags[3] = static_cast<int8_t>(in.U16() & 0xFF);
  if (Ended("object", index)) return false;
  o.posAnimated = flags[0] == 1;
  o.rotAnimated = flags[1] == 1;
  o.scaleAnimated = flags[2] == 1;
  o.morphAnimated = flags[3] == 1;

  // Vertices, faces and the texture-vertex count must all be in the file
  // before anything is allocated for them.
  if (!Fits(1, vertexCount * 12ull + faceCount * 8ull + 2, "object", index)) return false;
  // For example, 100 vertices and 50 faces need 1200 + 400 + 2 = 1602 bytes. vertices and
  // baseVertices may be shifted to the pivot below, while sourceVertices keep the stored world
  // positions.
  o.vertices = Allocate<MeshVertex>(vertexCount);
  o.baseVertices = Allocate<MeshVertex>(vertexCount);
  o.sourceVertices = Allocate<MeshVertex>(vertexCount);
  o.faces = Allocate<MeshFace>(faceCount);
  if (!o.vertices || !o.baseVertices || !o.sourceVertices || !o.faces)
    return Fail("object %u: out of memory for %u vertices", index, vertexCount);
  // Counts are set only after all four arrays exist.
  o.vertexCount = vertexCount;
  o.faceCount = faceCount;
  const uint8_t* block = Block(vertexCount * 12ull);
  if (!block) return BlockMissing("object", index);
  for (uint32_t i = 0; i < vertexCount; ++i, block += 12) {
    float p[3];
    ConvertedPoint(block, p);
    std::copy(p, p + 3, o.vertices[i].position);
    std::copy(p, p + 3, o.baseVertices[i].position);
    std::copy(p, p + 3, o.sourceVertices[i].position);
  }
  block = Block(faceCount * 8ull);
  if (!block) return BlockMissing("object", index);
  // Each face takes 8 bytes: three 16-bit vertex indices and a 16-bit sub-material id, which
  // CheckSubMaterials checks once materials are read.
  for (uint32_t i = 0; i < faceCount; ++i, block += 8) {
    MeshFace& f = o.faces[i];
    for (int k = 0; k < 3; ++k) {
      f.vertex[k] = LittleU16(block + 2 * k);
      if (f.vertex[k] >= vertexCount)
        return Fail("object %u (%s): face %u uses vertex %u of %u", index, o.name, i, f.vertex[k], vertexCount);
    }
    f.subMaterial = LittleU16(block + 6);
  }

  // The 2 bytes of this count were part of the first Fits.
  const uint32_t texVertexCount = in.U16();
  // Per face, 6 bytes of texture indices plus a 12-byte normal make 18. With 20 texture vertices,
  // 50 faces and 100 vertices: 240 + 900 + 1200 + 2 = 2342 bytes.
  const uint64_t rest = texVertexCount * 12ull + faceCount * 18ull + vertexCount * 12ull + 2;
  if (!Fits(1, rest, "object", index)) return false;
  o.texU = Allocate<float>(texVertexCount);
  o.texV = Allocate<float>(texVertexCount);
  o.texW = Allocate<float>(texVertexCount);
  o.faceTex0 = Allocate<uint32_t>(faceCount);
  o.faceTex1 = Allocate<uint32_t>(faceCount);
  o.faceTex2 = Allocate<uint32_t>(faceCount);
  if (!o.texU || !o.texV || !o.texW || !o.faceTex0 || !o.faceTex1 || !o.faceTex2)
    return Fail("object %u: out of memory for its texture vertices", index);
  o.texVertexCount = texVertexCount;
  block = Block(texVertexCount * 12ull);
  if (!block) return BlockMissing("object", index);
  for (uint32_t i = 0; i < texVertexCount; ++i, block += 12) {
    o.texU[i] = LittleF32(block);
    o.texV[i] = LittleF32(block + 4);
    o.texW[i] = LittleF32(block + 8);
  }
  // Three 16-bit texture-vertex indices per face, one for each corner array faceTex0 to faceTex2.
  block = Block(faceCount * 6ull);
  if (!block) return BlockMissing("object", index);
  for (uint32_t i = 0; i < faceCount; ++i, block += 6) {
    uint32_t* corners[3] = {&o.faceTex0[i], &o.faceTex1[i], &o.faceTex2[i]};
    for (int k = 0; k < 3; ++k) {
      *corners[k] = LittleU16(block + 2 * k);
      if (*corners[k] >= texVertexCount)
        return Fail("object %u (%s): face %u uses texture vertex %u of %u", index, o.name, i, *corners[k],
                    texVertexCount);
    }
  }
  block = Block(faceCount * 12ull);
  if (!block) return BlockMissing("object", index);
  // Face normals come first, then vertex normals, both turned Y-up like positions.
  for (uint32_t i = 0; i < faceCount; ++i, block += 12) ConvertedPoint(block, o.faces[i].normal);
  block = Block(vertexCount * 12ull);
  if (!block) return BlockMissing("object", index);
  for (uint32_t i = 0; i < vertexCount; ++i, block += 12) ConvertedPoint(block, o.vertices[i].normal);
  // The material index is the last field before the tracks; its 2 bytes are counted in rest.
  o.materialIndex = in.U16();
  if (Ended("object", index)) return false;
  if (o.materialIndex >= scene.materialCount)
    return Fail("object %u (%s): uses material %u of %u", index, o.name, o.materialIndex, scene.materialCount);

  // With a position, rotation or scale track the shape is held relative to
  // the pivot; a morph track alone keeps it in world space.
  if (o.posAnimated || o.rotAnimated || o.scaleAnimated) {
    // A vertex at (5, 0, 0) with position (2, 0, 0) becomes (3, 0, 0) in vertices and
    // baseVertices, while sourceVertices keep (5, 0, 0).
    for (uint32_t i = 0; i < vertexCount; ++i)
      for (int j = 0; j < 3; ++j) {
        o.vertices[i].position[j] -= o.position[j];
        o.baseVertices[i].position[j] -= o.position[j];
      }
  }
  return ReadObjectTracks(o, index);
}

bool V3DReader::ReadObjectTracks(SceneObject& o, uint32_t index) {
  if (!(o.posAnimated || o.rotAnimated || o.scaleAnimated || o.morphAnimated)) return true;
  // All three tracks share one array of frameCount + 3 keys: key k holds the k-th position,
  // rotation and scale key. Each track may therefore have from 1 to frameCount + 3 keys.
  const uint32_t keyCount = static_cast<uint32_t>(scene.frameCount) + 3;
  // Position and scale keys are three floats; rotation keys are an axis and an angle.
  const uint32_t bytesEach[3] = {12, 16, 12};
  // The update wraps object tracks by their own length, so any length from
  // one key to the key array's size will do.
  uint32_t counts[3] = {0, 0, 0};
  // Same order as bytesEach and counts: position, rotation, scale.
  const uint32_t* animated[3] = {&o.posAnimated, &o.rotAnimated, &o.scaleAnimated};
  o.keys = Allocate<FrameKey>(keyCount);
  if (!o.keys) return Fail("object %u: out of memory for %u keys", index, keyCount);
  for (int track = 0; track < 3; ++track) {
    if (!*animated[track]) continue;
    // Each present track starts with a 32-bit key count; absent tracks take no bytes.
    const uint32_t n = in.U32();
    if (Ended("object", index)) return false;
    if (n == 0 || n > keyCount)
      return Fail("object %u (%s): a track of %u keys, expected 1 to %u", index, o.name, n, keyCount);
    if (!Fits(n, bytesEach[track], "object", index)) return false;
    const uint8_t* block = Block(static_cast<uint64_t>(n) * bytesEach[track]);
    if (!block) return BlockMissing("object", index);
    counts[track] = n;
    for (uint32_t k = 0; k < n; ++k, block += bytesEach[track]) {
      FrameKey& key = o.keys[k];
      const float x = LittleF32(block), y = LittleF32(block + 4), z = LittleF32(block + 8);
      if (track == 0) {
        ConvertedPoint(block, key.position);
      } else if (track == 1) {
        // The axis is taken as absolute values, mapped like points, and the angle turned to
        // degrees: stored (0, -1, 0, 3.14159) becomes axis (0, 0, -1) at 180 degrees.
        key.rotation = AxisAngle{std::fabs(x), std::fabs(z), -std::fabs(y), LittleF32(block + 12) * kDegreesPerRadian};
      } else {
        // Scale swaps Y and Z without a sign change: (2, 3, 4) becomes (2, 4, 3).
        key.scale[0] = x;
        key.scale[1] = z;
        key.scale[2] = y;
      }
    }
  }
  o.posKeyCount = counts[0];
  o.rotKeyCount = counts[1];
  o.scaleKeyCount = counts[2];
  // The current rotation starts at zero; firstRotation keeps key 0 when a rotation track exists.
  o.rotation = AxisAngle{};
  if (o.rotAnimated) o.firstRotation = o.keys[0].rotation;
  if (!o.morphAnimated) return true;

  // One vertex block for each frame from 0 to frameCount, all in one allocation. Frame f starts at
  // entry f * vertexCount and keys[f].morph points there; keys has frameCount + 3 entries, so
  // every f fits.
  const uint32_t blocks = static_cast<uint32_t>(scene.frameCount) + 1;
  if (o.vertexCount == 0) return Fail("object %u (%s): a morph track without vertices", index, o.name);
  const uint64_t values = static_cast<uint64_t>(blocks) * o.vertexCount;
  if (!Fits(values, 12, "object", index)) return false;
  o.morphBlocks = Allocate<MorphVertex>(values);
  if (!o.morphBlocks) return Fail("object %u: out of memory for its morph track", index);
  for (uint32_t f = 0; f < blocks; ++f) {
    MorphVertex* morph = o.morphBlocks + static_cast<size_t>(f) * o.vertexCount;
    o.keys[f].morph = morph;
    const uint8_t* block = Block(o.vertexCount * 12ull);
    if (!block) return BlockMissing("object", index);
    for (uint32_t i = 0; i < o.vertexCount; ++i, block += 12)
      morph[i] = MorphVertex{LittleF32(block), LittleF32(block + 4), LittleF32(block + 8)};
  }
  return true;
}

bool V3DReader::ReadMaterial(SceneMaterial& m, uint32_t index) {
  // Only exactly 1 marks a multi-material.
  m.multi = in.U32() == 1;
  float* colours[3] = {m.ambient, m.diffuse, m.specular};
  // Ambient, diffuse and specular are three floats each, kept as stored with alpha 1.
  for (float* c : colours) {
    ReadRawPoint(c);
    c[3] = 1.0f;
  }
  in.F32();
  // Shininess is scaled by 80 here (0.5 gives 40), but by 100 for sub-materials.
  m.shininess = in.F32() * 80.0f;
  // The file stores transparency: 0.25 becomes opacity 0.75.
  m.opacity = 1.0f - in.F32();
  m.lineWidth = in.F32();
  if (!m.multi) in.F32();  // self-illumination, not used
  m.subMaterialCount = in.U16() & 0xFF;
  if (Ended("material", index)) return false;

  if (m.multi && m.subMaterialCount > kSlotsPerMaterial)
    return Fail("material %u: %u sub-materials, at most %d fit", index, m.subMaterialCount, kSlotsPerMaterial);
  // texturesUsed totals the texture counts of all materials read so far.
  if (texturesUsed + m.TextureCount() > kMaterialTextures)
    return Fail("material %u: the scene needs more than %d textures", index, kMaterialTextures);
  texturesUsed += m.TextureCount();
  if (!m.multi) return ReadTextureEntry(m, index, 0);
  // Each sub-material overwrites the material's own colours and shininess, so afterwards they hold
  // the last sub-material's values; its texture goes to slot i.
  for (uint32_t i = 0; i < m.subMaterialCount; ++i) {
    for (float* c : colours) {
      ReadRawPoint(c);
      c[3] = 1.0f;
    }
    m.shininess = in.F32() * 100.0f;
    in.F32();  // self-illumination, not used
    if (Ended("material", index)) return false;
    if (!ReadTextureEntry(m, index, static_cast<int>(i))) return false;
  }
  return true;
}

bool V3DReader::ReadTextureEntry(SceneMaterial& m, uint32_t materialIndex, int slot) {
  // Sized so ReadName accepts names of up to kTextureNameLimit bytes.
  char name[kTextureNameLimit + 1];
  if (!ReadName(name, sizeof name, false, "texture of material", materialIndex)) return false;
  const uint32_t dataSize = in.U32();
  if (Ended("material", materialIndex)) return false;
  // Compared in 64 bits against the bytes after the current position, so the skip at the end stays
  // inside the file.
  if (dataSize > static_cast<uint64_t>(in.Remaining()))
    return Fail("material %u: texture %d has %u bytes of JPEG data, the file holds %lld more", materialIndex, slot,
                dataSize, static_cast<long long>(in.Remaining()));
  TextureSlot& s = m.slots[slot];
  s.slot = slot;
  // The start of the JPEG bytes, used both to rewind for decoding and to skip past the entry.
  const int64_t start = in.Position();
  if (dataSize > 0) {
    TextureLoader decoder;
    decoder.ProbeStream(in.File());
    // A refused picture leaves the slot without pixels, like a missing one;
    // the scene loads on.
    char why[320];
    s.pixels = NewPicture(decoder, TextureUse::SceneMaterial, dataSize, why, sizeof why);
    if (s.pixels) {
      // Rewound because probing may have moved the stream.
      in.Seek(start);
      decoder.DecodeStream(in.File(), s.pixels, decoder.PictureBytes());
      s.width = m.width = decoder.Width();
      s.height = m.height = decoder.Height();
    } else if (why[0]) {
      char text[512];
      std::snprintf(text, sizeof text, "%s: material %u, texture %d (\"%s\") refused: %s.", fileName, materialIndex,
                    slot, name, why);
      Notify(kCaption, text, NotifyKind::Information);
    }
  }
  // Whatever the decoder consumed, the stream moves to just past the stored bytes, so the next
  // field is read in place even when nothing was decoded.
  in.Seek(start + dataSize);
  return !Ended("material", materialIndex);
}

bool V3DReader::CheckSubMaterials() {
  for (uint32_t i = 0; i < scene.objectCount; ++i) {
    const SceneObject& o = scene.objects[i];
    const SceneMaterial& m = scene.materials[o.materialIndex];
    if (!m.multi) continue;  // the ids are reset to 0 when the material is bound
    // Drawing binds the id's low byte; the high byte is ignored.
    const uint32_t slots = std::max<uint32_t>(m.subMaterialCount, 1);
    for (uint32_t f = 0; f < o.faceCount; ++f)
      if ((o.faces[f].subMaterial & 0xFFu) >= slots)
        return Fail("object %u (%s): face %u uses sub-material %u, material %u has %u", i, o.name, f,
                    o.faces[f].subMaterial, o.materialIndex, m.subMaterialCount);
  }
  return true;
}

bool V3DReader::FindCameras() {
  // The first camera record is found by the first "Camera" text in the
  // file: its name starts there, after the two bytes of its length.
  static const char kText[] = "Camera";
  const int64_t textLength = 6;
  const int64_t chunk = 1 << 16;
  // One chunk, plus room for the bytes carried over from the previous one.
  char buffer[(1 << 16) + 8];
  int64_t carried = 0;
  int64_t bufferStart = 0;
  in.Seek(0);
  while (in.Remaining() > 0) {
    const int64_t count = std::min(chunk, in.Remaining());
    in.Bytes(buffer + carried, count);
    const int64_t filled = carried + count;
    const char* end = buffer + filled;
    const char* hit = std::search(static_cast<const char*>(buffer), end, kText, kText + textLength);
    if (hit != end) {
      // For example, bufferStart 65531 and a hit at buffer index 10 give offset 65541, so the name
      // length starts at 65539.
      const int64_t match = bufferStart + (hit - buffer);
      if (match < 2) return Fail("the camera section would start before the file");
      // Seeks back two bytes so ReadCamera's ReadName reads the 16-bit length first; only the
      // first occurrence in the file is used.
      return in.Seek(match - 2) || Fail("the camera section cannot be reached");
    }
    // Carrying the last five bytes finds a "Camera" split across two chunks; bufferStart tracks
    // the file offset of buffer[0].
    carried = std::min(filled, textLength - 1);
    std::memmove(buffer, end - carried, static_cast<size_t>(carried));
    bufferStart += filled - carried;
  }
  return Fail("the camera section (the text \"Camera\") is missing");
}

bool V3DReader::ReadCamera(SceneCamera& c, uint32_t index) {
  if (!ReadName(c.name, kCameraNameSize, true, "camera", index)) return false;
  ReadPoint(c.position);
  // The three angles are stored as plain floats, not converted.
  c.turnY = in.F32();
  c.tiltX = in.F32();
  c.rollZ = in.F32();
  ReadPoint(c.target);
  if (Ended("camera", index)) return false;

  // Each track is preceded by a one-byte flag, and only 1 means the track follows.
  c.fovAnimated = in.U8() == 1;
  if (c.fovAnimated) {
    // One sample per frame from 0 to frameCount, stored in radians.
    const uint32_t samples = static_cast<uint32_t>(scene.frameCount) + 1;
    if (!Fits(samples, 4, "camera", index)) return false;
    c.fovTrack = Allocate<float>(samples + 1);
    if (!c.fovTrack) return Fail("camera %u: out of memory for its field-of-view track", index);
    for (uint32_t i = 0; i < samples; ++i) c.fovTrack[i] = in.F32() * kDegreesPerRadian;
    // The spare entry repeats the last value: a scene of frameCount 0 is
    // read at frame 1.
    c.fovTrack[samples] = c.fovTrack[samples - 1];
  }

  c.posAnimated = in.U8() == 1;
  if (c.posAnimated) {
    const uint32_t n = in.U32();
    if (Ended("camera", index) || !CoversFrames(n, "camera", index) || !Fits(n, 12, "camera", index)) return false;
    // Two spare keys beyond n. Rotation keys share this array, so at most n + 2 of them are
    // accepted.
    c.posKeys = Allocate<FrameKey>(n + 2ull);
    if (!c.posKeys) return Fail("camera %u: out of memory for its position track", index);
    c.posKeyCount = n;
    for (uint32_t i = 0; i < n; ++i) ReadPoint(c.posKeys[i].position);
    // Each rotation key is four floats, axis then angle, kept as stored with no Y-up turn or
    // degree conversion.
    const uint32_t m = in.U32();
    if (Ended("camera", index)) return false;
    if (m > n + 2ull) return Fail("camera %u: %u rotation keys for %u position keys", index, m, n);
    if (!Fits(m, 16, "camera", index)) return false;
    c.rotKeyCount = m;
    for (uint32_t i = 0; i < m; ++i) {
      AxisAngle& r = c.posKeys[i].rotation;
      r.x = in.F32();
      r.y = in.F32();
      r.z = in.F32();
      r.angle = in.F32();
    }
  }

  c.targetAnimated = in.U8() == 1;
  if (c.targetAnimated) {
    const uint32_t n = in.U32();
    if (Ended("camera", index) || !CoversFrames(n, "camera", index) || !Fits(n, 12, "camera", index)) return false;
    // Target keys face the same coverage check and get one spare key.
    c.targetKeys = Allocate<FrameKey>(n + 1ull);
    if (!c.targetKeys) return Fail("camera %u: out of memory for its target track", index);
    c.targetKeyCount = n;
    for (uint32_t i = 0; i < n; ++i) ReadPoint(c.targetKeys[i].position);
  }
  return !Ended("camera", index);
}

bool V3DReader::ReadLight(SceneLight& l, uint32_t index) {
  // Any nonzero byte means the light has a target, which brings a target point and an optional
  // target track.
  l.hasTarget = in.U8() != 0;
  ReadPoint(l.position);
  l.position[3] = 1.0f;
  if (l.hasTarget) ReadPoint(l.target);
  float rgb[3];
  ReadRawPoint(rgb);
  // For example, colour 0.4 and a stored 0.8 give k 0.2, ambient 0.4, diffuse 0.5 and specular
  // 0.6.
  const float k = std::fabs(1.0f - in.F32());
  if (Ended("light", index)) return false;
  l.specularBoost = k;
  for (int j = 0; j < 3; ++j) {
    l.ambient[j] = rgb[j];
    l.diffuse[j] = 1.25f * rgb[j];
    l.specular[j] = rgb[j] + k;
  }
  l.ambient[3] = l.diffuse[3] = l.specular[3] = 1.0f;

  // Each light draws its own random glow limits and starting sizes; A's growing flag starts true
  // and B's false.
  l.glowLimitA = 21 + RandomBelow(50);
  l.glowSizeA = static_cast<float>(RandomBelow(l.glowLimitA) + 21);
  l.glowGrowingA = true;
  l.glowLimitB = 40 + RandomBelow(50);
  l.glowSizeB = static_cast<float>(RandomBelow(l.glowLimitB));
  l.glowGrowingB = false;
  // Light i uses the OpenGL enum GL_LIGHT0 + i.
  l.glNumber = GL_LIGHT0 + static_cast<int32_t>(index);

  // Light tracks are indexed by the scene frame and live in arrays of
  // frameCount + 1 keys.
  const uint32_t capacity = static_cast<uint32_t>(scene.frameCount) + 1;
  // Pointers to the fields let one loop fill both the position and the target track.
  FrameKey** tracks[2] = {&l.posKeys, &l.targetKeys};
  int32_t* counts[2] = {&l.posKeyCount, &l.targetKeyCount};
  for (int track = 0; track < 2; ++track) {
    // A light without a target has no target flag byte, so nothing more is read for it.
    if (track == 1 && !l.hasTarget) break;
    if (in.U8() != 1) continue;
    if (track == 0)
      l.posAnimated = 1;
    else
      l.targetAnimated = 1;
    const uint32_t n = in.U32();
    if (Ended("light", index) || !CoversFrames(n, "light", index)) return false;
    // Together with CoversFrames, n must lie from LastFrame() + 1 to frameCount + 1, e.g. 9 to 11
    // for frameCount 10.
    if (n > capacity) return Fail("light %u: a track of %u keys, at most %u fit", index, n, capacity);
    if (!Fits(n, 12, "light", index)) return false;
    // Allocated at full capacity whatever n is.
    FrameKey* keys = Allocate<FrameKey>(capacity);
    if (!keys) return Fail("light %u: out of memory for its track", index);
    *tracks[track] = keys;
    *counts[track] = static_cast<int32_t>(n);
    for (uint32_t i = 0; i < n; ++i) {
      ReadPoint(keys[i].position);
      keys[i].w = 1.0f;
    }
  }
  return !Ended("light", index);
}

void Scene3D::SceneLoad(const char* fileName) {
  // View and playback defaults are restored before reading, so an empty or failed load leaves them
  // set.
  Clear();
  loadFault[0] = '\0';
  upVector[0] = 0.0f;
  upVector[1] = 1.0f;
  upVector[2] = 0.0f;
  nearPlane = 4.5f;
  farFactor = 8.0f;
  frameStep = 1;
  playForward = true;
  frameCount = 0;
  loopStartFrame = 0;
  currentFrame = 0.0f;

  FileRefusal refusal;
  // The open refuses files over kMaxSceneFileBytes, and refusal.text says why.
  FILE* file = OpenRegularFile(fileName, kMaxSceneFileBytes, &refusal);
  if (!file) {
    std::snprintf(loadFault, sizeof loadFault, "V3D Scene File Not Founde.");
    NotifyFileProblem(kCaption, "V3D Scene File Not Founde.", fileName, refusal.text, NotifyKind::Information);
    return;
  }
  V3DReader reader(*this, file, fileName);
  const bool read = reader.Read();
  // The file is closed whether or not the read succeeded, before any clearing.
  std::fclose(file);
  if (read) return;
  // On failure the scene is cleared again and frameCount reset, so no partly read sections remain.
  Clear();
  frameCount = 0;
  std::snprintf(loadFault, sizeof loadFault, "%s: %s", fileName, reader.Fault());
  Notify(kCaption, loadFault, NotifyKind::Information);
}
