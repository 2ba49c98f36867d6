#pragma once
#include "platform/VKL_GL.h"

#include <cstdint>
#include <vector>

#include "render/VKL_RenderTargetGL.h"

// Reads finished frames back from the window's back buffer, just before
// they are presented, as RGB, rows
// bottom first (as glReadPixels gives them). Where the context has pixel
// buffer objects a frame is queued into one and collected later: a driver
// that fills the buffer in the background once the frame is drawn lets the
// caller prepare the next frame meanwhile (Mesa's llvmpipe still fills it
// before the read returns). Without them a frame is read when it is queued. At most two frames wait at once. Every
// call in the window's GL context.
class FrameReader {
 public:
  static constexpr int kMaxQueued = 2;

  FrameReader() = default;
  FrameReader(const FrameReader&) = delete;
  FrameReader& operator=(const FrameReader&) = delete;

  // Readies the reader for frames of width x height.
  void Start(int width, int height);
  // Queues the back buffer's frame; false when kMaxQueued wait already.
  bool Queue();
  int Queued() const { return queued - collected; }
  // Copies the oldest queued frame into `pixels` (width x height x 3
  // bytes). False when none is queued or the driver lost its content.
  bool Collect(uint8_t* pixels);
  // Deletes the buffers; queued frames are dropped.
  void Stop();

 private:
  int width = 0;
  int height = 0;
  PixelBufferFunctions functions;
  GLuint buffers[kMaxQueued] = {};  // all 0 without pixel buffer objects
  std::vector<uint8_t> frames[kMaxQueued];  // without them: the frames read
  int queued = 0;
  int collected = 0;
};
