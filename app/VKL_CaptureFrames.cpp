/*
 * Reads the frame just shown back from the window's front buffer and writes it as the next
 * numbered PNG in the capture folder.
 */
#include "app/VKL_CaptureFrames.h"

#include <GL/gl.h>

#include <cstdio>

#include "app/VKL_Capture.h"
#include "app/VKL_PngWriter.h"

namespace {
// Fast PNG compression: frames are written at several times real time.
constexpr int kPngLevel = 1;
}  // namespace

void FrameGrabber::Grab() {
  presented = true;
  GLint readBuffer = GL_BACK;
  glGetIntegerv(GL_READ_BUFFER, &readBuffer);
  glReadBuffer(GL_FRONT);
  // Rows are packed tightly, so the read fills exactly width × height × 3 bytes of pixels.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
  glReadBuffer(static_cast<GLenum>(readBuffer));
  char name[32];
  std::snprintf(name, sizeof name, kCaptureFramePattern, next);
  failed = failed || !WritePng((folder + "/" + name).c_str(), pixels.data(), width, height, 3, true, kPngLevel);
  ++next;
}
