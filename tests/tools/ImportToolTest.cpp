/*
 * Tests the model import two ways: through the command-line tool, where VeskTool yields a
 * command's exit status and output, and through ImportModel called in-process. Helpers at the top
 * build small models as text or bytes (glTF triangles under chained or animated nodes, Collada,
 * MD5, B3D) and write them into a ScratchDir. The tests then check exit status, messages, the
 * files left behind, the counts in an ImportResult, or the scene that LoadImport rebuilds from the
 * encoded result. Rendering tests run the tool's render command and judge the PNG by which pixels
 * are lit or coloured. Tests that need the installed sample models skip when that folder is
 * absent.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "scene3d/V3DFixtures.h"
#include "support/PngFile.h"
#include "support/ScratchDir.h"
#include "support/SkinnedStripModel.h"
#include "textures/PictureFixtures.h"
#include "tools/AuthorFiles.h"
#include "tools/authoring/ModelImport.h"

namespace fs = std::filesystem;

namespace {

// Folder of the model library's sample models; each test that reads it starts with
// REQUIRE_TEST_MODELS, so it skips rather than fails when the folder is absent.
const std::string kModels = "/usr/share/assimp/models/";

#if defined(__SANITIZE_ADDRESS__)
// True in AddressSanitizer builds, where a crash report can come before the tool's message, so the
// one-line check in RefusesHostileModelsWithOneMessage is dropped.
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// Expands to a bare if statement whose GTEST_SKIP returns from the test, so use it as a statement
// of its own at the top of the body; an else written after it would bind to the hidden if.
#define REQUIRE_TEST_MODELS() \
  if (!fs::is_directory(kModels)) GTEST_SKIP() << "assimp-testmodels is not installed"

// Runs ImportModel in-process. A failed import records a test failure naming the path and error
// but still returns the result, which may then be empty, so callers that index into it assert on
// counts first.
ImportResult Import(const std::string& path, const ImportOptions& options = {}) {
  ImportResult result;
  std::string error;
  EXPECT_TRUE(ImportModel(path, options, result, error)) << path << ": " << error;
  return result;
}

// Loads what the import would write, as the engine does; fails on a notice.
void LoadImport(Scene3D& scene, const ImportResult& result) {
  // Encodes the imported scene to V3D bytes and loads them as the engine would; LoadBytes yields
  // its notice text, and only an empty string passes.
  EXPECT_EQ(LoadBytes(scene, EncodeV3D(result.scene)), "");
}

// Totals faces here and vertices below over every object, so a mesh split into several objects
// still counts as its source did.
size_t Faces(const ImportResult& r) {
  size_t n = 0;
  for (const V3DObject& o : r.scene.objects) n += o.faces.size();
  return n;
}
size_t Vertices(const ImportResult& r) {
  size_t n = 0;
  for (const V3DObject& o : r.scene.objects) n += o.vertices.size();
  return n;
}

// Mean position of the pixels brighter than the clear colour.
struct Centroid {
  // Sums while LitCentroid scans and means afterwards; count is the number of lit pixels, and it
  // stays 0 for an all-dark picture, leaving x and y at 0.
  double x = 0, y = 0;
  size_t count = 0;
};
Centroid LitCentroid(const Picture& p) {
  Centroid c;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      const uint8_t* px = p.At(x, y);
      // A pixel counts as lit when its three channels sum to 24 or more; the clear colour sums to
      // 0 (see the quad test), so only drawn pixels pass.
      if (px[0] + px[1] + px[2] < 24) continue;
      c.x += x, c.y += y, ++c.count;
    }
  // Divides only when something was lit, so an empty picture never divides by zero; callers assert
  // count > 0 before they compare positions.
  if (c.count) c.x /= c.count, c.y /= c.count;
  return c;
}

// True when one channel is above 90 and more than twice each of the other two. For red {230, 20,
// 20}, channel 0 gives 230 > 90 and 230 > 40; grey {128, 128, 128} fails for every channel, since
// 128 is not more than 256.
bool Dominant(const uint8_t* px, int channel) {
  return px[channel] > 90 && px[channel] > 2 * px[(channel + 1) % 3] && px[channel] > 2 * px[(channel + 2) % 3];
}

// A node moved, one turned and one standing still, over one second.
const char kAnimatedGltf[] = R"({
  "asset": {"version": "2.0"},
  "scene": 0, "scenes": [{"nodes": [0, 1, 2]}],
  "nodes": [{"name": "Fixed", "mesh": 0, "translation": [10, 0, 0]},
            {"name": "Mover", "mesh": 0},
            {"name": "Turner", "mesh": 0, "translation": [0, 0, -4]}],
  "meshes": [{"primitives": [{"attributes": {"POSITION": 0}}]}],
  "buffers": [{"byteLength": 100, "uri": "data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAAAAAAAAAAgD8AAAAAAAAAAAAAAAAAAAAAAACgQAAAAAAAAAAAAAAAAAAAAAAAAIA/AAAAAPMENT8AAAAA8wQ1Pw=="}],
  "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 36}, {"buffer": 0, "byteOffset": 36, "byteLength": 8},
                  {"buffer": 0, "byteOffset": 44, "byteLength": 24}, {"buffer": 0, "byteOffset": 68, "byteLength": 32}],
  "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3", "min": [0, 0, 0], "max": [1, 1, 0]},
                {"bufferView": 1, "componentType": 5126, "count": 2, "type": "SCALAR", "min": [0], "max": [1]},
                {"bufferView": 2, "componentType": 5126, "count": 2, "type": "VEC3"},
                {"bufferView": 3, "componentType": 5126, "count": 2, "type": "VEC4"}],
  "animations": [{"samplers": [{"input": 1, "output": 2}, {"input": 1, "output": 3}],
                  "channels": [{"sampler": 0, "target": {"node": 1, "path": "translation"}},
                               {"sampler": 1, "target": {"node": 2, "path": "rotation"}}]}]
})";

// The same triangle (facing +Z) seen in a mirror: a node scaled by -1 in X.
const char kMirroredGltf[] = R"({
  "asset": {"version": "2.0"},
  "scene": 0, "scenes": [{"nodes": [0]}],
  "nodes": [{"name": "Mirrored", "mesh": 0, "scale": [-1, 1, 1]}],
  "meshes": [{"primitives": [{"attributes": {"POSITION": 0}}]}],
  "buffers": [{"byteLength": 36, "uri": "data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAA"}],
  "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 36}],
  "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3", "min": [0, 0, 0], "max": [1, 1, 0]}]
})";

// A glTF file with one triangle (0,0,0) (1,0,0) (0,1,0) as mesh 0, its
// positions in buffer 0 (`triangleUri`), under the given nodes. `more`
// extends the lists of buffers, views and accessors and adds animations.
struct GltfMore {
  std::string buffers, views, accessors, animations;  // each starts with ", " when given
};
const char kTriangleData[] = "data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAA";
std::string TriangleGltf(const std::string& nodes, const std::string& sceneNodes, const GltfMore& more = {},
                         const std::string& triangleUri = kTriangleData) {
  // Splices the pieces into one JSON text. The triangle's buffer, view and accessor stay at index
  // 0, so whatever `more` adds is numbered from 1 and must refer to its own entries from there.
  // `nodes` is the whole node array and `sceneNodes` the scene's root list, both as JSON text.
  return R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": )" + sceneNodes + R"(}], "nodes": )" +
         nodes +
         R"(, "meshes": [{"primitives": [{"attributes": {"POSITION": 0}}]}], "buffers": [{"byteLength": 36, "uri": ")" +
         triangleUri + "\"}" + more.buffers + R"(], "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 36})" +
         more.views +
         R"(], "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3", "min": [0, 0, 0], "max": [1, 1, 0]})" +
         more.accessors + "]" + more.animations + "}";
}

// `count` nodes, each listing the next `listings` times; the last holds the mesh.
std::string NodeChain(int count, int listings) {
  std::string nodes = "[";
  // Every node but the last lists node i + 1 as a child `listings` times. With 1 the chain is
  // `count` deep; with 2 the paths double at each step, so 41 nodes reach the mesh node by 2^40
  // paths while the file stays small.
  for (int i = 0; i + 1 < count; ++i) {
    nodes += R"({"children": [)";
    for (int k = 0; k < listings; ++k) nodes += (k ? ", " : "") + std::to_string(i + 1);
    nodes += "]}, ";
  }
  return nodes + R"({"mesh": 0}])";
}

// `count` nodes holding the triangle, moved together from (0,0,0) to
// (1,1,1) over `seconds` by one sampler whose keys are in `folder`/keys.bin.
std::string ManyMovingNodes(const std::string& folder, int count, float seconds) {
  // The first two floats are the key times 0 and `seconds` (view 1, bytes 0 to 8); the last six
  // are the two positions (view 2, bytes 8 to 32), which is why buffer 1 declares a byteLength of
  // 32.
  const float keys[8] = {0, seconds, 0, 0, 0, 1, 1, 1};
  WriteTextFile(folder + "/keys.bin", std::string(reinterpret_cast<const char*>(keys), sizeof keys));
  std::string nodes = "[", roots = "[", channels;
  for (int i = 0; i < count; ++i) {
    const std::string n = std::to_string(i), comma = i ? ", " : "";
    nodes += comma + R"({"mesh": 0})";
    roots += comma + n;
    // Every channel uses sampler 0, so all `count` nodes follow one track; the work of sampling
    // grows with nodes times frames, not with the size of the file.
    channels += comma + R"({"sampler": 0, "target": {"node": )" + n + R"(, "path": "translation"}})";
  }
  GltfMore more;
  // Buffer 1 is keys.bin, given by a relative uri and so found beside the .gltf in `folder`; views
  // 1 and 2 and accessors 1 and 2 follow the triangle's entries at index 0.
  more.buffers = R"(, {"byteLength": 32, "uri": "keys.bin"})";
  more.views = R"(, {"buffer": 1, "byteOffset": 0, "byteLength": 8}, {"buffer": 1, "byteOffset": 8, "byteLength": 24})";
  more.accessors = R"(, {"bufferView": 1, "componentType": 5126, "count": 2, "type": "SCALAR", "min": [0], "max": [)" +
                   std::to_string(seconds) +
                   R"(]}, {"bufferView": 2, "componentType": 5126, "count": 2, "type": "VEC3"})";
  // Sampler 0 takes its times from accessor 1 and its positions from accessor 2; the leading comma
  // lets the animations join the top-level object after the accessors.
  more.animations = R"(, "animations": [{"samplers": [{"input": 1, "output": 2}], "channels": [)" + channels + "]}]";
  return TriangleGltf(nodes + "]", roots + "]", more);
}

// A Collada file with the triangle in node "top", which instances the
// library's nodes `instanced`; `nodes` are the scene's nodes inside "top".
std::string TriangleCollada(const std::string& nodes, const std::string& library = "") {
  // The triangle hangs in node "top". `library` fills library_nodes, so instance_node references
  // in `nodes` can point into it, which lets the loop case make nodes a and b instance each other.
  return R"(<?xml version="1.0" encoding="utf-8"?>
<COLLADA xmlns="http://www.collada.org/2005/11/COLLADASchema" version="1.4.1">
<asset><unit meter="1"/><up_axis>Y_UP</up_axis></asset>
<library_geometries><geometry id="g"><mesh>
<source id="p"><float_array id="pa" count="9">0 0 0 1 0 0 0 1 0</float_array>
<technique_common><accessor source="#pa" count="3" stride="3"><param name="X" type="float"/><param name="Y" type="float"/><param name="Z" type="float"/></accessor></technique_common></source>
<vertices id="v"><input semantic="POSITION" source="#p"/></vertices>
<triangles count="1"><input semantic="VERTEX" source="#v" offset="0"/><p>0 1 2</p></triangles>
</mesh></geometry></library_geometries>
<library_nodes>)" +
         library + R"(</library_nodes>
<library_visual_scenes><visual_scene id="s"><node id="top"><instance_geometry url="#g"/>)" +
         nodes + R"(</node></visual_scene></library_visual_scenes>
<scene><instance_visual_scene url="#s"/></scene></COLLADA>
)";
}

// Compares a three-float position with the expected point, within 0.001 on each axis.
void ExpectPoint(const float* p, float x, float y, float z) {
  EXPECT_NEAR(p[0], x, 1e-3f);
  EXPECT_NEAR(p[1], y, 1e-3f);
  EXPECT_NEAR(p[2], z, 1e-3f);
}

}  // namespace

// Imports an OBJ quad carrying a four-colour texture, renders it at 160x120 and checks that each
// colour lands where the picture puts it; a texture flipped vertically or mirrored would swap the
// probed quadrants.
TEST(ImportTool, TexturedQuadShowsItsPictureUprightAndUnmirrored) {
  ScratchDir dir;
  // Quadrants: top left red, top right green, bottom left blue, bottom right grey.
  const uint8_t red[3] = {230, 20, 20}, green[3] = {20, 230, 20}, blue[3] = {20, 20, 230}, grey[3] = {128, 128, 128};
  WriteQuadrantPng(dir / "skin.png", 64, 64, red, green, blue, grey);
  WriteTexturedQuadObj(dir.Path(), "quad", "skin.png");
  const ProgramRun import = VeskTool("import " + dir / "quad.obj" + " -o " + dir / "quad.v3d");
  ASSERT_EQ(import.status, 0) << import.output;
  // The summary counts a camera and a light although the OBJ holds neither, so the import supplies
  // them; the render below goes through that framing camera.
  EXPECT_NE(import.output.find("1 objects, 4 vertices, 2 faces, 1 materials, 1 textures, 1 cameras, 1 lights"),
            std::string::npos)
      << import.output;
  const ProgramRun render = VeskTool("render " + dir / "quad.v3d" + " --mode 160x120 -o " + dir / "quad.png");
  ASSERT_EQ(render.status, 0) << render.output;
  const Picture p = ReadPngFile(dir / "quad.png");
  ASSERT_EQ(p.width, 160);
  // The framing camera looks at the quad's centre, at the middle of the frame.
  EXPECT_TRUE(Dominant(p.At(65, 45), 0)) << "top left";
  // Probes sit 15 pixels either side of the frame's centre (80, 60). The grey bottom-right
  // quadrant is not probed, since Dominant holds for no channel of grey.
  EXPECT_TRUE(Dominant(p.At(95, 45), 1)) << "top right";
  EXPECT_TRUE(Dominant(p.At(65, 75), 2)) << "bottom left";
  // The corner must be exactly black; this is also what lets LitCentroid's threshold of 24
  // separate the background from the model.
  EXPECT_EQ(p.At(2, 2)[0] + p.At(2, 2)[1] + p.At(2, 2)[2], 0) << "clear colour around it";
}

// Each unreadable input must give status 1 and a single output line naming it, and must leave the
// existing out.v3d untouched. The inputs are faces with no vertices, text that is no model, an OBJ
// holding only a line, and a path that does not exist.
TEST(ImportTool, RefusesWhatItCannotReadAndKeepsTheEarlierOutput) {
  ScratchDir dir;
  WriteTextFile(dir / "faces-only.obj", "f 1 2 3\n");
  WriteTextFile(dir / "notes.txt", "not a model\n");
  WriteTextFile(dir / "lines.obj", "v 0 0 0\nv 1 0 0\nl 1 2\n");
  WriteTextFile(dir / "out.v3d", "earlier");
  for (const std::string model : {"faces-only.obj", "notes.txt", "lines.obj", "missing.obj"}) {
    const ProgramRun run = VeskTool("import " + dir / model + " -o " + dir / "out.v3d");
    EXPECT_EQ(run.status, 1) << model << ": " << run.output;
    EXPECT_NE(run.output.find(dir / model), std::string::npos) << run.output;
    // Counting newline characters checks for exactly one line of output.
    EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << "one line: " << run.output;
    EXPECT_EQ(FileBytes(dir / "out.v3d"), "earlier") << model;
  }
  // Four entries: the three written inputs plus out.v3d. missing.obj is never created, and any
  // temporary file a run left behind would raise the count.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 4) << "no stray files";
}

// Values appended to a byte string as the machine (little-endian) holds them.
template <typename T>
void Put(std::string& bytes, std::initializer_list<T> values) {
  // Appends each value's bytes as they sit in memory, sizeof(T) per value; callers name T
  // explicitly because a braced list alone fixes no type for the template.
  for (T v : values) bytes.append(reinterpret_cast<const char*>(&v), sizeof v);
}

// The skinned strip with its buffer in `folder`/strip.bin.
std::string SkinnedStripGltf(const std::string& folder) {
  // The buffer goes into a file beside the glTF, which names it by the relative uri strip.bin, so
  // both must be in the same folder.
  WriteTextFile(folder + "/strip.bin", SkinnedStripBuffer());
  return SkinnedStripGltfText("strip.bin");
}

// The same strip as an MD5 model (Z up): the knee ("tip", one unit up)
// turns about X over three frames; its animation goes into
// `folder`/strip.md5anim, beside the mesh.
std::string SkinnedStripMd5(const std::string& folder) {
  // The animation file shares the mesh's folder and its base name, strip.
  WriteTextFile(folder + "/strip.md5anim", R"(MD5Version 10
commandline ""

numFrames 3
numJoints 2
frameRate 24
numAnimatedComponents 1

hierarchy {
	"root"	-1 0 0
	"tip"	0 8 0
}

bounds {
	( -2 -2 -2 ) ( 2 2 3 )
	( -2 -2 -2 ) ( 2 2 3 )
	( -2 -2 -2 ) ( 2 2 3 )
}

baseframe {
	( 0 0 0 ) ( 0 0 0 )
	( 0 0 1 ) ( 0 0 0 )
}

frame 0 {
	0
}

frame 1 {
	0.3826834
}

frame 2 {
	0.7071068
}
)");
  // Six vertices with one weight each. Weights 0 to 3 hang on the root and weights 4 and 5 on the
  // tip, so only the top pair of vertices follows the tip joint. Triangles 0-3-1 and 0-2-3 make
  // the lower quad, and 2-5-3 and 2-4-5 the upper one.
  return R"(MD5Version 10
commandline ""

numJoints 2
numMeshes 1

joints {
	"root"	-1 ( 0 0 0 ) ( 0 0 0 )
	"tip"	0 ( 0 0 1 ) ( 0 0 0 )
}

mesh {
	shader "strip"

	numverts 6
	vert 0 ( 0 0 ) 0 1
	vert 1 ( 1 0 ) 1 1
	vert 2 ( 0 1 ) 2 1
	vert 3 ( 1 1 ) 3 1
	vert 4 ( 0 1 ) 4 1
	vert 5 ( 1 1 ) 5 1

	numtris 4
	tri 0 0 3 1
	tri 1 0 2 3
	tri 2 2 5 3
	tri 3 2 4 5

	numweights 6
	weight 0 0 1 ( 0 0 0 )
	weight 1 0 1 ( 1 0 0 )
	weight 2 0 1 ( 0 0 1 )
	weight 3 0 1 ( 1 0 1 )
	weight 4 1 1 ( 0 0 1 )
	weight 5 1 1 ( 1 0 1 )
}
)";
}

// A B3D file: one triangle in node "Mover", whose position keys reach frame
// 10 while its animation states 5 frames (at 5 a second).
std::string KeysPastTheDurationB3d() {
  // Frames a B3D chunk as the four-character tag, a 32-bit byte count of the data, then the data.
  // Chunks are built inside out, so each size is known when it is written.
  const auto chunk = [](const std::string& tag, const std::string& data) {
    std::string c = tag;
    Put<int32_t>(c, {static_cast<int32_t>(data.size())});
    return c + data;
  };
  std::string vertices, triangle, keys, anim, transform, version;
  Put<int32_t>(vertices, {0, 0, 0});
  Put<float>(vertices, {0, 0, 0, 1, 0, 0, 0, 1, 0});
  // A leading -1, then the corner indices 0 1 2 of the one triangle.
  Put<int32_t>(triangle, {-1, 0, 1, 2});
  // A leading 1, then each key as an int frame number and three floats: frame 0 at the origin and
  // frame 10 at (1, 1, 1).
  Put<int32_t>(keys, {1, 0});
  Put<float>(keys, {0, 0, 0});
  Put<int32_t>(keys, {10});
  Put<float>(keys, {1, 1, 1});
  // 0, then 5 frames at 5 a second: a stated length of one second, while the last key sits at
  // frame 10, two seconds in.
  Put<int32_t>(anim, {0, 5});
  Put<float>(anim, {5});
  Put<float>(transform, {0, 0, 0, 1, 1, 1, 1, 0, 0, 0});
  std::string brush;
  Put<int32_t>(brush, {-1});
  Put<int32_t>(version, {1});
  const std::string mesh = chunk("MESH", brush + chunk("VRTS", vertices) + chunk("TRIS", triangle));
  // std::string("Mover", 6) also copies the terminating zero byte, so the name is stored
  // zero-terminated.
  const std::string node =
      chunk("NODE", std::string("Mover", 6) + transform + mesh + chunk("KEYS", keys) + chunk("ANIM", anim));
  // The version chunk, holding the int 1, comes before the node inside the BB3D root chunk.
  return chunk("BB3D", version + node);
}

// Returns the last non-empty line without its newline, skipping trailing newlines. For "a\nb\n\n"
// the end is 'b' at index 2 and the newline before it is at 1, giving "b"; text that is empty or
// all newlines gives "".
std::string LastLine(const std::string& output) {
  const size_t end = output.find_last_not_of('\n');
  if (end == std::string::npos) return "";
  const size_t start = output.rfind('\n', end);
  return output.substr(start == std::string::npos ? 0 : start + 1,
                       end - (start == std::string::npos ? 0 : start + 1) + 1);
}

// Files made to take the import down (graphs that loop, nest too deep or
// spell out 2^40 nodes, a buffer that is a pipe, numbers that cannot be
// drawn or scaled, an animation too long to sample): each is refused with
// one message naming the model and the reason, status 1, nothing written.
// A crash inside the model library ends only the process that reads the
// model (under the sanitizers it reports there first).
TEST(ImportTool, RefusesHostileModelsWithOneMessage) {
  ScratchDir dir;
  // A named pipe: opening it to read would block until a writer appears, so the import must refuse
  // it by its file type without reading it.
  ASSERT_EQ(mkfifo((dir / "pipe.bin").c_str(), 0600), 0);
  // Ten bytes, against the 36 that the triangle buffer declares.
  WriteTextFile(dir / "short.bin", "ten bytes.");
  std::string deep;
  // 10000 levels of nested Collada nodes.
  for (int i = 0; i < 10000; ++i) deep += "<node>";
  for (int i = 0; i < 10000; ++i) deep += "</node>";
  // `says` is a part that the final line must contain. The numbers follow from the builders:
  // NodeChain(1500, 1) is 1500 deep against a limit of 1000; NodeChain(41, 2) spells out 2^40
  // paths; 100 nodes over 1000 s at 30 fps give 30001 x 100 = 3000100 samples against 2097152,
  // while 20 fps gives 20001 x 100 = 2000100, which fits.
  struct Case {
    std::string file, contents, says;
  } cases[] = {
      {"chain.gltf", TriangleGltf(NodeChain(1500, 1), "[0]"), "its nodes are nested more than 1000 deep"},
      {"twice.gltf", TriangleGltf(NodeChain(41, 2), "[0]"), "its nodes spell out more than 1048576 nodes"},
      {"loop.gltf", TriangleGltf(R"([{"children": [1]}, {"children": [0], "mesh": 0}])", "[0]"),
       "node 0 is its own descendant"},
      {"loop.dae",
       TriangleCollada(R"(<instance_node url="#a"/>)",
                       R"(<node id="a"><instance_node url="#b"/></node><node id="b"><instance_node url="#a"/></node>)"),
       "the model could not be read: "},
      {"deep.dae", TriangleCollada(deep), "the model could not be read: "},
      {"pipe.gltf", TriangleGltf(R"([{"mesh": 0}])", "[0]", {}, "pipe.bin"),
       "the model could not be read: " + dir / "pipe.bin" + ": is not a regular file"},
      {"short.gltf", TriangleGltf(R"([{"mesh": 0}])", "[0]", {}, "short.bin"),
       "the model could not be read: GLTF: Invalid byteLength exceeds size of actual data"},
      {"nan.obj", "v 0 0 0\nv nan 0 0\nv 0 1 0\nf 1 2 3\n", "vertex 2 of mesh"},
      {"huge.obj", "v 0 0 0\nv 3e38 0 0\nv 0 3e38 0\nf 1 2 3\n", "its coordinates (up to 3e+38) cannot be scaled"},
      {"moving.gltf", ManyMovingNodes(dir.Path(), 100, 1000),
       "its animation moves 100 nodes over 1000 s: 30001 frames at 30 a second make 3000100 node samples, more than "
       "the 2097152 an import takes; a lower --fps takes fewer (--fps 20 fits)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    WriteTextFile(dir / c.file, c.contents);
    const ProgramRun run = VeskTool("import " + dir / c.file + " -o " + dir / "out.v3d");
    EXPECT_EQ(run.status, 1) << run.output;
    const std::string line = LastLine(run.output);
    // rfind from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(line.rfind("vesk-tool import: cannot import " + dir / c.file + ": ", 0), 0u) << run.output;
    EXPECT_NE(line.find(c.says), std::string::npos) << run.output;
    // Under the sanitizers a crash report may come first, so there only the last line is held to
    // the format; otherwise the whole output must be that one line.
    if (!kSanitized) {
      EXPECT_EQ(line + "\n", run.output) << "one line";
    }
    // No output file after any case, including those that reached the model library.
    EXPECT_FALSE(fs::exists(dir / "out.v3d"));
  }
}

// A material library or a texture that is a folder or a pipe is named with
// that reason in a warning, at once; the model comes in without it.
TEST(ImportTool, NamesMaterialFilesThatAreNotFiles) {
  ScratchDir dir;
  // A pipe and, below, a folder for both a material library and a texture; the OBJ files and the
  // quads' materials name them as if they were ordinary files.
  ASSERT_EQ(mkfifo((dir / "pipe.mtl").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo((dir / "pipe.png").c_str(), 0600), 0);
  fs::create_directory(dir / "folder.mtl");
  fs::create_directory(dir / "folder.png");
  const std::string triangle = "v 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl a\nf 1 2 3\n";
  WriteTextFile(dir / "folder.obj", "mtllib folder.mtl\n" + triangle);
  WriteTextFile(dir / "pipe.obj", "mtllib pipe.mtl\n" + triangle);
  WriteTexturedQuadObj(dir.Path(), "folder-texture", "folder.png");
  WriteTexturedQuadObj(dir.Path(), "pipe-texture", "pipe.png");
  // Each expected reason follows the full path of the offending file.
  const std::string folder = ": is a folder, not a file", pipe = ": is not a regular file (a device, pipe or socket)";
  struct Case {
    std::string model, says;
  } cases[] = {
      {"folder.obj", dir / "folder.mtl" + folder},
      {"pipe.obj", dir / "pipe.mtl" + pipe},
      {"folder-texture.obj", "material skin: texture folder.png not carried over (" + dir / "folder.png" + folder},
      {"pipe-texture.obj", "material skin: texture pipe.png not carried over (" + dir / "pipe.png" + pipe},
  };
  for (const Case& c : cases) {
    const ProgramRun run = VeskTool("import " + dir / c.model + " -o " + dir / "out.v3d");
    // Status 0: the model still imports, and the warning is the only sign of the missing file.
    EXPECT_EQ(run.status, 0) << c.model << ": " << run.output;
    EXPECT_NE(run.output.find("warning: " + c.says), std::string::npos) << c.model << ": " << run.output;
  }
}

// Skinned meshes move with their bones: sampled into morph frames, named in
// one warning with their frame count and size, and drawn bent where the
// file bends them.
TEST(ImportTool, SkinnedMeshesPlayTheirAnimation) {
  ScratchDir dir;
  WriteTextFile(dir / "strip.gltf", SkinnedStripGltf(dir.Path()));
  WriteTextFile(dir / "strip.md5mesh", SkinnedStripMd5(dir.Path()));
  struct Case {
    std::string model, warning;
    int frame;  // a frame well into the animation
  } cases[] = {
      {"strip.gltf", "object Strip: skinned into 34 morph frames, which add 2.4 KB", 20},
      {"strip.md5mesh", "object <MD5_Mesh>: skinned into 7 morph frames, which add 0.5 KB", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    const ProgramRun import = VeskTool("import " + dir / c.model + " -o " + dir / "strip.v3d");
    ASSERT_EQ(import.status, 0) << import.output;
    EXPECT_NE(import.output.find("warning: " + c.warning), std::string::npos) << import.output;
    // No other message may use the word skinning; the one warning says "skinned".
    EXPECT_EQ(import.output.find("skinning"), std::string::npos) << import.output;
    Picture frames[2];
    // Frame 1 is compared with the case's later frame.
    const int numbers[2] = {1, c.frame};
    for (int i = 0; i < 2; ++i) {
      const std::string png = dir / ("f" + std::to_string(numbers[i]) + ".png");
      const ProgramRun render = VeskTool("render " + dir / "strip.v3d" + " --frame " + std::to_string(numbers[i]) +
                                         " --mode 160x120 -o " + png);
      ASSERT_EQ(render.status, 0) << render.output;
      frames[i] = ReadPngFile(png);
      // Both frames must show something, or comparing what they cover would prove nothing.
      ASSERT_GT(LitCentroid(frames[i]).count, 0u) << "frame " << numbers[i];
    }
    // The same threshold as LitCentroid, applied to the packed RGB bytes: index i is a pixel's red
    // byte, hence the step of 3.
    const auto lit = [](const Picture& p, size_t i) { return p.rgb[i] + p.rgb[i + 1] + p.rgb[i + 2] >= 24; };
    size_t changed = 0;
    for (size_t i = 0; i < frames[0].rgb.size(); i += 3) changed += lit(frames[0], i) != lit(frames[1], i);
    // More than 200 pixels switching between lit and dark shows the strip bent, beyond a few
    // pixels at its edges.
    EXPECT_GT(changed, 200u) << "the bent strip covers other pixels";
  }
}

// A key past the animation's stated duration is kept, the animation made
// that long, with one warning; the library's validation alone refuses it.
TEST(ImportModel, KeysPastTheStatedDurationLengthenTheAnimation) {
  ScratchDir dir;
  WriteTextFile(dir / "past.b3d", KeysPastTheDurationB3d());
  ImportOptions options;
  // At 5 samples a second the key at tick 10 falls on frame 10, so keys[10] holds the last key.
  options.fps = 5;
  options.scale = 1.0;
  const ImportResult result = Import(dir / "past.b3d", options);
  EXPECT_NE(
      std::find(result.warnings.begin(), result.warnings.end(),
                "animation 1: keys up to 10 ticks, past its stated duration of 5; the animation is made that long"),
      result.warnings.end());
  EXPECT_EQ(result.scene.frameCount, 13) << "two seconds at 5 a second, plus the loop frames";
  Scene3D scene;
  LoadImport(scene, result);
  ASSERT_EQ(scene.objectCount, 1u);
  // 1 when the object carries a position track.
  ASSERT_EQ(scene.objects[0].posAnimated, 1u);
  ExpectPoint(scene.objects[0].keys[10].position, 1, 1, -1);  // the last key, (1, 1, 1) in the model's Y-up axes
}

// Each of the model library's steps (reading, post-processing) is handed
// to the trial first; what ended a trial refuses the model in the tool's
// words, and the step does not run here.
TEST(ImportModel, LibraryStepsEndedInTheirTrialRefuseTheModel) {
  ScratchDir dir;
  WriteTextFile(dir / "tri.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
  const std::string crash = "the model library crashed on it (Segmentation fault)";
  // failing = 0 lets every trial pass; 1 and 2 end the first or the second of the two library
  // steps.
  for (int failing = 0; failing <= 2; ++failing) {
    SCOPED_TRACE(failing);
    int trials = 0;
    ImportOptions options;
    // The trial never runs the step it is handed. It counts calls and returns the crash text on
    // call number `failing`, which is never reached when failing is 0.
    options.tryLibraryStep = [&](const std::function<void()>&) { return ++trials == failing ? crash : ""; };
    ImportResult result;
    std::string error;
    const bool imported = ImportModel(dir / "tri.obj", options, result, error);
    EXPECT_EQ(imported, failing == 0) << error;
    // Two trials when all pass; otherwise counting stops at the failing one, so the import stops
    // at the first refused step.
    EXPECT_EQ(trials, failing == 0 ? 2 : failing);
    EXPECT_EQ(error, failing == 0 ? "" : "the model could not be read: " + crash);
  }
}

// A texture whose header declares more than the player takes is left out,
// named with its size and the limit, before its pixels are allocated.
TEST(ImportTool, LeavesOutTexturesBeyondThePlayersLimits) {
  ScratchDir dir;
  // A PNG whose header declares 16384 x 16384, four times the 4096 allowed on each side.
  ASSERT_TRUE(WriteForgedPng(dir / "huge.png", 16384, 16384));
  // 4096 x 4096 is within the limit, so this case is refused for a reason the expected message
  // ties to the length of its JPEG stream.
  const std::vector<uint8_t> jpeg = ForgedJpeg(4096, 4096);
  WriteTextFile(dir / "short.jpg", std::string(jpeg.begin(), jpeg.end()));
  struct Case {
    std::string texture, says;
  } cases[] = {
      {"huge.png", "huge.png: the picture is 16384 x 16384 pixels; scene textures may be at most 4096 x 4096"},
      {"short.jpg", "short.jpg: the picture declares 4096 x 4096 pixels but its JPEG stream of"},
  };
  for (const Case& c : cases) {
    // Rewrites quad.obj for each case so that it names that case's texture.
    WriteTexturedQuadObj(dir.Path(), "quad", c.texture);
    const ProgramRun run = VeskTool("import " + dir / "quad.obj" + " -o " + dir / "quad.v3d");
    // The model imports with status 0; only the texture is left out.
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("texture " + c.texture + " not carried over"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
  }
}

TEST(ImportTool, BadArgumentsAreUsageErrors) {
  ScratchDir dir;
  WriteTexturedQuadObj(dir.Path(), "quad", "none.png");
  const std::string model = dir / "quad.obj", out = " -o " + dir / "q.v3d";
  for (const std::string& args : {std::string(""), model, model + out + " --fps 0", model + out + " --fps",
                                 model + out + " --scale -1", model + out + " --up x", model + out + " --colour red",
                                 model + " " + model + out}) {
    const ProgramRun run = VeskTool("import " + args);
    // Status 2 marks usage errors, distinct from the status 1 given to models that cannot be
    // imported. The cases run from no arguments and a missing output, through out-of-range or
    // missing option values, to two models at once.
    EXPECT_EQ(run.status, 2) << args << ": " << run.output;
    EXPECT_NE(run.output.find("usage"), std::string::npos) << run.output;
  }
  // Even the cases with a readable model and an -o path must stop before writing the output.
  EXPECT_FALSE(fs::exists(dir / "q.v3d"));
}

TEST(ImportModel, ScalesAndTurnsTheUpAxisAsAsked) {
  ScratchDir dir;
  WriteTextFile(dir / "tri.obj", "o Tri\nv 0 0 0\nv 1 0 0\nv 0 0 3\nf 1 2 3\n");
  struct Case {
    ImportOptions options;
    float x, y, z;  // the third vertex as the engine holds it
  } cases[] = {{{30, 2.0, false, {}}, 0, 0, 6}, {{30, 2.0, true, {}}, 0, 6, 0}, {{30, 0.5, true, {}}, 0, 1.5f, 0}};
  for (const Case& c : cases) {
    Scene3D scene;
    LoadImport(scene, Import(dir / "tri.obj", c.options));
    ASSERT_EQ(scene.objectCount, 1u);
    // Vertex (1, 0, 0) lies on the axis that turning leaves alone, so it only scales: its x equals
    // the case's scale.
    ExpectPoint(scene.objects[0].vertices[1].position, 2 * static_cast<float>(*c.options.scale) / 2, 0, 0);
    ExpectPoint(scene.objects[0].vertices[2].position, c.x, c.y, c.z);
  }
}

TEST(ImportModel, BakesStillNodesAndGivesMovingOnesAPivotAndTracks) {
  ScratchDir dir;
  WriteTextFile(dir / "moves.gltf", kAnimatedGltf);
  ImportOptions options;
  // Ten samples a second over the one-second animation put t = 0.5 s at frame 5 and the end at
  // frame 10.
  options.fps = 10;
  options.scale = 1.0;
  const ImportResult result = Import(dir / "moves.gltf", options);
  EXPECT_EQ(result.scene.frameCount, 13) << "one second at 10 samples, plus the loop frames";
  Scene3D scene;
  LoadImport(scene, result);
  ASSERT_EQ(scene.objectCount, 3u);
  const SceneObject& fixed = scene.objects[0];
  EXPECT_STREQ(fixed.name, "Fixed");
  // A node that never moves is baked: its translation goes into the vertices and it gets no key
  // track, so (1, 0, 0) becomes (11, 0, 0).
  EXPECT_EQ(fixed.keys, nullptr);
  ExpectPoint(fixed.vertices[1].position, 11, 0, 0);

  const SceneObject& mover = scene.objects[1];
  ASSERT_EQ(mover.posAnimated, 1u);
  EXPECT_EQ(mover.rotAnimated, 0u);
  EXPECT_EQ(mover.morphAnimated, 0u);
  // Halfway through, the mover is halfway to its final (0, 5, 0).
  ExpectPoint(mover.keys[5].position, 0, 2.5f, 0);
  ExpectPoint(mover.keys[10].position, 0, 5, 0);
  ExpectPoint(mover.keys[11].position, 0, 0, 0);  // the loop frame shows the start again
  ExpectPoint(mover.baseVertices[2].position, 0, 1, 0);  // pivot-relative

  const SceneObject& turner = scene.objects[2];
  ASSERT_EQ(turner.rotAnimated, 1u);
  ExpectPoint(turner.keys[3].position, 0, 0, -4);
  // Eleven rotation keys, one for each of frames 0 to 10.
  ASSERT_EQ(turner.rotKeyCount, 11u);
  EXPECT_NEAR(turner.keys[4].rotation.angle, 9.0f, 0.05f);  // 90 degrees over 10 frames, as increments
  EXPECT_NEAR(turner.keys[4].rotation.y, 1.0f, 1e-4f);
  // Played forward, the increments add up to the sampled turn.
  for (int f = 0; f < 5; ++f) scene.SceneUpdate();
  // Five updates from the start add five increments of 9 degrees, 45 in all.
  EXPECT_NEAR(scene.objects[2].rotation.angle, 45.0f, 0.1f);
}

TEST(ImportModel, MirroredNodesKeepTheirFacesTurnedOutward) {
  ScratchDir dir;
  WriteTextFile(dir / "mirror.gltf", kMirroredGltf);
  ImportOptions options;
  options.scale = 1.0;
  Scene3D scene;
  LoadImport(scene, Import(dir / "mirror.gltf", options));
  ASSERT_EQ(scene.objectCount, 1u);
  const SceneObject& o = scene.objects[0];
  // The scale of -1 in X takes vertex (1, 0, 0) to (-1, 0, 0).
  ExpectPoint(o.vertices[1].position, -1, 0, 0);
  // The corners' order, which decides the side drawn, still faces +Z.
  const float* a = o.vertices[o.faces[0].vertex[0]].position;
  const float* b = o.vertices[o.faces[0].vertex[1]].position;
  const float* c = o.vertices[o.faces[0].vertex[2]].position;
  // The z of (b - a) x (c - a) is positive when the corners run counter-clockwise seen from +Z.
  // Mirrored in the file's order, (0,0,0), (-1,0,0), (0,1,0) gives -1, so a positive value shows
  // the importer reversed the corners.
  const float z = (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
  EXPECT_GT(z, 0.0f);
  // The face normal also points along +Z.
  EXPECT_NEAR(o.faces[0].normal[2], 1.0f, 1e-4f);
}

TEST(ImportModel, FitsNamesToTheLimitsKeepsThemUniqueAndLeavesCameraTextToCameras) {
  ScratchDir dir;
  WriteTextFile(dir / "names.obj",
                "v 0 0 0\nv 1 0 0\nv 0 1 0\n"
                "o AVeryLongObjectNameA\nf 1 2 3\no AVeryLongObjectNameB\nf 1 3 2\no MyCameraRig\nf 2 1 3\n");
  Scene3D scene;
  LoadImport(scene, Import(dir / "names.obj"));
  ASSERT_EQ(scene.objectCount, 3u);
  std::set<std::string> names;
  for (uint32_t i = 0; i < 3; ++i) {
    const std::string name = scene.objects[i].name;
    // At most 11 characters: both AVeryLongObjectNameA and AVeryLongObjectNameB cut to
    // AVeryLongOb, so one of them must change further for the three names to stay distinct.
    EXPECT_LE(name.size(), 11u);
    // No object name may keep the text Camera, so MyCameraRig must be renamed.
    EXPECT_EQ(name.find("Camera"), std::string::npos) << name;
    names.insert(name);
  }
  EXPECT_EQ(names.size(), 3u);
  EXPECT_EQ(names.count("AVeryLongOb"), 1u);
  // The OBJ holds no camera, so the single camera, Camera01, is one the import adds.
  ASSERT_EQ(scene.cameraCount, 1u);
  EXPECT_STREQ(scene.cameras[0].name, "Camera01");
}

TEST(ImportModel, SplitsAMeshOverThePerObjectLimit) {
  ScratchDir dir;
  constexpr int kSide = 260;  // 67600 vertices, 134162 triangles
  std::string obj = "o Grid\n";
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) obj += "v " + std::to_string(x) + " " + std::to_string(y) + " 0\n";
  for (int y = 0; y + 1 < kSide; ++y)
    for (int x = 0; x + 1 < kSide; ++x) {
      const int a = y * kSide + x + 1;
      obj += "f " + std::to_string(a) + " " + std::to_string(a + 1) + " " + std::to_string(a + kSide + 1) + " " +
             std::to_string(a + kSide) + "\n";
    }
  WriteTextFile(dir / "grid.obj", obj);
  const ImportResult result = Import(dir / "grid.obj");
  // 260 x 260 = 67600 vertices exceed 65535, so the mesh must come out as at least two objects.
  EXPECT_GE(result.scene.objects.size(), 2u);
  for (const V3DObject& o : result.scene.objects) {
    EXPECT_LE(o.vertices.size(), 65535u);
    EXPECT_LE(o.faces.size(), 65535u);
  }
  // 259 x 259 quads, each split into two triangles, make 134162 faces, all kept across the parts.
  EXPECT_EQ(Faces(result), 2u * (kSide - 1) * (kSide - 1));
}

TEST(ImportModel, MeshWithSeveralTexturedMaterialsBecomesOneMultiMaterialObject) {
  ScratchDir dir;
  const uint8_t red[3] = {255, 0, 0}, green[3] = {0, 255, 0};
  // An 8 x 8 red picture and a 32 x 16 green one, of different sizes.
  WriteQuadrantPng(dir / "a.png", 8, 8, red, red, red, red);
  WriteQuadrantPng(dir / "b.png", 32, 16, green, green, green, green);
  WriteTextFile(dir / "two.mtl", "newmtl A\nmap_Kd a.png\nnewmtl B\nmap_Kd b.png\n");
  WriteTextFile(dir / "two.obj",
                "mtllib two.mtl\no Pair\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
                "usemtl A\nf 1/1 2/2 3/3\nusemtl B\nf 1/1 3/3 4/4\n");
  const ImportResult result = Import(dir / "two.obj");
  // Both pictures are carried over as textures.
  EXPECT_EQ(result.textures, 2u);
  Scene3D scene;
  LoadImport(scene, result);
  ASSERT_EQ(scene.objectCount, 1u);
  const SceneMaterial& m = scene.materials[scene.objects[0].materialIndex];
  EXPECT_TRUE(m.multi);
  ASSERT_EQ(m.subMaterialCount, 2u);
  // Both slots are uploaded with one size, so they are stored alike.
  EXPECT_EQ(m.slots[0].width, m.slots[1].width);
  EXPECT_EQ(m.slots[0].height, m.slots[1].height);
  EXPECT_GT(m.slots[0].pixels[0], 200);      // red picture in slot 0
  EXPECT_GT(m.slots[1].pixels[1], 200);      // green in slot 1
  // The two faces use different sub-materials, each following its usemtl line.
  EXPECT_NE(scene.objects[0].faces[0].subMaterial, scene.objects[0].faces[1].subMaterial);
}

TEST(ImportModel, CountsMatchTheSourceModels) {
  REQUIRE_TEST_MODELS();
  struct Case {
    const char* file;
    size_t objects, vertices, faces;  // as the sources hold them, triangulated
  } cases[] = {
      {"OBJ/box.obj", 1, 8, 12},                           // 8 "v" lines, 6 quads
      {"glTF2/BoxTextured-glTF/BoxTextured.gltf", 1, 24, 12},  // 24 positions, 36 indices
      {"3DS/cube_with_diffuse_texture.3DS", 1, 24, 12},
      {"FBX/cubes_with_names.fbx", 4, 516, 420},
  };
  for (const Case& c : cases) {
    // A failed read is recorded by Import's expectation, and the counts are then compared against
    // an empty result.
    const ImportResult r = Import(kModels + c.file);
    EXPECT_EQ(r.scene.objects.size(), c.objects) << c.file;
    EXPECT_EQ(Vertices(r), c.vertices) << c.file;
    EXPECT_EQ(Faces(r), c.faces) << c.file;
  }
}

TEST(ImportTool, TexturedBoxFromAnExporterRendersItsTexture) {
  REQUIRE_TEST_MODELS();
  ScratchDir dir;
  const std::string box = kModels + "glTF2/BoxTextured-glTF/BoxTextured.gltf";
  ASSERT_EQ(VeskTool("import " + box + " -o " + dir / "box.v3d").status, 0);
  ASSERT_EQ(VeskTool("render " + dir / "box.v3d" + " --mode 160x120 -o " + dir / "box.png").status, 0);
  // The picture is a blue and green logo on white; the material alone is white.
  const Picture p = ReadPngFile(dir / "box.png");
  size_t blue = 0, green = 0;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      const uint8_t* px = p.At(x, y);
      // A pixel counts as blue when blue beats red by 40 and green by 10, and as green when green
      // beats both others by 30; white gives neither a lead.
      blue += px[2] > px[0] + 40 && px[2] > px[1] + 10;
      green += px[1] > px[0] + 30 && px[1] > px[2] + 30;
    }
  // More than 200 pixels of each show the texture was drawn rather than the plain white material.
  EXPECT_GT(blue, 200u);
  EXPECT_GT(green, 200u);
}

TEST(ImportTool, AnimatedThreeDsCameraFollowsItsSourceTracks) {
  REQUIRE_TEST_MODELS();
  ScratchDir dir;
  // The camera rises 85.4 units over 3DS frames 0-30 and looks down at the
  // box; its target moves away along X over frames 30-60. Sampled at 25
  // per second, scene frames match 3DS frames.
  const ProgramRun import =
      VeskTool("import " + kModels + "3DS/TargetCameraAnim.3ds --fps 25 --scale 1 -o " + dir / "cam.v3d");
  ASSERT_EQ(import.status, 0) << import.output;
  // The same import again, in-process, so the camera's key tracks can be read directly.
  ImportOptions options;
  options.fps = 25;
  options.scale = 1.0;
  Scene3D scene;
  LoadImport(scene, Import(kModels + "3DS/TargetCameraAnim.3ds", options));
  ASSERT_EQ(scene.cameraCount, 1u);
  const SceneCamera& camera = scene.cameras[0];
  ASSERT_TRUE(camera.posAnimated);
  ASSERT_TRUE(camera.targetAnimated);
  // Keys are indexed by scene frame, which at 25 fps matches 3DS frames 0, 30 and 60.
  EXPECT_NEAR(camera.posKeys[30].position[1] - camera.posKeys[0].position[1], 85.4181f, 0.01f);
  EXPECT_NEAR(camera.targetKeys[60].position[0] - camera.targetKeys[30].position[0], 100.41f - 14.4292f, 0.01f);

  Centroid seen[3];
  const int frames[3] = {1, 30, 60};
  for (int i = 0; i < 3; ++i) {
    const std::string png = dir / ("f" + std::to_string(frames[i]) + ".png");
    ASSERT_EQ(VeskTool("render " + dir / "cam.v3d" + " --frame " + std::to_string(frames[i]) +
                       " --mode 160x120 -o " + png).status, 0);
    seen[i] = LitCentroid(ReadPngFile(png));
    ASSERT_GT(seen[i].count, 0u) << "frame " << frames[i];
  }
  EXPECT_GT(seen[1].y, seen[0].y + 5) << "the camera rose: the box sinks in the frame";
  // The target moves away along the line of sight, so the camera looks
  // down less steeply and the box, below it, sinks further.
  EXPECT_GT(seen[2].y, seen[1].y + 5) << "the target moved away: the camera levels out";
  EXPECT_NEAR(seen[2].x, seen[1].x, 5) << "and does not turn sideways";
}

TEST(ImportModel, MorphTargetsBecomeAMorphTrack) {
  REQUIRE_TEST_MODELS();
  ImportOptions options;
  // Ten samples a second; the scale stays at its default.
  options.fps = 10;
  const ImportResult result =
      Import(kModels + "glTF2/glTF-Sample-Models/AnimatedMorphCube-glTF/AnimatedMorphCube.gltf", options);
  Scene3D scene;
  LoadImport(scene, result);
  ASSERT_EQ(scene.objectCount, 1u);
  const SceneObject& cube = scene.objects[0];
  ASSERT_EQ(cube.morphAnimated, 1u);
  float largest = 0;
  // Compares each frame's morph vertices with key 0, keeping the largest per-vertex sum of
  // absolute differences in x, y and z.
  for (int f = 1; f <= scene.frameCount; ++f)
    for (uint32_t v = 0; v < cube.vertexCount; ++v) {
      const MorphVertex& a = cube.keys[0].morph[v];
      const MorphVertex& b = cube.keys[f].morph[v];
      largest = std::max(largest, std::fabs(a.x - b.x) + std::fabs(a.y - b.y) + std::fabs(a.z - b.z));
    }
  EXPECT_GT(largest, 1.0f) << "the shape changes over the animation";
}
