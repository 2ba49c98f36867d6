/*
 * Tests Scene3D::SetupTextures against a real GL context from HeadlessGL, inside a scratch working
 * directory. The fixture writes escena/raw.dat and enters the directory, so the glow pictures are
 * read by relative path and escena/raw2.dat is missing on purpose. One scene built from
 * Description is loaded with Load, and SetupTextures then fills textureNames with one texture per
 * material slot in material order plus the glow pictures at entries 64 and 65, and binds each
 * object to its material. The static helpers bind a texture and query it, so each changes the
 * current GL_TEXTURE_2D binding.
 */
#include "platform/VKL_GL.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "scene3d/V3DFixtures.h"
#include "support/HeadlessGL.h"
#include "support/ScratchDir.h"
#include "render/VKL_Renderer.h"

namespace {
// Runs in a fresh working directory holding escena/raw.dat (a 16 x 8 red
// picture); raw2.dat is missing.
class SceneTextures : public testing::Test {
 protected:
  void SetUp() override {
    // Stops the test before any file work if no GL context could be made.
    ASSERT_TRUE(gl.ok());
    std::filesystem::create_directories(directory / "escena");
    // JPEG is lossy, so checks on decoded colours allow a margin of 6 around 250.
    const std::vector<uint8_t> raw = SolidJpeg(16, 8, 250, 0, 0);
    std::ofstream(directory / "escena/raw.dat", std::ios::binary)
        .write(reinterpret_cast<const char*>(raw.data()), static_cast<std::streamsize>(raw.size()));
    directory.EnterIt();
  }

  // Two materials: one with three sub-materials whose pictures differ in
  // size (the middle one empty), one plain with a 4 x 4 picture.
  static V3DScene Description() {
    V3DScene d = SmallScene();
    V3DMaterial multi = PlainMaterial({0.2f, 0.4f, 0.6f});
    multi.multi = 1;
    multi.subMaterials.resize(3);
    multi.subMaterials[0].texture.jpeg = SolidJpeg(8, 4, 0, 0, 250);
    multi.subMaterials[2].texture.jpeg = SolidJpeg(2, 2, 0, 250, 0);
    multi.subMaterials[2].diffuse = {0.2f, 0.4f, 0.6f};  // the last sub-material's colours stay
    V3DMaterial plain = PlainMaterial({0.5f, 0.25f, 1.0f});
    plain.texture.jpeg = SolidJpeg(4, 4, 250, 250, 0);
    d.materials = {multi, plain};
    // Column 3 of face 0 is its sub-material index, read back later as subMaterial 2.
    d.objects[0].faces[0][3] = 2;
    d.objects.push_back(Triangle("Box02"));
    d.objects[1].materialIndex = 1;
    d.objects[1].faces[0][3] = 7;  // reset to 0: the material has no sub-materials
    return d;
  }

  static GLint Parameter(GLuint name, GLenum parameter) {
    gfx.BindTexture(GL_TEXTURE_2D, name);
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, parameter, &value);
    return value;
  }
  static GLint LevelWidth(GLuint name, GLint level) {
    gfx.BindTexture(GL_TEXTURE_2D, name);
    GLint value = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &value);
    return value;
  }
  static std::vector<uint8_t> Texels(GLuint name) {
    gfx.BindTexture(GL_TEXTURE_2D, name);
    // Room for width x 64 rows of RGB plus 3 spare bytes, enough for the small pictures here. Pack
    // alignment 1 keeps rows unpadded: a 2-wide row is 6 bytes, not 8.
    std::vector<uint8_t> texels(static_cast<size_t>(LevelWidth(name, 0)) * 64 * 3 + 3);
    gfx.PixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
    return texels;
  }

  HeadlessGL gl;
  ScratchDir directory;
};
}  // namespace

