// Writes the fuzz targets' starting corpus with the project's own writers:
// a few sound files of each kind, one folder per target (named after it).
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "capture/VKL_PngWriter.h"
#include "tests/support/SkinnedStripModel.h"
#include "tools/authoring/JpegEncoder.h"
#include "tools/authoring/MarksWriter.h"
#include "tools/authoring/Mp3Encoder.h"
#include "tools/authoring/MusicSynth.h"
#include "tools/authoring/ShowMaker.h"
#include "tools/authoring/V2DWriter.h"
#include "tools/authoring/V3DWriter.h"

namespace {
// A unit square in the z = 0 plane made of two triangles that share the diagonal from vertex 0 to
// vertex 2, with texture coordinates equal to the positions. With `tracks`, it adds short
// position, rotation and scale tracks, plus four morph frames that each copy the vertices, so that
// the reader's animated-object paths get input.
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

// Three frames, one still quad and one animated quad. There are two materials: a plain one that
// names an external picture, and a multi material with two sub-materials, the second of which
// embeds a 4 x 4 JPEG when `withPicture` is set. The camera's fov track has four keys while its
// other tracks have two, and the targeted light has three position keys but two target keys. The
// second light is left default.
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
    // Only the first six of the 48 bytes are given, so the picture is one red pixel and one green
    // pixel followed by fourteen black ones.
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

// A width x height picture of colour bands, so the stream has some detail.
std::vector<uint8_t> Picture(int width, int height, int components) {
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * components);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>((i * 37) / (components * 3 + 1));
  return pixels;
}

std::vector<uint8_t> Jpeg(int width, int height, int components = 3) {
  return EncodeJpeg(Picture(width, height, components).data(), width, height, components, 40);
}

bool Write(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error) {
  // out.flush() reports the stream's state, so a file that failed to open or a failed write both
  // land in the error branch.
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (out.flush()) return true;
  *error = "cannot write " + path;
  return false;
}

// Only the characters are copied; no terminating zero is added.
std::vector<uint8_t> Text(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// A container for each V2D owner: flare pictures in slots 0 and 3, a
// particle picture, a full-screen picture.
std::vector<uint8_t> V2D() {
  V2DWriter writer;
  writer.Add("flare", 0, Jpeg(128, 128));
  writer.Add("part", 3, Jpeg(32, 32));
  // One component, so this one is a greyscale stream.
  writer.Add("screen", 1, Jpeg(40, 30, 1));
  return writer.Bytes();
}

std::vector<uint8_t> Marks() {
  // Positions are in ascending order, and inserting the fft mark at index 2 puts 7000 between 5000
  // and 9000, keeping the list sorted.
  std::vector<ScriptMark> marks = {MakeMark(1000, 2), MakeMark(5000, 14), MakeMark(9000, 88)};
  ScriptMark withFft = MakeMark(7000, 40);
  withFft.fft.hasFftData = 1;
  // Fills every fft value with 0, 0.5, 1.0 and so on, so that each value differs from the others.
  for (int i = 0; i < kFftValues; ++i) withFft.fft.fftData[i] = static_cast<float>(i) * 0.5f;
  marks.insert(marks.begin() + 2, withFft);
  return EncodeMarks(marks);
}

// A model file for ModelImportFuzz: its first byte is the place of the
// file's extension in that target's list (.obj .gltf .glb .dae .3ds .fbx).
std::vector<uint8_t> Model(uint8_t extension, const std::string& file) {
  // Fills every byte with the extension first; the copy then overwrites everything after the first
  // byte with the file text.
  std::vector<uint8_t> bytes(1 + file.size(), extension);
  std::copy(file.begin(), file.end(), bytes.begin() + 1);
  return bytes;
}

// Appends each value's bytes as they lie in memory, so the byte order is the host's.
template <typename T>
void Put(std::string& bytes, std::initializer_list<T> values) {
  for (T v : values) bytes.append(reinterpret_cast<const char*>(&v), sizeof v);
}

// One triangle (0,0,0) (1,0,0) (0,1,0), its positions as raw floats.
std::string TriangleBytes() {
  std::string bytes;
  // Nine floats, 36 bytes.
  Put<float>(bytes, {0, 0, 0, 1, 0, 0, 0, 1, 0});
  return bytes;
}

// The %s inside the buffer object receives either the data-URI member or nothing (for .glb). Its
// 68 bytes are split by the three buffer views: 36 bytes of positions, 8 bytes of two key times
// and 24 bytes of two translations.
const char kGltfJson[] = R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}],
  "nodes": [{"name": "Tri", "mesh": 0, "children": [1]}, {"name": "Child", "translation": [0, 1, 0]}],
  "meshes": [{"primitives": [{"attributes": {"POSITION": 0}}]}], "buffers": [{"byteLength": 68%s}],
  "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 36}, {"buffer": 0, "byteOffset": 36, "byteLength": 8},
                  {"buffer": 0, "byteOffset": 44, "byteLength": 24}],
  "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3", "min": [0, 0, 0], "max": [1, 1, 0]},
                {"bufferView": 1, "componentType": 5126, "count": 2, "type": "SCALAR", "min": [0], "max": [1]},
                {"bufferView": 2, "componentType": 5126, "count": 2, "type": "VEC3"}],
  "animations": [{"samplers": [{"input": 1, "output": 2}],
                  "channels": [{"sampler": 0, "target": {"node": 0, "path": "translation"}}]}]})";

