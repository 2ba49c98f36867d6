#include "engine/VKL_SoundSys.h"

#include <cstdio>
#include <cstring>

SoundSys::SoundSys() : lengthSeconds(0.0f), showLoop(false), ended(false), lengthBytes(0), endPosition(0) {}

SoundSys::~SoundSys() = default;

void SoundSys::OpenAndPlay(const char* path, uint32_t offset) {
  ended = false;
  const char* why = "";
  if (!stream.Open(path, offset, &why)) {
    std::fprintf(stderr, "vesk: music \"%s\" (from byte %u) cannot be played: %s; the show runs without it\n", path,
                 offset, why);
    lengthBytes = endPosition = 0;
    lengthSeconds = 0.0f;
    return;
  }
  lengthBytes = endPosition = static_cast<uint32_t>(stream.LengthBytes());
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
  if (GetPosition() != endPosition) return false;
  if (!showLoop) return true;
  ended = true;
  return false;
}

uint32_t SoundSys::GetPosition() const { return static_cast<uint32_t>(stream.Position()); }

float SoundSys::GetPositionSeconds() const { return BytesToSeconds(GetPosition()); }

void SoundSys::SetPositionBytes(uint32_t bytes) {
  if (!stream.IsOpen()) return;
  const uint32_t last = lengthBytes - 1000u;
  stream.SetPosition(bytes > last ? last : bytes);
}

void SoundSys::SetPositionSeconds(float* seconds) {
  if (!stream.IsOpen()) return;
  if (*seconds > lengthSeconds - 2.0f)
    *seconds = lengthSeconds - 2.0f;
  else if (*seconds < 0.01f)
    *seconds = 0.2f;
  stream.SetPosition(SecondsToBytes(*seconds));
}

uint32_t SoundSys::SecondsToBytes(float seconds) const {
  if (!stream.IsOpen() || !(seconds > 0.0f)) return 0;
  const double frames = static_cast<double>(seconds) * stream.Rate();
  const double bytes = static_cast<double>(static_cast<uint64_t>(frames)) * stream.BytesPerFrame();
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
