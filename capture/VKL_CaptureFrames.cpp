#include "capture/VKL_CaptureFrames.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "capture/VKL_Capture.h"
#include "capture/VKL_CaptureInfo.h"
#include "capture/VKL_CaptureVideo.h"
#include "capture/VKL_PngWriter.h"
#include "platform/VKL_ChildProcess.h"
#include "platform/VKL_FileWrite.h"
#include "platform/VKL_Paths.h"
#include "platform/VKL_StopRequest.h"

namespace {
// Fast PNG compression: frames are written at several times real time.
constexpr int kPngLevel = 1;
constexpr unsigned kMaxEncoders = 4;
// Frame buffers in flight: enough to keep every encoder busy and to let
// the encoders fall behind for a few frames while the drawing takes every
// core, within this much memory (at least two, so reading back and
// encoding overlap).
constexpr size_t kSlotsBeyondEncoders = 6;
constexpr size_t kMaxBufferedBytes = size_t{256} << 20;
constexpr auto kStopCheck = std::chrono::milliseconds(50);

// "frame000123.png": the name of a numbered frame.
bool IsFrameName(const std::string& name) {
  constexpr size_t kDigits = 6;
  if (name.size() < 5 + kDigits + 4 || name.compare(0, 5, "frame") != 0 || name.compare(name.size() - 4, 4, ".png") != 0)
    return false;
  return std::all_of(name.begin() + 5, name.end() - 4, [](char c) { return c >= '0' && c <= '9'; });
}

bool IsVideoName(const std::string& name) {
  const std::string video = kCaptureVideoFile;
  return name == video || name == video + ".part" || name == video + ".video.part";
}

bool IsInfoName(const std::string& name) {
  const std::string info = kCaptureInfoFile;
  return name == info || name == info + ".part";
}
}  // namespace

bool RemoveEarlierCapture(const std::string& folder, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code fsError;
  std::vector<fs::path> frames, others;
  for (fs::directory_iterator it(PathFromUtf8(folder), fsError), end; !fsError && it != end; it.increment(fsError)) {
    const std::string name = Utf8FromPath(it->path().filename());
    if (IsFrameName(name)) frames.push_back(it->path());
    else if (name == kCaptureAudioFile || IsVideoName(name) || IsInfoName(name))
      others.push_back(it->path());
  }
  if (fsError) {
    error = "cannot read the folder " + folder + ": " + fsError.message();
    return false;
  }
  if (frames.empty() && others.empty()) return true;
  std::string removed;
  if (!frames.empty()) removed = std::to_string(frames.size()) + (frames.size() == 1 ? " frame" : " frames");
  for (const fs::path& path : others) removed += (removed.empty() ? "" : ", ") + Utf8FromPath(path.filename());
  frames.insert(frames.end(), others.begin(), others.end());
  for (const fs::path& path : frames) {
    if (!fs::remove(path, fsError) && fsError) {
      error = "cannot remove " + Utf8FromPath(path) + " of an earlier capture: " + fsError.message();
      return false;
    }
  }
  std::fprintf(stderr, "vesk: capture: removed %s of an earlier capture in %s\n", removed.c_str(), folder.c_str());
  return true;
}

FrameGrabber::~FrameGrabber() {
  std::string ignored;
  Finish(ignored);
}

void FrameGrabber::Start(const std::string& folder, int width, int height, bool pngFrames, CaptureVideo* video) {
  this->folder = folder;
  this->width = width;
  this->height = height;
  this->pngFrames = pngFrames;
  this->video = video;
  const size_t frameBytes = std::max<size_t>(1, static_cast<size_t>(width) * height * 3);
  const unsigned encoders = pngFrames ? std::clamp(std::thread::hardware_concurrency(), 1u, kMaxEncoders) : 0;
  const size_t slotCount = std::max<size_t>(2, std::min(encoders + kSlotsBeyondEncoders, kMaxBufferedBytes / frameBytes));
  slots = std::vector<Slot>(slotCount);
  for (Slot& slot : slots) slot.pixels.resize(frameBytes);
  reader.Start(width, height);
  grabbed = published = nextEncode = nextWrite = 0;
  closing = false;
  error.clear();
  for (unsigned i = 0; i < encoders; ++i) threads.emplace_back(&FrameGrabber::EncodeFrames, this);
  threads.emplace_back(&FrameGrabber::WriteFrames, this);
}