// The glTF triangle moving over a second: its buffer (positions, key
// times, translations) as a data URI, or as a .glb file's binary chunk.
std::string GltfBuffer() {
  std::string bytes = TriangleBytes();
  // Key times 0 and 1, then translations (0, 0, 1) and (1, 1, 1), which brings the buffer to 36 +
  // 32 = 68 bytes.
  Put<float>(bytes, {0, 1, 0, 0, 0, 1, 1, 1});
  return bytes;
}

// A glTF buffer's "uri": the bytes as a base64 data URI.
std::string DataUri(const std::string& data) {
  // Each group of three bytes forms a 24-bit number that becomes four 6-bit digits. Missing bytes
  // count as zero, and their digits are replaced by '='. The 68-byte buffer gives 22 full groups
  // and a final group of two bytes, which ends in one '='.
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string base64;
  for (size_t i = 0; i < data.size(); i += 3) {
    const uint32_t n = static_cast<uint8_t>(data[i]) << 16 |
                       (i + 1 < data.size() ? static_cast<uint8_t>(data[i + 1]) << 8 : 0) |
                       (i + 2 < data.size() ? static_cast<uint8_t>(data[i + 2]) : 0);
    base64 += kDigits[n >> 18 & 63];
    base64 += kDigits[n >> 12 & 63];
    base64 += i + 1 < data.size() ? kDigits[n >> 6 & 63] : '=';
    base64 += i + 2 < data.size() ? kDigits[n & 63] : '=';
  }
  return "data:application/octet-stream;base64," + base64;
}

std::string GltfText() {
  char json[4096];
  std::snprintf(json, sizeof json, kGltfJson, (", \"uri\": \"" + DataUri(GltfBuffer()) + "\"").c_str());
  return json;
}

// The skinned strip (the knee turns), so the import samples the joints and
// bakes the skinned shapes.
std::string SkinnedGltf() { return SkinnedStripGltfText(DataUri(SkinnedStripBuffer())); }

std::string Glb() {
  char text[4096];
  std::snprintf(text, sizeof text, kGltfJson, "");
  std::string json = text;
  while (json.size() % 4) json += ' ';
  const std::string bin = GltfBuffer();
  std::string glb = "glTF";
  // Header: the magic text, version 2, then the total length, which is 12 header bytes plus 8
  // bytes per chunk header plus both chunk bodies.
  Put<uint32_t>(glb, {2, static_cast<uint32_t>(12 + 8 + json.size() + 8 + bin.size())});
  // The JSON chunk's header, with its length followed by its type word.
  Put<uint32_t>(glb, {static_cast<uint32_t>(json.size()), 0x4E4F534A});
  glb += json;
  Put<uint32_t>(glb, {static_cast<uint32_t>(bin.size()), 0x004E4942});
  return glb + bin;
}

