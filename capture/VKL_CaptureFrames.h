#pragma once
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "render/VKL_FrameReader.h"

class CaptureVideo;

// Removes what an earlier capture left in `folder` and this one rewrites:
// its numbered frames, WAV, video and capture.txt (and their unfinished
// parts), and says so in one line. Other files stay. False with a message
// in `error` when one cannot be removed.
bool RemoveEarlierCapture(const std::string& folder, std::string& error);

// The frames of a capture. After each present the frame is queued for
// reading back and the frame before it is collected into one of a few
// buffers (a driver that reads back in the background then finishes a
// frame while the next one is prepared); worker threads encode it to PNG while the next frames render,
// and one writer thread writes the frames in order: each PNG file, and the
// raw pixels to the video encoder when there is one. Without PNG frames
// the writer sends each frame to the video encoder as soon as it is read.
// When every buffer is busy the collection waits, which bounds the memory
// in use.
class FrameGrabber {
 public:
  FrameGrabber() = default;
  ~FrameGrabber();
  FrameGrabber(const FrameGrabber&) = delete;
  FrameGrabber& operator=(const FrameGrabber&) = delete;

  // Starts the threads for frames of width x height written into `folder`
  // as PNG files when `pngFrames`, and sent to `video` when it is given.
  // In the window's GL context, as are the hook and Finish.
  void Start(const std::string& folder, int width, int height, bool pngFrames, CaptureVideo* video);

  // The main loop's frame-ready hook; `self` is the FrameGrabber.
  static void FrameReady(void* self) { static_cast<FrameGrabber*>(self)->Grab(); }
  bool presented = false;  // set by every finished frame; the capture loop clears it

  int Grabbed() const { return grabbed; }  // frames read back or queued for it so far
  bool Failed() const;
  // Collects the frames still queued, waits until every frame is written
  // and ends the threads. False with the first failure in `error`; a frame
  // that failed to write is removed, those before it are complete.
  bool Finish(std::string& failure);

 private:
  // Ready: for the writer (PNG encoded, or read back when there are no PNG frames).
  enum class SlotState { Free, Rendered, Encoding, Ready };
  struct Slot {
    SlotState state = SlotState::Free;
    bool encoded = false;  // the PNG encoder succeeded
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> png;
  };

  void Grab();
  bool PublishOldest();
  void EncodeFrames();
  void WriteFrames();
  void WriteFrame(int frame, const Slot& slot);
  bool WritePngFile(int frame, const Slot& slot);
  Slot& SlotOf(int frame) { return slots[static_cast<size_t>(frame) % slots.size()]; }

  std::string folder;
  int width = 0;
  int height = 0;
  bool pngFrames = true;
  CaptureVideo* video = nullptr;
  std::vector<Slot> slots;
  std::vector<std::thread> threads;
  FrameReader reader;
  int grabbed = 0;  // frames queued for reading back (the GL thread's own)

  mutable std::mutex mutex;
  std::condition_variable changed;
  int published = 0;   // frames collected for the encoders
  int nextEncode = 0;  // next frame an encoder takes
  int nextWrite = 0;   // next frame the writer writes
  bool closing = false;
  std::string error;   // the first failure
};
