/*
 * Checks the headless context the renderer draws on: an immediate-mode quad over the left half
 * turns those pixels green while the right half keeps the red clear colour, and a second context
 * created as shared sees the first context's texture yet keeps its own enable flags.
 */
#include <gtest/gtest.h>

#include "platform/VKL_Display.h"
#include "support/HeadlessGL.h"
#include "render/VKL_Renderer.h"

TEST(Display, HeadlessContextDrawsAndReadsBack) {
  HeadlessGL gl(32, 32);
  ASSERT_TRUE(gl.ok());
  gfx.ClearColor(1, 0, 0, 1);
  gfx.Clear(GL_COLOR_BUFFER_BIT);
  gfx.Color4f(0, 1, 0, 1);
  gfx.Begin(GL_QUADS);  // immediate mode must work: compatibility profile
  gfx.Vertex2f(-1, -1);
  gfx.Vertex2f(0, -1);
  gfx.Vertex2f(0, 1);
  gfx.Vertex2f(-1, 1);
  gfx.End();
  // Pixel x 4 lies in the quad's half, x from -1 to 0 in clip space; pixel x 28 lies outside it.
  EXPECT_EQ(gl.ReadPixel(4, 16), (std::vector<uint8_t>{0, 255, 0, 255}));
  EXPECT_EQ(gl.ReadPixel(28, 16), (std::vector<uint8_t>{255, 0, 0, 255}));
}

TEST(Display, SharedContextKeepsItsOwnStateButSharesTextures) {
  HeadlessGL gl(16, 16);
  ASSERT_TRUE(gl.ok());
  GLuint texture = 0;
  gfx.GenTextures(1, &texture);
  gfx.BindTexture(GL_TEXTURE_2D, texture);
  const unsigned char texel[4] = {1, 2, 3, 4};
  gfx.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
  DisplayGLContext second = DisplayCreateSharedContext();
  ASSERT_NE(second, nullptr);
  ASSERT_TRUE(DisplayMakeCurrent(second));
  EXPECT_TRUE(glIsTexture(texture));
  // Fog is turned on only in the second context, so it must still be off back on the window's
  // context.
  gfx.Enable(GL_FOG);
  ASSERT_TRUE(DisplayMakeWindowCurrent());
  EXPECT_FALSE(gfx.IsEnabled(GL_FOG));
  DisplayDeleteContext(second);
}
