#include "support/HeadlessGL.h"

#include <cstdlib>

#include "platform/VKL_Display.h"
#include "platform/VKL_Environment.h"

HeadlessGL::HeadlessGL(int width, int height) : width_(width), height_(height) {
#ifndef _WIN32
  if (!std::getenv("SDL_VIDEODRIVER")) SetEnvironmentValue("SDL_VIDEODRIVER", "offscreen");
#endif
  ok_ = DisplayVideoInit() && DisplayCreateWindow("vesk test", width, height, false) && DisplayCreateContext(32) &&
        DisplayMakeWindowCurrent();
  if (ok_) {
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
}

HeadlessGL::~HeadlessGL() { DisplayDestroyWindow(); }

std::vector<uint8_t> HeadlessGL::ReadPixel(int x, int y) const {
  std::vector<uint8_t> pixel(4, 0);
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
  return pixel;
}
