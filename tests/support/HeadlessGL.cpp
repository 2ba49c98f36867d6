/*
 * Picks the GL back end for tests and opens or closes a hidden window with a current context. The
 * constructor selects the renderer before it creates the context, and the destructor selects gl1
 * again, so code that runs later starts from the default.
 */
#include "support/HeadlessGL.h"

#include <cstdlib>

#include "platform/VKL_Display.h"
#include "platform/VKL_Environment.h"

RendererKind TestRenderer() {
  RendererKind kind = RendererKind::kGL1;
  const char* name = std::getenv("VESK_TEST_RENDERER");
  if (name) RendererKindFromName(name, &kind);
  return kind;
}

HeadlessGL::HeadlessGL(int width, int height, RendererKind renderer) : width_(width), height_(height) {
#ifndef _WIN32
  // Set only when the caller chose no video driver, so a driver chosen outside the test still
  // wins.
  if (!std::getenv("SDL_VIDEODRIVER")) SetEnvironmentValue("SDL_VIDEODRIVER", "offscreen");
#endif
  SelectRenderer(renderer);
  // Each step runs only if the one before it succeeded. A failure at any step leaves ok_ false and
  // skips the initial clear below.
  ok_ = DisplayVideoInit() && DisplayCreateWindow("vesk test", width, height, false) && DisplayCreateContext(32) &&
        DisplayMakeWindowCurrent();
  if (ok_) {
    gfx.Viewport(0, 0, width, height);
    gfx.ClearColor(0, 0, 0, 0);
    gfx.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
}

HeadlessGL::~HeadlessGL() {
  DisplayDestroyWindow();
  SelectRenderer(RendererKind::kGL1);  // the program's own default for whatever runs next
}

std::vector<uint8_t> HeadlessGL::ReadPixel(int x, int y) const {
  std::vector<uint8_t> pixel(4, 0);
  // Reads one pixel as four RGBA bytes into the zero-filled buffer.
  gfx.ReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
  return pixel;
}
