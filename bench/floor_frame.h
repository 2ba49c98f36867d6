#pragma once
// The floor for the render target's frame: a bare program that issues only
// the GL work a frame cannot avoid — clear, the scene's triangles into a
// 512 x 512 framebuffer, one 512 x 512 copy into a texture, the composite's
// quads over the window — in one context, with no engine code. Also the
// scene both the floor and the engine draw.
#include "platform/VKL_GL.h"
#include <SDL2/SDL.h>

namespace bench {

constexpr int kFrameSize = 512;
constexpr int kGrid = 32;  // 32 x 32 cells, two triangles each

// 2048 flat-coloured triangles over the whole frame, untextured: the same
// triangles in the engine's target and in the floor.
inline void DrawSceneTriangles() {
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_BLEND);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  const float cell = 2.0f / kGrid;
  glBegin(GL_TRIANGLES);
  for (int row = 0; row < kGrid; ++row) {
    for (int col = 0; col < kGrid; ++col) {
      const float x = -1.0f + col * cell;
      const float y = -1.0f + row * cell;
      glColor4f(col / float(kGrid), row / float(kGrid), 0.5f, 1.0f);
      glVertex2f(x, y);
      glVertex2f(x + cell, y);
      glVertex2f(x + cell, y + cell);
      glColor4f(1.0f - col / float(kGrid), 0.3f, row / float(kGrid), 0.8f);
      glVertex2f(x, y);
      glVertex2f(x + cell, y + cell);
      glVertex2f(x, y + cell);
    }
  }
  glEnd();
}

class FloorFrame {
 public:
  // Needs a current context on a window of width x height.
  FloorFrame(int width, int height) : width_(width), height_(height) {
    gen_ = reinterpret_cast<PFNGLGENFRAMEBUFFERSPROC>(SDL_GL_GetProcAddress("glGenFramebuffers"));
    bind_ = reinterpret_cast<PFNGLBINDFRAMEBUFFERPROC>(SDL_GL_GetProcAddress("glBindFramebuffer"));
    auto genRb = reinterpret_cast<PFNGLGENRENDERBUFFERSPROC>(SDL_GL_GetProcAddress("glGenRenderbuffers"));
    auto bindRb = reinterpret_cast<PFNGLBINDRENDERBUFFERPROC>(SDL_GL_GetProcAddress("glBindRenderbuffer"));
    auto storage = reinterpret_cast<PFNGLRENDERBUFFERSTORAGEPROC>(SDL_GL_GetProcAddress("glRenderbufferStorage"));
    auto attach =
        reinterpret_cast<PFNGLFRAMEBUFFERRENDERBUFFERPROC>(SDL_GL_GetProcAddress("glFramebufferRenderbuffer"));
    GLuint buffers[2];
    genRb(2, buffers);
    bindRb(GL_RENDERBUFFER, buffers[0]);
    storage(GL_RENDERBUFFER, GL_RGBA8, kFrameSize, kFrameSize);
    bindRb(GL_RENDERBUFFER, buffers[1]);
    storage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, kFrameSize, kFrameSize);
    gen_(1, &framebuffer_);
    bind_(GL_FRAMEBUFFER, framebuffer_);
    attach(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, buffers[0]);
    attach(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, buffers[1]);
    bind_(GL_FRAMEBUFFER, 0);

    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kFrameSize, kFrameSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  }

  // One frame; blurLayers 0 composites plainly.
  void Draw(int blurLayers) {
    bind_(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, kFrameSize, kFrameSize);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    DrawSceneTriangles();
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, kFrameSize, kFrameSize);

    bind_(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width_, height_);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, width_, 0, height_, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_BLEND);
    if (blurLayers == 0) {
      CompositePlain();
    } else {
      CompositeBlur(blurLayers);
    }
  }

 private:
  void Quad(float inset) const {
    glTexCoord2f(inset, inset);
    glVertex2f(0, 0);
    glTexCoord2f(1 - inset, inset);
    glVertex2f(width_, 0);
    glTexCoord2f(1 - inset, 1 - inset);
    glVertex2f(width_, height_);
    glTexCoord2f(inset, 1 - inset);
    glVertex2f(0, height_);
  }

  void CompositePlain() const {
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glColor4f(1, 1, 1, 0.8f);
    glBegin(GL_QUADS);
    Quad(0);
    glEnd();
    glDisable(GL_TEXTURE_2D);
    glBlendFunc(GL_SRC_ALPHA, GL_SRC_ALPHA);
    glColor4f(0, 0, 0, 0.5f);
    glBegin(GL_QUADS);
    Quad(0);
    glEnd();
  }

  void CompositeBlur(int layers) const {
    glBlendFunc(GL_SRC_COLOR, GL_ONE_MINUS_SRC_ALPHA);
    glBegin(GL_QUADS);
    for (int k = 0; k < layers; ++k) {
      glColor4f(0.5f, 0.5f, 0.5f, 0.3f - k * 0.075f);
      Quad(k * 0.02f);
    }
    glEnd();
  }

  int width_;
  int height_;
  PFNGLGENFRAMEBUFFERSPROC gen_;
  PFNGLBINDFRAMEBUFFERPROC bind_;
  GLuint framebuffer_ = 0;
  GLuint texture_ = 0;
};

}  // namespace bench