bool FrameGrabber::Failed() const {
  std::lock_guard<std::mutex> lock(mutex);
  return !error.empty();
}

void FrameGrabber::Grab() {
  presented = true;
  if (!reader.Queue()) return;  // only after a stop request left two frames queued
  ++grabbed;
  if (reader.Queued() == FrameReader::kMaxQueued) PublishOldest();
}

// Collects the oldest queued frame into the next slot, once that is free,
// for the encoders. False when a stop request came first or the frame could
// not be read.
bool FrameGrabber::PublishOldest() {
  std::unique_lock<std::mutex> lock(mutex);
  Slot& slot = SlotOf(published);
  // A writer stuck on a stalled ffmpeg must not hold up a stop request.
  while (slot.state != SlotState::Free) {
    if (StopRequested()) return false;
    changed.wait_for(lock, kStopCheck);
  }
  lock.unlock();  // a free slot belongs to this thread alone
  const bool read = reader.Collect(slot.pixels.data());
  lock.lock();
  if (!read) {
    if (error.empty()) error = "frame " + std::to_string(published) + " could not be read back from the GL driver";
    return false;
  }
  slot.state = pngFrames ? SlotState::Rendered : SlotState::Ready;
  ++published;
  changed.notify_all();
  return true;
}

void FrameGrabber::EncodeFrames() {
  LowerThreadPriority();  // as ffmpeg's (CaptureVideo::Start)
  std::unique_lock<std::mutex> lock(mutex);
  for (;;) {
    changed.wait(lock, [this] { return nextEncode < published || closing; });
    if (nextEncode >= published) return;
    Slot& slot = SlotOf(nextEncode++);
    slot.state = SlotState::Encoding;
    lock.unlock();
    slot.encoded = EncodePng(slot.pixels.data(), width, height, 3, true, kPngLevel, slot.png);
    lock.lock();
    slot.state = SlotState::Ready;
    changed.notify_all();
  }
}

void FrameGrabber::WriteFrames() {
  // A write to ffmpeg after it has gone fails here instead of ending the
  // process.
  FailWritesToClosedPipes();
  std::unique_lock<std::mutex> lock(mutex);
  for (;;) {
    changed.wait(lock, [this] {
      return SlotOf(nextWrite).state == SlotState::Ready || (closing && nextWrite == published);
    });
    if (SlotOf(nextWrite).state != SlotState::Ready) return;
    Slot& slot = SlotOf(nextWrite);
    const bool skip = !error.empty();
    lock.unlock();
    if (!skip) WriteFrame(nextWrite, slot);
    lock.lock();
    slot.state = SlotState::Free;
    ++nextWrite;
    changed.notify_all();
  }
}

// Runs on the writer thread.
void FrameGrabber::WriteFrame(int frame, const Slot& slot) {
  if (pngFrames && !WritePngFile(frame, slot)) return;
  if (video) video->WriteFrame(slot.pixels.data());
}

// The frame's PNG file. False when it could not be written: the failure is
// recorded (under the lock) and nothing of the file is left.
bool FrameGrabber::WritePngFile(int frame, const Slot& slot) {
  char name[32];
  std::snprintf(name, sizeof name, kCaptureFramePattern, frame);
  const std::string path = folder + "/" + name;
  std::string failure;
  if (!slot.encoded) {
    failure = "cannot write " + path + ": PNG encoding failed";
  } else {
    const int fd = CreateBinaryFile(path.c_str());
    int code = fd < 0 ? errno : WriteAll(fd, slot.png.data(), slot.png.size());
    if (fd >= 0) {
      const int closeError = CloseFile(fd);
      if (code == 0) code = closeError;
    }
    if (code != 0) {
      failure = "cannot write " + path + ": " + std::strerror(code);
      RemoveFile(path.c_str());
    }
  }
  if (failure.empty()) return true;
  std::lock_guard<std::mutex> lock(mutex);
  error = failure;
  return false;
}

bool FrameGrabber::Finish(std::string& failure) {
  while (reader.Queued() > 0 && PublishOldest()) {
  }
  reader.Stop();
  {
    std::lock_guard<std::mutex> lock(mutex);
    closing = true;
  }
  changed.notify_all();
  for (std::thread& thread : threads) thread.join();
  threads.clear();
  std::lock_guard<std::mutex> lock(mutex);
  failure = error;
  return error.empty();
}