// A 2-byte id followed by a 4-byte length that counts the 6-byte header too. For example, the
// 38-byte vertex body gives a length of 44.
std::string Chunk3ds(uint16_t id, const std::string& body) {
  std::string chunk;
  Put<uint16_t>(chunk, {id});
  Put<uint32_t>(chunk, {static_cast<uint32_t>(6 + body.size())});
  return chunk + body;
}

// The vertex body is a count of 3 followed by the 36 position bytes. The face body is a count of
// 1, indices 0, 1, 2 and a fourth word of 0. The object name "Tri" is written with its terminating
// zero, since the string is built from 4 characters.
std::string ThreeDs() {
  std::string vertices, faces;
  Put<uint16_t>(vertices, {3});
  vertices += TriangleBytes();
  Put<uint16_t>(faces, {1, 0, 1, 2, 0});
  const std::string mesh = Chunk3ds(0x4100, Chunk3ds(0x4110, vertices) + Chunk3ds(0x4120, faces));
  return Chunk3ds(0x4D4D, Chunk3ds(0x3D3D, Chunk3ds(0x4000, std::string("Tri", 4) + mesh)));
}

const char kObj[] =
    "mtllib none.mtl\no Tri\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvn 0 0 1\nusemtl a\nf 1/1/1 2/1/1 3/1/1\n";
// The geometry is reached only through node "a", which node "top" instances, so the import has to
// follow a library node.
const char kCollada[] = R"(<?xml version="1.0" encoding="utf-8"?>
<COLLADA xmlns="http://www.collada.org/2005/11/COLLADASchema" version="1.4.1">
<asset><unit meter="1"/><up_axis>Z_UP</up_axis></asset>
<library_geometries><geometry id="g"><mesh>
<source id="p"><float_array id="pa" count="9">0 0 0 1 0 0 0 1 0</float_array>
<technique_common><accessor source="#pa" count="3" stride="3"><param name="X" type="float"/><param name="Y" type="float"/><param name="Z" type="float"/></accessor></technique_common></source>
<vertices id="v"><input semantic="POSITION" source="#p"/></vertices>
<triangles count="1"><input semantic="VERTEX" source="#v" offset="0"/><p>0 1 2</p></triangles>
</mesh></geometry></library_geometries>
<library_nodes><node id="a"><instance_geometry url="#g"/></node></library_nodes>
<library_visual_scenes><visual_scene id="s"><node id="top"><instance_node url="#a"/></node></visual_scene></library_visual_scenes>
<scene><instance_visual_scene url="#s"/></scene></COLLADA>
)";
// ASCII FBX with one mesh. In PolygonVertexIndex, the negative last index closes the polygon and
// stands for vertex 2.
const char kFbx[] = R"(; FBX 7.4.0 project file
FBXHeaderExtension:  {
	FBXHeaderVersion: 1003
	FBXVersion: 7400
}
Objects:  {
	Geometry: 1, "Geometry::Tri", "Mesh" {
		Vertices: *9 {
			a: 0,0,0,1,0,0,0,1,0
		}
		PolygonVertexIndex: *3 {
			a: 0,1,-3
		}
	}
	Model: 2, "Model::Tri", "Mesh" {
	}
}
Connections:  {
	C: "OO",1,2
	C: "OO",2,0
}
)";

