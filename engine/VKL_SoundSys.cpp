/*
 * Wraps one MusicStream as the show's clock. OpenAndPlay opens the stream, caps its usable length
 * at kMaxMusicBytes rounded down to whole frames, and starts playback. Positions are read clamped
 * to that length, and seeks are clamped short of the end. PollEnd compares the clamped position
 * with endPosition on each call, and conversions between seconds and bytes use the rate times the
 * bytes per frame. MusicTooLong builds the notice that OpenAndPlay prints.
 */
#include "engine/VKL_SoundSys.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {
// h:mm:ss of whole seconds: `seconds` rounded down, or up.
void FormatClock(double seconds, bool up, char* text, size_t size) {
  // The cast truncates; with ceil the last partial second counts as a whole one. For example,
  // 3661.2 s prints as 1:01:01 when rounded down and as 1:01:02 when rounded up.
  const uint64_t whole = static_cast<uint64_t>(up ? std::ceil(seconds) : seconds);
  std::snprintf(text, size, "%llu:%02u:%02u", static_cast<unsigned long long>(whole / 3600),
                static_cast<unsigned>(whole / 60 % 60), static_cast<unsigned>(whole % 60));
}
}  // namespace

bool MusicTooLong(uint64_t bytes, int rate, int channels, char* text, size_t size) {
  // Returns false without touching `text` when the music fits, or when the rate or channel count
  // cannot give a duration.
  if (bytes <= kMaxMusicBytes || rate <= 0 || channels <= 0) return false;
  // Counts 2 bytes per sample per channel. At 44100 Hz stereo that is 176400 bytes/s, so the limit
  // 4294967295 bytes is 24347.9 s, printed as 6:45:47.
  const double bytesPerSecond = static_cast<double>(rate) * channels * 2;
  char length[32], limit[32], layout[32];
  // A song just over the limit is said to be longer than it.
  FormatClock(bytes / bytesPerSecond, true, length, sizeof length);
  FormatClock(kMaxMusicBytes / bytesPerSecond, false, limit, sizeof limit);
  if (channels <= 2)
    std::snprintf(layout, sizeof layout, "%s", channels == 1 ? "mono" : "stereo");
  else
    std::snprintf(layout, sizeof layout, "%d channels", channels);
  std::snprintf(text, size, "lasts %s, more than the %s the player can count at %d Hz %s (%llu bytes of decoded sound)",
                length, limit, rate, layout, static_cast<unsigned long long>(kMaxMusicBytes));
  return true;
}

SoundSys::SoundSys() : lengthSeconds(0.0f), showLoop(false), ended(false), lengthBytes(0), endPosition(0) {}

SoundSys::~SoundSys() = default;

void SoundSys::OpenAndPlay(const char* path, uint32_t offset) {
  ended = false;
  const char* why = "";
  if (!stream.Open(path, offset, &why)) {
    std::fprintf(stderr, "vesk: music \"%s\" (from byte %u) cannot be played: %s; the show runs without it\n", path,
                 offset, why);
    // After a failed open, GetPosition clamps every position to 0 and the length in seconds is 0.
    lengthBytes = endPosition = 0;
    lengthSeconds = 0.0f;
    return;
  }
  char tooLong[200];
  if (MusicTooLong(stream.LengthBytes(), stream.Rate(), stream.Channels(), tooLong, sizeof tooLong))
    std::fprintf(stderr, "vesk: music \"%s\" %s; the show ends there\n", path, tooLong);
  // Rounds the cap down to whole frames so the end never falls inside a frame. With 4 bytes per
  // frame, 4294967295 % 4 = 3, which gives 4294967292.
  const uint64_t countable = kMaxMusicBytes - kMaxMusicBytes % stream.BytesPerFrame();
  // lengthBytes and endPosition start out equal; PollEnd relies on GetPosition being clamped to
  // lengthBytes so that it can reach endPosition exactly.
  lengthBytes = endPosition = static_cast<uint32_t>(std::min(stream.LengthBytes(), countable));
  lengthSeconds = BytesToSeconds(lengthBytes);
  if (!stream.Play(&why))
    std::fprintf(stderr, "vesk: no audio output (%s); the show plays on the clock without sound\n", why);
}

void SoundSys::Free() {
  stream.Close();
  lengthBytes = endPosition = 0;
  lengthSeconds = 0.0f;
}

bool SoundSys::PollEnd() {
  if (!stream.IsOpen()) return false;
  // The test is exact equality. Because GetPosition clamps to lengthBytes, a stream that has run
  // past the cap still reads as endPosition.
  if (GetPosition() != endPosition) return false;
  if (!showLoop) return true;
  // In loop mode the end is only recorded, and `ended` stays set until ClearEnded or the next
  // OpenAndPlay.
  ended = true;
  return false;
}

uint32_t SoundSys::GetPosition() const {
  return static_cast<uint32_t>(std::min<uint64_t>(stream.Position(), lengthBytes));
}

float SoundSys::GetPositionSeconds() const { return BytesToSeconds(GetPosition()); }

void SoundSys::SetPositionBytes(uint32_t bytes) {
  if (!stream.IsOpen()) return;
  // Keeps every byte seek at least 1000 bytes before the end.
  const uint32_t last = lengthBytes - 1000u;
  stream.SetPosition(bytes > last ? last : bytes);
}

void SoundSys::SetPositionSeconds(float* seconds) {
  if (!stream.IsOpen()) return;
  // For example, with 180 s of music a request for 179 s becomes 178 s, and a request for 0
  // becomes 0.2 s; the caller sees the clamped value.
  if (*seconds > lengthSeconds - 2.0f)
    *seconds = lengthSeconds - 2.0f;
  else if (*seconds < 0.01f)
    *seconds = 0.2f;
  stream.SetPosition(SecondsToBytes(*seconds));
}

uint32_t SoundSys::SecondsToBytes(float seconds) const {
  // A zero, negative or NaN time gives byte 0, because the comparison is false for each of them.
  if (!stream.IsOpen() || !(seconds > 0.0f)) return 0;
  const double frames = static_cast<double>(seconds) * stream.Rate();
  // Truncating to whole frames first keeps the offset frame-aligned. For example, 1.5 s at 44100
  // Hz is 66150 frames, which is 264600 bytes at 4 bytes per frame.
  const double bytes = static_cast<double>(static_cast<uint64_t>(frames)) * stream.BytesPerFrame();
  // Saturates at the largest 32-bit position instead of letting the cast overflow.
  return bytes >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<uint32_t>(bytes);
}

float SoundSys::BytesToSeconds(uint32_t bytes) const {
  if (!stream.IsOpen()) return 0.0f;
  return static_cast<float>(static_cast<double>(bytes) / (static_cast<double>(stream.Rate()) * stream.BytesPerFrame()));
}

void SoundSys::PullVirtual(uint8_t* out, size_t count) {
  if (stream.IsOpen())
    stream.Pull(out, count);
  else
    std::memset(out, 0, count);
}
