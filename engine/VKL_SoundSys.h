#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/VKL_Audio.h"

// Positions are 32-bit counts of decoded bytes (marks files store them), so
// the show can follow at most this much of its music.
constexpr uint64_t kMaxMusicBytes = 0xFFFFFFFFu;

// Whether music of `bytes` decoded bytes (16-bit samples at `rate` Hz in
// `channels` channels) is longer than the show can follow; if so, `text`
// says by how much ("lasts 6:40:00, more than the 6:12:49 ...").
bool MusicTooLong(uint64_t bytes, int rate, int channels, char* text, size_t size);

// The show's clock: one music stream played once, whose position in bytes
// of decoded audio drives the timeline. With no stream open (music off, or
// a file that could not be opened) every position query answers 0 and the
// music never ends.
class SoundSys {
 public:
  SoundSys();
  virtual ~SoundSys();

  // Opens the music at byte `offset` of `path` and plays it from its start.
  // A stream already open is released first. A file that cannot be played
  // gives one notice on stderr; the show then runs on at position 0. Music
  // longer than the show can follow ends after kMaxMusicBytes, with a notice.
  void OpenAndPlay(const char* path, uint32_t offset);
  void Free();
  // True when the program is to quit: the music has ended and the show does
  // not loop. In loop mode the end sets `ended` instead.
  bool PollEnd();

  uint32_t GetPosition() const;
  float GetPositionSeconds() const;
  // Seeks to `bytes`, at most 1000 bytes before the end.
  void SetPositionBytes(uint32_t bytes);
  // Seeks to `*seconds`, clamped in place to 0.2 s when below 0.01 s and to
  // 2 s before the end when beyond that.
  void SetPositionSeconds(float* seconds);
  uint32_t SecondsToBytes(float seconds) const;
  float BytesToSeconds(uint32_t bytes) const;

  // Frame-exact capture: hands the next `count` bytes of music to `out`
  // (silence without music) and advances the position by them.
  void PullVirtual(uint8_t* out, size_t count);
  // As PullVirtual for music nobody hears: the bytes are not decoded.
  void SkipVirtual(size_t count) { stream.Skip(count); }

  // Holds the music (and so the show's position) or lets it go on.
  void SetPaused(bool on) { stream.SetPaused(on); }
  bool Paused() const { return stream.Paused(); }
  void SetShowLoop(bool on) { showLoop = on; }
  bool ShowLoop() const { return showLoop; }
  bool Ended() const { return ended; }
  void ClearEnded() { ended = false; }
  bool IsOpen() const { return stream.IsOpen(); }
  uint32_t LengthBytes() const { return lengthBytes; }
  float LengthSeconds() const { return lengthSeconds; }
  int Rate() const { return stream.Rate(); }
  int Channels() const { return stream.Channels(); }

 private:
  float lengthSeconds;
  bool showLoop;
  bool ended;
  MusicStream stream;
  uint32_t lengthBytes;
  uint32_t endPosition;
};