// Small pictures in the formats v2d-build reads by content: TGA and BMP
// written here, 2 x 2 pixels, uncompressed, bottom row first.
std::vector<uint8_t> Tga() {
  std::string bytes(18, '\0');
  bytes[2] = 2;  // true colour
  // Width at byte 12, height at byte 14 and 24 bits per pixel at byte 16; the other header bytes
  // stay zero.
  bytes[12] = 2, bytes[14] = 2, bytes[16] = 24;
  Put<uint8_t>(bytes, {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255});
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

std::vector<uint8_t> Bmp() {
  std::string bytes = "BM";
  // File size 54 + 16 = 70, reserved 0, pixel data at byte 54, then the 40-byte info header.
  Put<uint32_t>(bytes, {54 + 16, 0, 54, 40});
  Put<int32_t>(bytes, {2, 2});
  Put<uint16_t>(bytes, {1, 24});
  Put<uint32_t>(bytes, {0, 16, 2835, 2835, 0, 0});
  // Each row holds 2 pixels of 3 bytes and is padded to 8 bytes, so the two rows give the 16 bytes
  // that the header declares.
  Put<uint8_t>(bytes, {255, 0, 0, 0, 255, 0, 0, 0, 0, 0, 255, 255, 255, 255, 0, 0});
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

std::vector<uint8_t> Png() {
  std::vector<uint8_t> png;
  EncodePng(Picture(24, 16, 4).data(), 24, 16, 4, false, 6, png);
  return png;
}

bool Mp3(std::vector<uint8_t>* out, std::string* error) {
  // A tenth of a second of synthesised music. Halving the sample count as the frame count treats
  // the samples as interleaved stereo.
  const std::vector<int16_t> pcm = SynthesizeMusic(0.1);
  Mp3EncodeSettings settings;
  settings.bitrateKbps = 32;
  return EncodeMp3(pcm.data(), pcm.size() / 2, settings, *out, *error);
}
}  // namespace

int main(int argc, char** argv) {
  // Exits with 2 for wrong usage and with 1 when a seed fails.
  if (argc != 2) {
    std::fprintf(stderr, "usage: MakeSeeds DIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  // The folder names must match the fuzz targets' names, as the corpus is taken one folder per
  // target.
  for (const char* target : {"V3DReaderFuzz", "V2DOwnersFuzz", "MarksFileFuzz", "ConfigFileFuzz", "JpegStreamFuzz",
                             "Mp3RegionFuzz", "ModelImportFuzz", "V2dBuildFuzz"})
    std::filesystem::create_directories(dir + "/" + target);
  std::string error;
  std::vector<uint8_t> mp3;
  // The && chain stops at the first failure, leaving that failure's message in `error`. Mp3 runs
  // before its Write in the chain, so `mp3` is filled before it is written.
  const bool ok = SaveV3D(Scene(false), dir + "/V3DReaderFuzz/plain.v3d", &error) &&
                  SaveV3D(Scene(true), dir + "/V3DReaderFuzz/picture.v3d", &error) &&
                  Write(dir + "/V2DOwnersFuzz/owners.v2d", V2D(), &error) &&
                  Write(dir + "/MarksFileFuzz/actions.bin", Marks(), &error) &&
                  Write(dir + "/ConfigFileFuzz/show.ini", Text(ShowConfigText(false)), &error) &&
                  Write(dir + "/ConfigFileFuzz/authoring.ini", Text(ShowConfigText(true)), &error) &&
                  Write(dir + "/JpegStreamFuzz/colour.jpg", Jpeg(24, 16), &error) &&
                  Write(dir + "/JpegStreamFuzz/grey.jpg", Jpeg(16, 8, 1), &error) && Mp3(&mp3, &error) &&
                  Write(dir + "/Mp3RegionFuzz/music.mp3", mp3, &error) &&
                  Write(dir + "/ModelImportFuzz/tri.obj", Model(0, kObj), &error) &&
                  Write(dir + "/ModelImportFuzz/moving.gltf", Model(1, GltfText()), &error) &&
                  Write(dir + "/ModelImportFuzz/moving.glb", Model(2, Glb()), &error) &&
                  Write(dir + "/ModelImportFuzz/skinned.gltf", Model(1, SkinnedGltf()), &error) &&
                  Write(dir + "/ModelImportFuzz/instanced.dae", Model(3, kCollada), &error) &&
                  Write(dir + "/ModelImportFuzz/tri.3ds", Model(4, ThreeDs()), &error) &&
                  Write(dir + "/ModelImportFuzz/tri.fbx", Model(5, kFbx), &error) &&
                  Write(dir + "/V2dBuildFuzz/rgba.png", Png(), &error) &&
                  Write(dir + "/V2dBuildFuzz/colour.jpg", Jpeg(24, 16), &error) &&
                  Write(dir + "/V2dBuildFuzz/tiny.tga", Tga(), &error) &&
                  Write(dir + "/V2dBuildFuzz/tiny.bmp", Bmp(), &error);
  if (!ok) std::fprintf(stderr, "MakeSeeds: %s\n", error.c_str());
  return ok ? 0 : 1;
}