TEST_F(SceneTextures, UploadsEverySlotAndBindsObjectsToTheirMaterials) {
  // The whole check runs once with detail maps off and once with them on.
  for (bool detail : {false, true}) {
    SCOPED_TRACE(detail ? "detail maps on" : "detail maps off");
    Scene3D scene;
    Load(scene, Description());
    ASSERT_EQ(scene.materialCount, 2u) << scene.LoadFault();
    scene.SetDetailMaps(detail);
    // Texturing is switched off first, so the later check shows that SetupTextures switches it on.
    gfx.Disable(GL_TEXTURE_2D);
    // Standard error is captured to compare the report for the missing raw2.dat exactly.
    testing::internal::CaptureStderr();
    scene.SetupTextures();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(gfx.IsEnabled(GL_TEXTURE_2D));
    // The missing glow picture is reported, naming the file.
    EXPECT_EQ(said,
              "V3D Loading ERROR: Glow Picture File Can't Be Read. (escena/raw2.dat: No such file or directory)\n");

    // Four entries in material order: three sub-material slots, then the plain one.
    const SceneMaterial& multi = scene.materials[0];
    const SceneMaterial& plain = scene.materials[1];
    EXPECT_EQ(multi.slots[0].texture, 0u);
    EXPECT_EQ(multi.slots[2].texture, 2u);
    EXPECT_EQ(plain.slots[0].texture, 3u);
    // Widths per entry: 8 and 2 for the two sub-material pictures, 0 for the empty middle one, 4
    // for the plain material.
    const GLint sizes[4] = {8, 0, 2, 4};
    for (int i = 0; i < 4; ++i) {
      const GLuint name = scene.textureNames[i];
      ASSERT_TRUE(glIsTexture(name)) << i;
      EXPECT_EQ(LevelWidth(name, 0), sizes[i]) << i;
      EXPECT_EQ(Parameter(name, GL_TEXTURE_WRAP_S), GL_REPEAT);
      EXPECT_EQ(Parameter(name, GL_TEXTURE_WRAP_T), GL_REPEAT);
      EXPECT_EQ(Parameter(name, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
      // A mipmapped minifying filter only when detail maps are on.
      EXPECT_EQ(Parameter(name, GL_TEXTURE_MIN_FILTER), detail ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    }
    // Mipmaps only with detail maps: level 1 of the 8 x 4 picture is 4 wide.
    EXPECT_EQ(LevelWidth(scene.textureNames[0], 1), detail ? 4 : 0);
    GLint environment = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &environment);
    EXPECT_EQ(environment, GL_MODULATE);
    const std::vector<uint8_t> blue = Texels(scene.textureNames[0]);
    EXPECT_NEAR(blue[2], 250, 6);
    EXPECT_NEAR(blue[0], 0, 6);

    const SceneObject& first = scene.objects[0];
    const SceneObject& second = scene.objects[1];
    EXPECT_EQ(first.material, &multi);
    EXPECT_EQ(second.material, &plain);
    // The object shares the scene's array of names rather than holding its own.
    EXPECT_EQ(first.textureNames, scene.textureNames);
    EXPECT_EQ(first.faces[0].subMaterial, 2u);
    EXPECT_EQ(second.faces[0].subMaterial, 0u);
    // Object 0 takes the last sub-material's diffuse blue 0.6; object 1 takes the plain material's
    // green 0.25 with alpha 1.
    EXPECT_FLOAT_EQ(first.vertices[1].color[2], 0.6f);
    EXPECT_FLOAT_EQ(second.vertices[0].color[1], 0.25f);
    EXPECT_EQ(second.vertices[0].color[3], 1.0f);

    // Glow pictures in entries 64 and 65: raw.dat decoded, raw2.dat missing.
    const GLuint glowA = scene.textureNames[64], glowB = scene.textureNames[65];
    ASSERT_TRUE(glIsTexture(glowA));
    ASSERT_TRUE(glIsTexture(glowB));
    EXPECT_EQ(LevelWidth(glowA, 0), 16);
    EXPECT_EQ(Parameter(glowA, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(Parameter(glowA, GL_TEXTURE_WRAP_S), GL_REPEAT);  // left at the default
    EXPECT_EQ(LevelWidth(glowB, 0), 0);
    // The decoded bytes of raw.dat stay in rawPixels; the first byte is the red channel near 250,
    // and the missing file leaves a null entry.
    ASSERT_NE(scene.rawPixels[0], nullptr);
    EXPECT_NEAR(scene.rawPixels[0][0], 250, 6);
    EXPECT_EQ(scene.rawPixels[1], nullptr);
  }
}

// Running SetupTextures twice must leave no texture from the first run alive under a stale entry.
TEST_F(SceneTextures, ASecondSetUpReplacesTheFirstTextures) {
  Scene3D scene;
  Load(scene, Description());
  scene.SetupTextures();
  const std::vector<GLuint> before(scene.textureNames, scene.textureNames + 66);
  scene.SetupTextures();
  const std::vector<GLuint> after(scene.textureNames, scene.textureNames + 66);
  // Slot numbering restarts: the plain material's slot is again entry 3.
  EXPECT_EQ(scene.materials[1].slots[0].texture, 3u);
  // Every earlier name was deleted, or handed out again by this set-up.
  for (GLuint name : before) {
    // Unused entries hold 0 and are skipped.
    if (name == 0) continue;
    // GL may hand a deleted name out again, so an old name that is still a texture is accepted
    // only if the new table holds it.
    EXPECT_TRUE(!glIsTexture(name) || std::find(after.begin(), after.end(), name) != after.end()) << name;
  }
}
