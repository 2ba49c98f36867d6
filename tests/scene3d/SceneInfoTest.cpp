/*
 * Runs the built vesk-tool's scene-info command on V3D files encoded from scenes built in memory,
 * and checks its text and JSON reports. SceneInfo builds the shell command, drops standard error
 * and returns the exit status with the captured standard output. Has is a plain substring test, so
 * checks don't depend on the order of the report's sections. A valid file must exit with 0 and
 * show the loaded values, a file with a bad face index exits with 1 and names the fault, and
 * malformed arguments exit with 2.
 */
#include <gtest/gtest.h>

#include "support/RunProgram.h"
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "scene3d/V3DFixtures.h"

namespace {
struct ToolRun {
  int status;
  std::string out;
};

ToolRun SceneInfo(const std::string& arguments) {
  // Arguments are pasted in unquoted, so callers quote paths with ShellQuote; passing "a b c"
  // relies on this to hand the tool three separate words.
  const std::string command = BuiltProgram("vesk-tool") + " scene-info " + arguments + " 2>/dev/null";
  const ProgramRun run = RunShellCommand(command);
  return {run.status, run.output};
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
}  // namespace

TEST(SceneInfo, DescribesTheSceneAsLoaded) {
  V3DScene d = SmallScene();
  // Gives the object a rotation so the report shows an axis and an angle. The expected axis (0.5,
  // 0.3, -0.2) is this (0.5, -0.2, -0.3) with the last two components swapped and the new middle
  // one negated, and an angle near pi is printed as 180.
  d.objects[0].rotationTrack = std::vector<V3DRotation>{{0.5f, -0.2f, -0.3f, 3.14159265f}};
  // An 8 x 4 picture, so the report's texture line reads "(8 x 4)".
  d.materials[0].texture.jpeg = SolidJpeg(8, 4, 1, 2, 3);
  TempFile file(EncodeV3D(d));
  const ToolRun text = SceneInfo(ShellQuote(file.path()));
  EXPECT_EQ(text.status, 0) << text.out;
  EXPECT_TRUE(Has(text.out, "objects: 1\n")) << text.out;
  EXPECT_TRUE(Has(text.out, "name: \"Box01\"\n"));
  EXPECT_TRUE(Has(text.out, "pivot: (10, 30, -20)\n"));         // converted axes
  EXPECT_TRUE(Has(text.out, "- (1, 0, 0)\n"));                  // pivot-relative vertex
  EXPECT_TRUE(Has(text.out, "axis: (0.5, 0.300000012, -0.200000003)\n"));
  EXPECT_TRUE(Has(text.out, "angle: 180\n"));
  EXPECT_TRUE(Has(text.out, "textures: (8 x 4)\n"));
  EXPECT_TRUE(Has(text.out, "name: \"Camera01\"\n"));
  EXPECT_TRUE(Has(text.out, "glowALimitSize: ("));
  EXPECT_TRUE(Has(text.out, "coefficients: (1, 3, 3)\n"));

  const ToolRun json = SceneInfo(ShellQuote(file.path()) + " --json");
  EXPECT_EQ(json.status, 0);
  EXPECT_EQ(json.out.front(), '{');
  EXPECT_TRUE(Has(json.out, "\"counts\": {\"objects\": 1, \"materials\": 1, \"cameras\": 1, \"lights\": 1, \"paths\": 1}"))
      << json.out;
  EXPECT_TRUE(Has(json.out, "\"vertexPositions\": [\n"));
  EXPECT_TRUE(Has(json.out, "[0, 0, -2],\n"));
  EXPECT_TRUE(Has(json.out, "\"coefficients\": [1, 3, 3]"));
}

TEST(SceneInfo, NamesTheFaultThatRefusesAFile) {
  V3DScene d = SmallScene();
  // The object has 3 vertices, so vertex 40 in face 0 makes the loader refuse the file.
  d.objects[0].faces[0][1] = 40;
  TempFile file(EncodeV3D(d));
  const ToolRun text = SceneInfo(ShellQuote(file.path()));
  EXPECT_EQ(text.status, 1);
  EXPECT_TRUE(Has(text.out, "refused: ")) << text.out;
  EXPECT_TRUE(Has(text.out, "face 0 uses vertex 40 of 3")) << text.out;
  const ToolRun json = SceneInfo(ShellQuote(file.path()) + " --json");
  EXPECT_TRUE(Has(json.out, "\"refused\": \"")) << json.out;
  // For a missing file the whole of standard output is one line: the path, then the refusal
  // message.
  EXPECT_EQ(SceneInfo("/nonexistent.v3d").out, "/nonexistent.v3d: refused: V3D Scene File Not Founde.\n");
  // Three words where one path is expected give status 2, distinct from the 1 of a refused file.
  EXPECT_EQ(SceneInfo("a b c").status, 2);
}
