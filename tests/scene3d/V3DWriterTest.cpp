/*
 * Checks the V3D writer from three sides: the counts EncodeV3D puts at fixed header offsets, the
 * message V3DProblem gives for each edit that would keep a description from loading, and SaveV3D
 * leaving the earlier file untouched when a save fails. Every case starts from a fresh SmallScene,
 * so one case's edit never carries into the next.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "scene3d/V3DFixtures.h"
#include "support/ScratchDir.h"

TEST(V3DWriter, HeaderHoldsTheCountsAtTheirOffsets) {
  V3DScene d = SmallScene();
  d.frameCount = 0x1234;
  d.objects.push_back(Triangle("Box02"));
  const std::vector<uint8_t> b = EncodeV3D(d);
  // Reads a little-endian 16-bit field, low byte first: 0x1234 at offset 50 is expected as 0x34
  // followed by 0x12.
  auto u16 = [&b](size_t at) { return b[at] | (b[at + 1] << 8); };
  EXPECT_EQ(u16(26), 2);  // objects
  EXPECT_EQ(u16(28), 1);  // cameras
  EXPECT_EQ(u16(32), 1);  // materials
  EXPECT_EQ(u16(34), 1);  // lights
  EXPECT_EQ(u16(38), 1);  // paths
  EXPECT_EQ(u16(50), 0x1234);
  EXPECT_EQ(u16(56), 5);  // the first object's name length
}

TEST(V3DWriter, NamesWhatKeepsADescriptionFromLoading) {
  const struct {
    const char* label;
    std::function<void(V3DScene&)> edit;
    const char* problem;
  } cases[] = {
      {"sound", [](V3DScene&) {}, ""},
      {"long object name", [](V3DScene& s) { s.objects[0].name = "TwelveChars!"; }, "object 0: name longer than 11 bytes"},
      {"vertex index", [](V3DScene& s) { s.objects[0].faces[0][0] = 7; }, "object 0: a face uses a vertex out of range"},
      {"camera text", [](V3DScene& s) { s.cameras[0].name = "Main"; }, "the first camera's name must start"},
      {"earlier camera text", [](V3DScene& s) { s.materials[0].texture.name = "Camera.jpg"; },
       "no earlier data may hold that text"},
      {"lights without cameras", [](V3DScene& s) { s.cameras.clear(); }, "add a camera"},
      {"short light track", [](V3DScene& s) { s.lights[0].positionTrack = std::vector<V3DPoint>(3); },
       "light 0: a track must cover every frame"},
  };
  for (const auto& c : cases) {
    // Tags any failure inside the loop with the case's label, so a failing row can be told apart.
    SCOPED_TRACE(c.label);
    V3DScene d = SmallScene();
    c.edit(d);
    const std::string problem = V3DProblem(d);
    // An empty expected problem marks the sound case, which must give no problem at all. Every
    // other case only needs to contain its phrase, so the full message may say more around it.
    if (*c.problem)
      EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
    else
      EXPECT_EQ(problem, "");
  }
}

TEST(V3DWriter, AFailedSaveKeepsTheEarlierFile) {
  ScratchDir dir;
  const std::string path = dir / "writer_keep.v3d";
  std::string error;
  ASSERT_TRUE(SaveV3D(SmallScene(), path, &error)) << error;
  V3DScene bad = SmallScene();
  // SmallScene's scene has one material, and index 5 is out of range for it.
  bad.objects[0].materialIndex = 5;
  // The bad scene is refused before the file is touched: the bytes read back below still equal the
  // first good encoding.
  EXPECT_FALSE(SaveV3D(bad, path, &error));
  EXPECT_EQ(error, path + ": object 0: material index out of range");
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> onDisk((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(onDisk, EncodeV3D(SmallScene()));
  // A path inside a missing folder fails when the file is opened, and the error puts the system's
  // message after the path.
  EXPECT_FALSE(SaveV3D(SmallScene(), "/nonexistent/dir/x.v3d", &error));
  EXPECT_EQ(error, "cannot write /nonexistent/dir/x.v3d: No such file or directory");
}
