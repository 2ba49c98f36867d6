#pragma once
// Opens a hidden window with a current GL context on SDL's offscreen driver
// for tests that draw and read pixels back. Keep one per test (fixture
// member); it closes the window when it goes away.
#include "platform/VKL_GL.h"
#include "render/VKL_Renderer.h"

#include <cstdint>
#include <vector>

// The back end the GL tests draw with: gl1 unless VESK_TEST_RENDERER names
// another ("gles2"), so the same tests can be run against either.
RendererKind TestRenderer();

class HeadlessGL {
 public:
  explicit HeadlessGL(int width = 64, int height = 64, RendererKind renderer = TestRenderer());
  ~HeadlessGL();
  HeadlessGL(const HeadlessGL&) = delete;
  HeadlessGL& operator=(const HeadlessGL&) = delete;

  bool ok() const { return ok_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // RGBA pixel at (x, y), y counted from the bottom as in GL.
  std::vector<uint8_t> ReadPixel(int x, int y) const;

 private:
  bool ok_ = false;
  int width_;
  int height_;
};
