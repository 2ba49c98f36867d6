#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/VKL_PlaybackClock.h"

struct mpg123_handle_struct;

// Music output: one MP3 stream, read from a byte offset of a file to its
// end, decoded to signed 16-bit PCM in the stream's own rate and channel
// count, and played once on the default output device. The position counts
// the PCM bytes the listener has heard: those handed to the device minus the
// chunk it still holds, advanced smoothly between device callbacks
// (PlaybackClock) and shifted by the audio offset; once playback has reached
// the end it equals the length exactly.
//
// In virtual mode (frame-exact capture, tests) no device is opened: the
// position is exactly the bytes pulled with Pull().
class MusicStream {
 public:
  MusicStream();
  virtual ~MusicStream();

  // Opens and scans the stream for its exact length. False with a reason in
  // `why` when the file is missing or holds no decodable MP3 data.
  bool Open(const char* path, uint32_t offset, const char** why);
  // Starts playback from the current position. False with a reason when no
  // output device can be opened: the music then goes on without sound, its
  // position following the clock from here.
  bool Play(const char** why);
  void Close();

  bool IsOpen() const;
  uint64_t LengthBytes() const { return lengthBytes; }
  int Rate() const { return rate; }
  int Channels() const { return channels; }
  int BytesPerFrame() const { return channels * 2; }
  uint64_t Position() const;
  // Moves playback to `bytes` (rounded down to a whole frame, at most the length).
  void SetPosition(uint64_t bytes);
  // Holds the music where it is (the position stands still) or lets it go
  // on from there. Going on opens the output device when there is none and
  // the mode is no longer virtual (a show replayed unseen plays on aloud).
  void SetPaused(bool on);
  bool Paused() const { return paused; }
  // Virtual mode: decodes the next `count` bytes into `out` (silence past the
  // end) and advances the position by them.
  void Pull(uint8_t* out, size_t count);
  // Virtual mode: advances the position as Pull does without decoding the
  // bytes (music nobody hears); the decoder moves there before it decodes again.
  void Skip(size_t count);

 private:
  static void DeviceCallback(void* self, uint8_t* out, int count);
  // Returns the bytes of music decoded (the rest is silence).
  size_t Decode(uint8_t* out, size_t count);
  void ResetClock();
  void StartSilentClock();

  mpg123_handle_struct* decoder = nullptr;
  void* source = nullptr;  // the file the decoder reads, with its offset
  uint32_t device = 0;     // SDL audio device id; 0 = none
  int rate = 0;
  int channels = 0;
  uint64_t lengthBytes = 0;
  uint64_t handed = 0;  // PCM bytes decoded and handed over (to the device or to Pull)
  bool finished = false;
  bool seekPending = false;  // Skip moved the position past what the decoder read
  bool paused = false;
  uint64_t pausedAt = 0;
  bool silent = false;       // no audio device: the position follows the clock
  uint64_t silentFrom = 0;   // the position when the clock started
  uint64_t silentSince = 0;  // microseconds of ClockMicroseconds() then
  mutable PlaybackClock clock;  // guarded by the device lock
};

// Virtual audio: music streams open no device and advance only by Pull().
void AudioUseVirtual(bool on);
bool AudioIsVirtual();

// The picture follows the sound by `milliseconds` (negative: runs ahead of
// it), for outputs with latency: positions are those heard that long ago.
// Virtual mode ignores it.
void AudioSetOffset(int milliseconds);
