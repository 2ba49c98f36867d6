#pragma once
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CaptureVideo;

// Removes what an earlier capture left in `folder` and this one rewrites:
// its numbered frames, WAV and video (and their unfinished parts), and says
// so in one line. Other files stay. False with a message in `error` when
// one cannot be removed.
bool RemoveEarlierCapture(const std::string& folder, std::string& error);

// The frames of a capture. After each present the frame is read back into
// one of a few buffers; worker threads encode it to PNG while the next frame
// renders, and one writer thread writes the frames in order: each PNG file,
// and the raw pixels to the video encoder when there is one. When every
// buffer is busy the read-back waits, which bounds the memory in use.
class FrameGrabber {
 public:
  FrameGrabber() = default;
  ~FrameGrabber();
  FrameGrabber(const FrameGrabber&) = delete;
  FrameGrabber& operator=(const FrameGrabber&) = delete;

  // Starts the threads for frames of width x height written into `folder`
  // and, when `video` is given, sent to it as well.
  void Start(const std::string& folder, int width, int height, CaptureVideo* video);

  // The main loop's after-present hook; `self` is the FrameGrabber.
  static void AfterPresent(void* self) { static_cast<FrameGrabber*>(self)->Grab(); }
  bool presented = false;  // set by every present; the capture loop clears it

  int Grabbed() const { return grabbed; }  // frames read back so far
  bool Failed() const;
  // Waits until every frame read back is written and ends the threads.
  // False with the first write failure in `error`; the frame that failed
  // is removed, those before it are complete.
  bool Finish(std::string& failure);

 private:
  enum class SlotState { Free, Rendered, Encoding, Encoded };
  struct Slot {
    SlotState state = SlotState::Free;
    bool encoded = false;  // the PNG encoder succeeded
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> png;
  };

  void Grab();
  void EncodeFrames();
  void WriteFrames();
  void WriteFrame(int frame, const Slot& slot);
  Slot& SlotOf(int frame) { return slots[static_cast<size_t>(frame) % slots.size()]; }

  std::string folder;
  int width = 0;
  int height = 0;
  CaptureVideo* video = nullptr;
  std::vector<Slot> slots;
  std::vector<std::thread> threads;

  mutable std::mutex mutex;
  std::condition_variable changed;
  int grabbed = 0;     // frames read back
  int nextEncode = 0;  // next frame an encoder takes
  int nextWrite = 0;   // next frame the writer writes
  bool closing = false;
  std::string error;   // the first write failure
};
