/*
 * Reads finished frames into memory through a ring of two slots. Start sizes either pixel pack
 * buffers or plain vectors, Queue reads the back buffer into the next slot, Collect copies out the
 * oldest, and Stop frees everything and zeroes the counters. queued and collected only ever grow;
 * their difference is the number of frames waiting, and each taken modulo kMaxQueued picks a slot.
 */
#include "render/VKL_FrameReader.h"

#include "render/VKL_Renderer.h"

#include <cstring>

namespace {
// glReadPixels of the finished frame in the back buffer, before it is
// presented, tightly packed, into `target` (a pointer, or an offset into the
// bound pack buffer).
void ReadBack(int width, int height, void* target) {
  GLint readBuffer = GL_BACK;
  // The read buffer is saved and restored so that other readers keep their source.
  gfx.GetIntegerv(GL_READ_BUFFER, &readBuffer);
  gfx.ReadBuffer(GL_BACK);
  // Alignment 1 keeps rows unpadded; for example, width 33 gives 99 bytes per row instead of 100.
  gfx.PixelStorei(GL_PACK_ALIGNMENT, 1);
  gfx.ReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, target);
  gfx.ReadBuffer(static_cast<GLenum>(readBuffer));
}
}  // namespace

void FrameReader::Start(int width, int height) {
  // Stopping first frees any earlier buffers and zeroes the counters on a restart.
  Stop();
  this->width = width;
  this->height = height;
  const size_t frameBytes = static_cast<size_t>(width) * height * 3;
  if (!LoadPixelBufferFunctions(&functions)) {
    for (std::vector<uint8_t>& frame : frames) frame.resize(frameBytes);
    return;
  }
  functions.genBuffers(kMaxQueued, buffers);
  for (GLuint buffer : buffers) {
    functions.bindBuffer(GL_PIXEL_PACK_BUFFER, buffer);
    // A null pointer only allocates storage of one frame's size for later reads.
    functions.bufferData(GL_PIXEL_PACK_BUFFER, static_cast<GLsizeiptr>(frameBytes), nullptr, GL_STREAM_READ);
  }
  functions.bindBuffer(GL_PIXEL_PACK_BUFFER, 0);
}

bool FrameReader::Queue() {
  if (Queued() >= kMaxQueued) return false;
  // For example, queued = 3 with one frame waiting writes to slot 1.
  const int at = queued % kMaxQueued;
  if (buffers[at] == 0) {
    ReadBack(width, height, frames[at].data());
  } else {
    functions.bindBuffer(GL_PIXEL_PACK_BUFFER, buffers[at]);
    ReadBack(width, height, nullptr);  // offset 0 into the buffer
    functions.bindBuffer(GL_PIXEL_PACK_BUFFER, 0);
  }
  ++queued;
  return true;
}

bool FrameReader::Collect(uint8_t* pixels) {
  if (Queued() == 0) return false;
  // collected advances before the copy, so a frame whose content is lost is dropped rather than
  // retried.
  const int at = collected++ % kMaxQueued;
  const size_t frameBytes = static_cast<size_t>(width) * height * 3;
  if (buffers[at] == 0) {
    std::memcpy(pixels, frames[at].data(), frameBytes);
    return true;
  }
  functions.bindBuffer(GL_PIXEL_PACK_BUFFER, buffers[at]);
  const void* mapped = functions.mapBuffer(GL_PIXEL_PACK_BUFFER, GL_READ_ONLY);
  if (mapped) std::memcpy(pixels, mapped, frameBytes);
  // False from unmapping: the content was lost while mapped.
  const bool kept = mapped && functions.unmapBuffer(GL_PIXEL_PACK_BUFFER) == GL_TRUE;
  functions.bindBuffer(GL_PIXEL_PACK_BUFFER, 0);
  return kept;
}

void FrameReader::Stop() {
  // A nonzero first name marks the pixel buffer path, since Start creates both buffers together.
  if (buffers[0] != 0) functions.deleteBuffers(kMaxQueued, buffers);
  for (GLuint& buffer : buffers) buffer = 0;
  for (std::vector<uint8_t>& frame : frames) frame.clear();
  queued = collected = 0;
}
