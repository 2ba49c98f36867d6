/*
 * Checks that UploadPicture binds the given texture for each TextureUse and sets that use's wrap
 * mode, filters, texture environment, level-0 width and mipmap presence, and that it leaves the
 * unpack alignment at 1. The test runs in a headless GL context. Each case creates a fresh texture
 * and sets alignment 4 and environment GL_REPLACE beforehand, so the checks show what the upload
 * changed; it then deletes the texture. A final glGetError check requires that no GL error is left
 * pending after the loop.
 */
#include "platform/VKL_GL.h"
#include <gtest/gtest.h>

#include <vector>

#include "support/HeadlessGL.h"
#include "textures/VKL_TextureUpload.h"
#include "render/VKL_Renderer.h"

namespace {
// Reads from whatever texture is bound to GL_TEXTURE_2D, which is the one UploadPicture left
// bound.
GLint TexParameter(GLenum name) {
  GLint value = 0;
  glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
  return value;
}

// The width of an undefined mip level reads as 0, which is how the test tells whether mipmaps were
// built.
GLint LevelWidth(int level) {
  GLint value = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &value);
  return value;
}

GLint Environment() {
  GLint value = 0;
  glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &value);
  return value;
}
}  // namespace

TEST(TextureUpload, EachUseSetsItsOwnParameters) {
  HeadlessGL gl;
  ASSERT_TRUE(gl.ok());
  const struct {
    TextureUse use;
    GLint wrap, minFilter, magFilter, environment, width;
    bool mipmaps;
  } cases[] = {
      {TextureUse::SceneMaterial, GL_REPEAT, GL_LINEAR, GL_LINEAR, GL_MODULATE, 16, false},
      {TextureUse::SceneMaterialDetailed, GL_REPEAT, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_MODULATE, 16, true},
      {TextureUse::GlowPicture, GL_REPEAT, GL_LINEAR, GL_LINEAR, GL_REPLACE, 16, false},
      {TextureUse::LayerPicture, GL_CLAMP, GL_LINEAR, GL_LINEAR, GL_REPLACE, 16, false},
      {TextureUse::OverlaySmooth, GL_CLAMP, GL_LINEAR, GL_LINEAR, GL_MODULATE, 16, false},
      {TextureUse::OverlaySharp, GL_CLAMP, GL_NEAREST, GL_NEAREST, GL_MODULATE, 16, false},
      {TextureUse::LensFlare, GL_CLAMP, GL_LINEAR, GL_LINEAR, GL_REPLACE, 128, false},
      {TextureUse::Particle, GL_CLAMP, GL_LINEAR, GL_LINEAR, GL_REPLACE, 16, false},
  };
  // Sized 128 x 128 x 3 so that the LensFlare case, whose level 0 comes out 128 wide, has enough
  // pixels to read.
  const std::vector<unsigned char> pixels(128 * 128 * 3, 200);
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.use));
    GLuint name = 0;
    gfx.GenTextures(1, &name);
    // Alignment 4 beforehand lets the check below show that the upload set it to 1.
    gfx.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);  // a use that sets none keeps it
    UploadPicture(c.use, name, 16, 8, pixels.data());
    GLint bound = 0;
    gfx.GetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, static_cast<GLint>(name));
    EXPECT_EQ(TexParameter(GL_TEXTURE_WRAP_S), c.wrap);
    EXPECT_EQ(TexParameter(GL_TEXTURE_WRAP_T), c.wrap);
    EXPECT_EQ(TexParameter(GL_TEXTURE_MIN_FILTER), c.minFilter);
    EXPECT_EQ(TexParameter(GL_TEXTURE_MAG_FILTER), c.magFilter);
    EXPECT_EQ(Environment(), c.environment);
    EXPECT_EQ(LevelWidth(0), c.width);
    // Level 1 exists only for the use that builds mipmaps.
    EXPECT_EQ(LevelWidth(1) > 0, c.mipmaps);
    GLint alignment = 0;
    gfx.GetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    EXPECT_EQ(alignment, 1);
    gfx.DeleteTextures(1, &name);
  }
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
