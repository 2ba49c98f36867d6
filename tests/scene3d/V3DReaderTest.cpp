/*
 * Tests the V3D scene loader: each test builds a scene with the authoring writer, encodes it,
 * loads the bytes through Scene3D::SceneLoad via the fixtures, and checks the held fields. Held
 * points use the axes (x, z, -y) of the file's (x, y, z), so a file y of 20 reads back as a held z
 * of -20. Rotation axes and scales use other swaps, shown in the track test. Refused files must
 * leave every count at zero and the objects pointer null, with LoadFault naming the fault and the
 * stderr notice naming the file. A few tests also run SceneUpdate to see the loaded tracks take
 * effect.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>

#include "engine/VKL_Random.h"
#include "scene3d/V3DFixtures.h"

namespace {
// Tracks store angles in radians and the loader holds degrees, so kPi reads back as 180, kPi / 3
// as 60 and kPi / 4 as 45.
const float kPi = 3.14159265358979f;

// In text mode: the log is a text file, with CR LF line ends on Windows.
std::string ReadText(const char* path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Counts of the scene as one number per kind, for quick comparisons.
std::vector<uint32_t> Counts(const Scene3D& s) {
  // The order is objects, materials, cameras, lights, paths, so {0, 1, 1, 1, 1} reads as a scene
  // with no objects and one of each other kind.
  return {s.objectCount, s.materialCount, s.cameraCount, s.lightCount, s.pathCount};
}
}  // namespace

TEST(V3DReader, ReadsTheSmallSceneWithConvertedAxes) {
  Scene3D scene;
  const std::string notices = Load(scene, SmallScene());
  EXPECT_EQ(notices, "");
  EXPECT_EQ(scene.LoadFault(), std::string());
  ASSERT_EQ(Counts(scene), (std::vector<uint32_t>{1, 1, 1, 1, 1}));
  EXPECT_EQ(scene.frameCount, 10);
  // The held up axis is y, since the file's z becomes the held y.
  EXPECT_EQ(scene.upVector[1], 1.0f);
  EXPECT_EQ(scene.nearPlane, 4.5f);
  EXPECT_EQ(scene.drawOrder[0], 0u);

  const SceneObject& o = scene.objects[0];
  EXPECT_STREQ(o.name, "Box01");
  EXPECT_TRUE(o.multitextureReady);
  // Pivot (10, 20, 30) is held as (10, 30, -20); no track keeps world space.
  EXPECT_EQ(o.position[1], 30.0f);
  EXPECT_EQ(o.position[2], -20.0f);
  EXPECT_EQ(o.keys, nullptr);
  // Vertex 1 is (10, 22, 30) in the file; its y of 22 becomes the held z, negated.
  EXPECT_EQ(o.vertices[1].position[2], -22.0f);
  // The base copy is converted like the live vertices: vertex 2's file z of 33 becomes held y.
  EXPECT_EQ(o.baseVertices[2].position[1], 33.0f);
  // The source copy keeps file axes, so vertex 0's x of 11 is unchanged and there is no pivot
  // subtraction.
  EXPECT_EQ(o.sourceVertices[0].position[0], 11.0f);
  // Vertex normal (1, 2, 3) is held as (1, 3, -2).
  EXPECT_EQ(o.vertices[0].normal[1], 3.0f);
  EXPECT_EQ(o.vertices[0].normal[2], -2.0f);
  // Face normal (0, 1, 0) becomes (0, 0, -1) under the same swap.
  EXPECT_EQ(o.faces[0].normal[1], 0.0f);
  EXPECT_EQ(o.faces[0].normal[2], -1.0f);
  EXPECT_EQ(o.vertices[0].color[0], 1.0f);
  EXPECT_EQ(o.faceTex2[0], 2u);
  // Texture vertex 2 is (0, 1, 0), so its V coordinate is 1.
  EXPECT_EQ(o.texV[2], 1.0f);

  const SceneMaterial& m = scene.materials[0];
  EXPECT_FALSE(m.multi);
  EXPECT_EQ(m.diffuse[1], 0.25f);
  EXPECT_EQ(m.diffuse[3], 1.0f);
  EXPECT_FLOAT_EQ(m.shininess, 40.0f);
  // Opacity is one minus the file's transparency: 1 - 0.25 = 0.75.
  EXPECT_FLOAT_EQ(m.opacity, 0.75f);
  EXPECT_EQ(m.lineWidth, 2.0f);

  const SceneCamera& c = scene.cameras[0];
  EXPECT_STREQ(c.name, "Camera01");
  // Camera position (0, -100, 50) is held as (0, 50, 100).
  EXPECT_EQ(c.position[1], 50.0f);
  EXPECT_EQ(c.position[2], 100.0f);
  // The three stored rotations (1, 2, 3) land on turnY, tiltX and rollZ in file order, without
  // axis conversion.
  EXPECT_EQ(c.turnY, 1.0f);
  EXPECT_EQ(c.tiltX, 2.0f);
  EXPECT_EQ(c.rollZ, 3.0f);

  const SceneLight& l = scene.lights[0];
  EXPECT_TRUE(l.hasTarget);
  // Light position (1, 2, 3) is held as (1, 3, -2); the fourth component 1 makes it a positional
  // light.
  EXPECT_EQ(l.position[1], 3.0f);
  EXPECT_EQ(l.position[3], 1.0f);
  // Target (4, 5, 6) is held with z = -5.
  EXPECT_EQ(l.target[2], -5.0f);
  EXPECT_FLOAT_EQ(l.specularBoost, 0.5f);
  EXPECT_FLOAT_EQ(l.diffuse[0], 0.5f);
  EXPECT_FLOAT_EQ(l.specular[2], 1.1f);
  EXPECT_EQ(l.spotDirection[0], 58.0f);
  EXPECT_EQ(l.glNumber, 0x4000);  // GL_LIGHT0
}

// The lambda copies the shared generator's step, so after RandomSetState(12345) each light must
// draw four values in the order limitA, sizeA, limitB, sizeB, light 0 before light 1. Any other
// draw during loading would shift every later value. The ranges that follow are limitA 21 to 70,
// sizeA 21 to limitA + 20, limitB 40 to 89 and sizeB 0 to limitB - 1.
TEST(V3DReader, LightGlowsDrawFromTheSharedGeneratorInOrder) {
  V3DScene d = SmallScene();
  d.lights.push_back(d.lights[0]);
  uint32_t state = 12345;
  auto next = [&state] {
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 0x7FFF);
  };
  // Seeding must come before Load, since the loader draws from the same state the lambda replays.
  RandomSetState(12345);
  Scene3D scene;
  Load(scene, d);
  for (uint32_t i = 0; i < 2; ++i) {
    const SceneLight& l = scene.lights[i];
    const int limitA = 21 + next() % 50;
    const int sizeA = next() % limitA + 21;
    const int limitB = 40 + next() % 50;
    const int sizeB = next() % limitB;
    EXPECT_EQ(l.glowLimitA, limitA);
    EXPECT_EQ(l.glowSizeA, sizeA);
    EXPECT_EQ(l.glowLimitB, limitB);
    EXPECT_EQ(l.glowSizeB, sizeB);
    EXPECT_TRUE(l.glowGrowingA);
    EXPECT_FALSE(l.glowGrowingB);
    EXPECT_EQ(l.index, static_cast<int32_t>(i));
  }
}

TEST(V3DReader, AFileWithoutObjectsStillReadsCamerasLightsAndPaths) {
  V3DScene d = SmallScene();
  d.objects.clear();
  Scene3D scene;
  Load(scene, d);
  EXPECT_EQ(Counts(scene), (std::vector<uint32_t>{0, 1, 1, 1, 1}));
  // Reading a path after zero objects shows the reader skips the empty object section and stays
  // aligned.
  EXPECT_STREQ(scene.paths[0].name, "Path01");
}

TEST(V3DReader, TracksConvertRotationsAndScalesAndMakeShapesPivotRelative) {
  V3DScene d = SmallScene();
  V3DObject& o = d.objects[0];
  // Key 1 (4, 5, 6) is held as (4, 6, -5), as the checks below expect.
  o.positionTrack = std::vector<V3DPoint>{{1.0f, 2.0f, 3.0f}, {4.0f, 5.0f, 6.0f}};
  // The rotation axis is converted as (x, -z, y), unlike points: (0.5, -0.2, -0.3) is held as
  // (0.5, 0.3, -0.2), and the angle kPi becomes 180.
  o.rotationTrack = std::vector<V3DRotation>{{0.5f, -0.2f, -0.3f, kPi}};
  // Scale keys swap y and z without a sign change: (1, 2, 3) becomes (1, 3, 2).
  o.scaleTrack = std::vector<V3DPoint>{{1.0f, 2.0f, 3.0f}};
  Scene3D scene;
  Load(scene, d);
  ASSERT_EQ(scene.objectCount, 1u);
  const SceneObject& s = scene.objects[0];
  ASSERT_NE(s.keys, nullptr);
  EXPECT_EQ(s.posKeyCount, 2u);
  EXPECT_EQ(s.rotKeyCount, 1u);
  EXPECT_EQ(s.scaleKeyCount, 1u);
  EXPECT_EQ(s.keys[1].position[1], 6.0f);
  EXPECT_EQ(s.keys[1].position[2], -5.0f);
  const AxisAngle& r = s.keys[0].rotation;
  EXPECT_FLOAT_EQ(r.x, 0.5f);
  EXPECT_FLOAT_EQ(r.y, 0.3f);
  EXPECT_FLOAT_EQ(r.z, -0.2f);
  EXPECT_FLOAT_EQ(r.angle, 180.0f);
  EXPECT_FLOAT_EQ(s.firstRotation.angle, 180.0f);
  // firstRotation holds key 0, while the live rotation starts at zero and is only built up by
  // ObjectUpdate.
  EXPECT_EQ(s.rotation.angle, 0.0f);
  EXPECT_EQ(s.keys[0].scale[0], 1.0f);
  EXPECT_EQ(s.keys[0].scale[1], 3.0f);
  EXPECT_EQ(s.keys[0].scale[2], 2.0f);
  // Vertex (11, 20, 30) less pivot (10, 20, 30), in held axes.
  EXPECT_EQ(s.vertices[0].position[0], 1.0f);
  EXPECT_EQ(s.baseVertices[0].position[0], 1.0f);
  EXPECT_EQ(s.vertices[2].position[1], 3.0f);
  EXPECT_EQ(s.sourceVertices[0].position[0], 11.0f);
}

TEST(V3DReader, AMorphTrackAloneKeepsWorldSpaceAndFillsFrameCountPlusOneBlocks) {
  V3DScene d = SmallScene();
  d.frameCount = 4;
  std::vector<std::vector<V3DPoint>> blocks;
  for (int f = 0; f <= 4; ++f)
    blocks.push_back({{float(f), 1.0f, 2.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, float(-f)}});
  d.objects[0].morphTrack = blocks;
  Scene3D scene;
  Load(scene, d);
  ASSERT_EQ(scene.objectCount, 1u);
  const SceneObject& o = scene.objects[0];
  EXPECT_EQ(o.morphAnimated, 1u);
  // A morph track alone leaves vertices in world space, so vertex 0 keeps x = 11.
  EXPECT_EQ(o.vertices[0].position[0], 11.0f);
  ASSERT_NE(o.keys, nullptr);
  // Blocks fill keys 0 to frameCount, five for frameCount 4, and their points are not
  // axis-converted.
  for (int f = 0; f <= 4; ++f) {
    ASSERT_NE(o.keys[f].morph, nullptr) << f;
    EXPECT_EQ(o.keys[f].morph[0].x, float(f));
    EXPECT_EQ(o.keys[f].morph[0].y, 1.0f);  // as stored, not converted
    EXPECT_EQ(o.keys[f].morph[2].z, float(-f));
  }
  // The keys array has frameCount + 3 entries; entries 5 and 6 exist but carry no block.
  EXPECT_EQ(o.keys[5].morph, nullptr);
  EXPECT_EQ(o.keys[6].morph, nullptr);  // frameCount + 3 keys
}

TEST(V3DReader, ScenesAtTheEdgesOfTheFormatLoad) {
  // frameCount 0: one morph block, one field-of-view value and one key per
  // light track. The update reads the tracks at frame 1 and holds them.
  V3DScene d = SmallScene();
  d.frameCount = 0;
  d.objects[0].morphTrack = std::vector<std::vector<V3DPoint>>{{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}};
  d.cameras[0].fovTrack = std::vector<float>{kPi / 3};
  d.lights[0].positionTrack = std::vector<V3DPoint>{{0, 0, 9}};
  d.lights[0].targetTrack = std::vector<V3DPoint>{{0, 5, 0}};
  Scene3D scene;
  Load(scene, d);
  ASSERT_STREQ(scene.LoadFault(), "");
  EXPECT_EQ(scene.frameCount, 0);
  scene.SceneUpdate();
  // The single field-of-view value kPi / 3 reads back as 60 degrees at frame 1.
  EXPECT_FLOAT_EQ(scene.cameras[0].fov, 60.0f);
  EXPECT_EQ(scene.objects[0].vertices[2].position[2], 9.0f);  // the block, as stored
  // The light track key (0, 0, 9) is held with y = 9.
  EXPECT_EQ(scene.lights[0].position[1], 9.0f);

  // A face's sub-material id is bound by its low byte: 257 is slot 1.
  V3DScene m = SmallScene();
  m.materials[0].multi = 1;
  m.materials[0].subMaterials.resize(2);
  m.objects[0].faces[0][3] = 257;
  Scene3D multi;
  Load(multi, m);
  ASSERT_STREQ(multi.LoadFault(), "");
  EXPECT_EQ(multi.objects[0].faces[0].subMaterial, 257u);
}

TEST(V3DReader, MultiOtherThanOneIsAMaterialWithoutSubMaterials) {
  V3DScene d = SmallScene();
  // Only multi == 1 selects sub-materials; 2 reads as a plain material that still carries a
  // self-illumination float.
  d.materials[0].multi = 2;
  d.materials[0].selfIllum = 123.0f;
  Scene3D scene;
  Load(scene, d);
  ASSERT_EQ(scene.materialCount, 1u);
  EXPECT_FALSE(scene.materials[0].multi);
  // Reading the camera name intact shows the reader consumed exactly the extra float and stayed
  // aligned.
  EXPECT_STREQ(scene.cameras[0].name, "Camera01");  // the self-illumination float was consumed
}

TEST(V3DReader, SubMaterialsFillSlotsAndTheLastColoursRemain) {
  V3DScene d = SmallScene();
  V3DMaterial m = PlainMaterial();
  m.multi = 1;
  for (int i = 0; i < 3; ++i) {
    V3DSubMaterial sub;
    sub.diffuse = {0.1f * float(i), 0.0f, 0.0f};
    sub.shininess = 0.5f;
    sub.texture.name = "sub" + std::to_string(i) + ".jpg";
    if (i == 1) sub.texture.jpeg = SolidJpeg(4, 2, 200, 10, 10);
    m.subMaterials.push_back(sub);
  }
  d.materials = {m};
  d.objects[0].faces[0][3] = 2;
  Scene3D scene;
  Load(scene, d);
  ASSERT_EQ(scene.materialCount, 1u) << scene.LoadFault();
  const SceneMaterial& s = scene.materials[0];
  EXPECT_TRUE(s.multi);
  EXPECT_EQ(s.subMaterialCount, 3u);
  // The material keeps the colours of the last sub-material read: i = 2 gives diffuse 0.2, and
  // shininess 0.5 reads back as 50.
  EXPECT_FLOAT_EQ(s.diffuse[0], 0.2f);
  EXPECT_FLOAT_EQ(s.shininess, 50.0f);
  // The material's size comes from sub-material 1, the only one with picture data: 4 x 2.
  EXPECT_EQ(s.width, 4);
  EXPECT_EQ(s.height, 2);
  // A slot whose sub-material has no JPEG bytes has no pixels.
  EXPECT_EQ(s.slots[0].pixels, nullptr);
  ASSERT_NE(s.slots[1].pixels, nullptr);
  EXPECT_NEAR(s.slots[1].pixels[0], 200, 6);
  // Index 4 * 2 * 3 - 2 = 22 lies in the last of eight three-byte pixels; the tolerance of 6
  // allows for JPEG loss.
  EXPECT_NEAR(s.slots[1].pixels[4 * 2 * 3 - 2], 10, 6);
  EXPECT_EQ(s.slots[2].slot, 2);
  EXPECT_EQ(scene.objects[0].faces[0].subMaterial, 2u);
  EXPECT_STREQ(scene.cameras[0].name, "Camera01");
}

TEST(V3DReader, BezierPathsLogTheirPointsAndCoefficients) {
  Scene3D scene;
  Load(scene, SmallScene());
  const BezierPath& p = scene.paths[0];
  EXPECT_EQ(p.pointCount, 3);
  EXPECT_EQ(p.pointCountCopy, 3);
  EXPECT_EQ(p.pivot[2], 3.0f);  // as stored
  EXPECT_EQ(p.points[2].z, 2.0f);
  EXPECT_EQ(p.coefficients[0], 1.0);
  EXPECT_EQ(p.coefficients[1], 3.0);
  EXPECT_EQ(p.coefficients[2], 3.0);
  // The loader writes its path log to BEZIER1.LOG in the working directory; the file is compared
  // byte for byte.
  EXPECT_EQ(ReadText("BEZIER1.LOG"),
            "\n\nBezier Pivot 1.000000 2.000000 3.000000"
            "\nControl Point 0, 0.000000 0.000000 0.000000"
            "\nControl Point 1, 1.000000 1.000000 1.000000"
            "\nControl Point 2, 2.000000 0.000000 2.000000"
            "\nBern_Coef 0 1.000000\nBern_Coef 1 3.000000\nBern_Coef 2 3.000000");
}

TEST(V3DReader, EmptyNamesAndTracksOfCamerasAndLights) {
  V3DScene d = SmallScene();
  d.objects[0].name = "";
  d.paths[0].name = "";
  V3DCamera& c = d.cameras[0];
  // Eleven values of kPi / 4 cover frames 0 to 10 of the ten-frame scene and read back as 45
  // degrees.
  c.fovTrack = std::vector<float>(11, kPi / 4);
  // Nine keys are the fewest a camera track may have here; fewer are refused in the broken-file
  // test.
  c.positionTrack = std::vector<V3DPoint>(9, V3DPoint{1.0f, 2.0f, 3.0f});
  c.rotationTrack = {{1.0f, -2.0f, 3.0f, 0.5f}};
  c.targetTrack = std::vector<V3DPoint>(10, V3DPoint{0.0f, 7.0f, 0.0f});
  d.lights[0].positionTrack = std::vector<V3DPoint>(11, V3DPoint{0.0f, 0.0f, 9.0f});
  d.lights[0].targetTrack = std::vector<V3DPoint>(9, V3DPoint{});
  Scene3D scene;
  Load(scene, d);
  ASSERT_EQ(scene.cameraCount, 1u) << scene.LoadFault();
  EXPECT_STREQ(scene.objects[0].name, "");
  EXPECT_STREQ(scene.paths[0].name, "");
  const SceneCamera& s = scene.cameras[0];
  EXPECT_TRUE(s.fovAnimated && s.posAnimated && s.targetAnimated);
  EXPECT_FLOAT_EQ(s.fovTrack[10], 45.0f);
  EXPECT_EQ(s.posKeyCount, 9u);
  EXPECT_EQ(s.rotKeyCount, 1u);
  EXPECT_EQ(s.posKeys[8].position[2], -2.0f);
  // Unlike object rotations, camera rotation keys keep their stored axis, so y stays -2.
  EXPECT_EQ(s.posKeys[0].rotation.y, -2.0f);  // camera rotations are kept as stored
  EXPECT_EQ(s.targetKeyCount, 10u);
  // Target (0, 7, 0) is held with z = -7.
  EXPECT_EQ(s.targetKeys[9].position[2], -7.0f);
  const SceneLight& l = scene.lights[0];
  EXPECT_EQ(l.posAnimated, 1u);
  // Eleven light keys are the most that fit for ten frames; twelve are refused in the broken-file
  // test.
  EXPECT_EQ(l.posKeyCount, 11);
  EXPECT_EQ(l.posKeys[10].position[1], 9.0f);
  EXPECT_EQ(l.posKeys[10].w, 1.0f);
  EXPECT_EQ(l.targetAnimated, 1u);
  EXPECT_EQ(l.targetKeyCount, 9);
}

TEST(V3DReader, TheFirstCameraTextInTheFileWins) {
  V3DScene d = SmallScene();
  d.objects[0].name = "Camera99";
  d.lights.clear();
  d.paths.clear();
  // LoadBytes skips the V3DProblem check that Load performs, so the flagged scene still reaches
  // the reader.
  EXPECT_NE(V3DProblem(d), "");  // the writer's check sees it too
  Scene3D scene;
  LoadBytes(scene, EncodeV3D(d));
  // The camera is read from the object's record, wherever that leads.
  ASSERT_EQ(scene.cameraCount, 1u) << scene.LoadFault();
  EXPECT_STREQ(scene.cameras[0].name, "Camera99");
}

TEST(V3DReader, AMissingFileIsReportedAndLeavesTheSceneEmpty) {
  Scene3D scene;
  // A scene is loaded first so the failed load is seen to empty a filled slot.
  Load(scene, SmallScene());
  testing::internal::CaptureStderr();
  scene.SceneLoad("/nonexistent/escena/none.v3d");
  // The notice carries the path and the system's error text after the reader's fixed message.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "V3D Loading ERROR: V3D Scene File Not Founde. (/nonexistent/escena/none.v3d: No such file or directory)\n");
  EXPECT_EQ(Counts(scene), (std::vector<uint32_t>{0, 0, 0, 0, 0}));
}

TEST(V3DReader, LoadingASlotAgainReplacesTheScene) {
  Scene3D scene;
  V3DScene d = SmallScene();
  Load(scene, d);
  d.objects.push_back(Triangle("Box02"));
  // After the second load the counts and names come from the second file only.
  Load(scene, d);  // the sanitizer build checks that the first arrays are freed
  ASSERT_EQ(scene.objectCount, 2u);
  EXPECT_STREQ(scene.objects[1].name, "Box02");
}

// Broken files: each is refused with a notice that names the file and the
// fault, and the slot stays empty.
TEST(V3DReader, RefusesBrokenFiles) {
  using Edit = std::function<void(V3DScene&)>;
  using Patch = std::function<void(std::vector<uint8_t>&)>;
  const Edit none = [](V3DScene&) {};
  const Patch keep = [](std::vector<uint8_t>&) {};
  const struct Case {
    const char* label;
    Edit edit;
    Patch patch;
    const char* fault;
  } cases[] = {
      {"short header", none, [](auto& b) { b.resize(40); }, "header is cut short"},
      {"cut in an object", none, [](auto& b) { b.resize(100); }, "object 0 needs"},
      {"cut in the last path", none, [](auto& b) { b.resize(b.size() - 3); }, "path 0"},
      {"object count beyond the file", none, [](auto& b) { b[26] = 0xFF, b[27] = 0x7F; }, "object count 32767"},
      {"object name too long", [](V3DScene& s) { s.objects[0].name = "ABCDEFGHIJKL"; }, keep,
       "is 12 bytes long, at most 11"},
      {"negative name length", [](V3DScene& s) { s.objects[0].name = std::string(200, 'x'); }, keep,
       "name length -56"},
      {"camera name too long", [](V3DScene& s) { s.cameras[0].name = "Camera" + std::string(20, 'x'); }, keep,
       "camera 0: the name is 26"},
      {"face vertex", [](V3DScene& s) { s.objects[0].faces[0][2] = 3; }, keep, "face 0 uses vertex 3 of 3"},
      {"texture vertex", [](V3DScene& s) { s.objects[0].faceTexIndices[0][1] = 9; }, keep,
       "uses texture vertex 9 of 3"},
      {"material index", [](V3DScene& s) { s.objects[0].materialIndex = 1; }, keep, "uses material 1 of 1"},
      {"sub-material id",
       [](V3DScene& s) {
         s.materials[0].multi = 1;
         s.materials[0].subMaterials.resize(2);
         s.objects[0].faces[0][3] = 2;
       },
       keep, "uses sub-material 2, material 0 has 2"},
      {"sub-material id whose low byte is out of range",
       [](V3DScene& s) {
         s.materials[0].multi = 1;
         s.materials[0].subMaterials.resize(2);
         s.objects[0].faces[0][3] = 0x0102;
       },
       keep, "uses sub-material 258, material 0 has 2"},
      {"eleven sub-materials",
       [](V3DScene& s) {
         s.materials[0].multi = 1;
         s.materials[0].subMaterials.resize(11);
       },
       keep, "11 sub-materials, at most 10"},
      {"65 textures", [](V3DScene& s) { s.materials.resize(65, PlainMaterial()); }, keep, "more than 64 textures"},
      {"empty object track", [](V3DScene& s) { s.objects[0].positionTrack = std::vector<V3DPoint>{}; }, keep,
       "a track of 0 keys"},
      {"object track too long", [](V3DScene& s) { s.objects[0].scaleTrack = std::vector<V3DPoint>(14); }, keep,
       "a track of 14 keys, expected 1 to 13"},
      {"morph without vertices",
       [](V3DScene& s) {
         s.objects[0].vertices.clear();
         s.objects[0].faces.clear();
         s.objects[0].faceTexIndices.clear();
         s.objects[0].morphTrack = std::vector<std::vector<V3DPoint>>(11);
       },
       keep, "morph track without vertices"},
      {"camera track too short", [](V3DScene& s) { s.cameras[0].positionTrack = std::vector<V3DPoint>(8); }, keep,
       "camera 0: a track of 8 keys does not cover frames 0 to 8"},
      {"camera rotation keys", [](V3DScene& s) {
         s.cameras[0].positionTrack = std::vector<V3DPoint>(9);
         s.cameras[0].rotationTrack = std::vector<V3DRotation>(12);
       }, keep, "12 rotation keys for 9 position keys"},
      {"light track too long", [](V3DScene& s) { s.lights[0].positionTrack = std::vector<V3DPoint>(12); }, keep,
       "light 0: a track of 12 keys, at most 11 fit"},
      // The cameras, light and path after the picture take less than 200 bytes.
      {"JPEG past the end", [](V3DScene& s) { s.materials[0].texture.jpeg = SolidJpeg(8, 8, 1, 2, 3); },
       [](auto& b) { b.resize(b.size() - 200); }, "bytes of JPEG data, the file holds"},
      {"no camera text", [](V3DScene& s) { s.cameras[0].name = "Cam01"; }, keep, "text \"Camera\") is missing"},
      {"camera text at the start", none, [](auto& b) { std::memcpy(b.data(), "Camera", 6); },
       "would start before the file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    V3DScene d = SmallScene();
    c.edit(d);
    std::vector<uint8_t> bytes = EncodeV3D(d);
    c.patch(bytes);
    Scene3D scene;
    const std::string notices = LoadBytes(scene, bytes);
    EXPECT_NE(std::string(scene.LoadFault()).find(c.fault), std::string::npos) << scene.LoadFault();
    // Every refusal notice starts with the fixed prefix and the temporary file's path.
    EXPECT_EQ(notices.rfind("V3D Loading ERROR: " + TempFolder() + "/vesk_picture_", 0), 0u) << notices;
    EXPECT_EQ(Counts(scene), (std::vector<uint32_t>{0, 0, 0, 0, 0}));
    // A refused file leaves no object array behind, not just a zero count.
    EXPECT_EQ(scene.objects, nullptr);
  }
}

// A picture too big for a scene texture is refused with a notice; the scene
// loads without it.
TEST(V3DReader, RefusesPicturesTooBigToHoldAndLoadsTheScene) {
  V3DScene d = SmallScene();
  std::vector<uint8_t> jpeg = SolidJpeg(8, 8, 1, 2, 3);
  // The header is patched to claim 8 x 9000 pixels, which the loader refuses for a scene texture.
  SetJpegFrameSize(jpeg, 8, 9000);
  d.materials[0].texture.jpeg = jpeg;
  Scene3D scene;
  const std::string notice = LoadBytes(scene, EncodeV3D(d));
  EXPECT_NE(notice.find("material 0, texture 0 (\"plain.jpg\") refused: the picture is 8 x 9000 pixels"),
            std::string::npos)
      << notice;
  ASSERT_EQ(scene.materialCount, 1u);
  // Only the picture is dropped: the material stays, its slot has no pixels and LoadFault stays
  // empty.
  EXPECT_EQ(scene.materials[0].slots[0].pixels, nullptr);
  EXPECT_STREQ(scene.LoadFault(), "");
}
