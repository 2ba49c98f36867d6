// Music in a browser: the page's WebAudio player (platform/web/vesk-audio.js)
// decodes and plays the song; the page decodes it ahead (AudioPrepare), as a
// page cannot wait for the browser's decoder.
#include "platform/VKL_Audio.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/VKL_AudioPrepare.h"

namespace {
// Set by AudioUseVirtual; when true, Play, Close, SetPosition and pausing make no page playback
// calls, and Position is `handed`.
bool virtualAudio = false;

// Each bridge forwards to the page's Module.veskAudio object; C strings are copied into JavaScript
// strings with UTF8ToString.
EM_JS(void, vesk_audio_prepare, (const char* path, uint32_t offset),
      { Module.veskAudio.prepare(UTF8ToString(path), offset); });
EM_JS(int, vesk_audio_state, (), { return Module.veskAudio.state(); });
// Returns a malloc'd UTF-8 copy of the page's failure text; the caller must free it, as
// AudioPrepared does.
EM_JS(char*, vesk_audio_failure, (), {
  var text = Module.veskAudio.failure();
  var size = lengthBytesUTF8(text) + 1;
  var pointer = _malloc(size);
  stringToUTF8(text, pointer, size);
  return pointer;
});
EM_JS(bool, vesk_audio_open, (const char* path, uint32_t offset),
      { return Module.veskAudio.open(UTF8ToString(path), offset); });
EM_JS(int, vesk_audio_rate, (), { return Module.veskAudio.rate(); });
EM_JS(int, vesk_audio_channels, (), { return Module.veskAudio.channels(); });
EM_JS(double, vesk_audio_frames, (), { return Module.veskAudio.frames(); });
EM_JS(bool, vesk_audio_play, (), { return Module.veskAudio.play(); });
EM_JS(void, vesk_audio_stop, (), { Module.veskAudio.stop(); });
EM_JS(void, vesk_audio_seek, (double frame), { Module.veskAudio.seek(frame); });
EM_JS(double, vesk_audio_position, (), { return Module.veskAudio.position(); });
EM_JS(void, vesk_audio_read, (double frame, int count, uint8_t* out), { Module.veskAudio.read(frame, count, out); });

// Holds the last failure text after its malloc'd copy is freed, so `*why` stays readable; longer
// text is cut to 255 bytes, and the next failure overwrites it.
char failure[256] = "";
}  // namespace

void AudioPrepare(const char* path, uint32_t offset) { vesk_audio_prepare(path, offset); }

AudioPrepareState AudioPrepared(const char** why) {
  const int state = vesk_audio_state();
  // A negative state is a failure, 1 is ready, and any other non-negative value is still decoding.
  if (state >= 0) return state == 1 ? AudioPrepareState::Ready : AudioPrepareState::Decoding;
  char* text = vesk_audio_failure();
  std::snprintf(failure, sizeof failure, "%s", text);
  std::free(text);
  *why = failure;
  return AudioPrepareState::Failed;
}

void AudioUseVirtual(bool on) { virtualAudio = on; }
bool AudioIsVirtual() { return virtualAudio; }
// The browser reports its output latency itself.
void AudioSetOffset(int) {}

MusicStream::MusicStream() = default;
MusicStream::~MusicStream() { Close(); }

bool MusicStream::IsOpen() const { return rate > 0; }

bool MusicStream::Open(const char* path, uint32_t offset, const char** why) {
  Close();
  const char* failed = "";
  // A failed decode is reported with the page's own reason; while still decoding, opening is tried
  // anyway.
  if (AudioPrepared(&failed) == AudioPrepareState::Failed) {
    *why = failed;
    return false;
  }
  if (!vesk_audio_open(path, offset)) {
    *why = "the page has not decoded this music";
    return false;
  }
  rate = vesk_audio_rate();
  channels = vesk_audio_channels();
  // The page counts frames: 44100 stereo frames give 44100 × 4 = 176400 bytes.
  lengthBytes = static_cast<uint64_t>(vesk_audio_frames()) * BytesPerFrame();
  handed = 0;
  return true;
}

bool MusicStream::Play(const char** why) {
  if (!IsOpen()) {
    *why = "no music is open";
    return false;
  }
  // Nothing plays in virtual mode: the position moves only by Pull and Skip.
  if (virtualAudio) return true;
  if (!vesk_audio_play()) {
    *why = "the browser gives no audio output";
    return false;
  }
  return true;
}

void MusicStream::Close() {
  if (IsOpen() && !virtualAudio) vesk_audio_stop();
  // IsOpen tests rate > 0, so zeroing rate is what marks the stream closed.
  rate = channels = 0;
  lengthBytes = 0;
  handed = 0;
  paused = false;
}

uint64_t MusicStream::Position() const {
  if (paused) return pausedAt;
  if (virtualAudio) return handed;
  // The page reports frames; they become bytes and are clamped to the length.
  return std::min(lengthBytes, static_cast<uint64_t>(vesk_audio_position()) * BytesPerFrame());
}

void MusicStream::SetPosition(uint64_t bytes) {
  if (!IsOpen()) return;
  // Clamped to the length, then rounded down to a frame: 1003 bytes in stereo (4 per frame) gives
  // frame 250 and `handed` 1000.
  const uint64_t frame = std::min(bytes, lengthBytes) / BytesPerFrame();
  handed = frame * BytesPerFrame();
  if (!virtualAudio) vesk_audio_seek(static_cast<double>(frame));
}

void MusicStream::SetPaused(bool on) {
  if (!IsOpen() || on == paused) return;
  if (on) {
    // Taken before stopping, so Position keeps returning this value while paused.
    pausedAt = Position();
    paused = true;
    if (!virtualAudio) vesk_audio_stop();
    return;
  }
  paused = false;
  // Seeks back to where it paused, then restarts; a Play failure is ignored here.
  SetPosition(pausedAt);
  const char* why = "";
  Play(&why);
}

void MusicStream::Pull(uint8_t* out, size_t count) {
  if (!IsOpen()) {
    std::memset(out, 0, count);
    return;
  }
  const size_t frames = count / BytesPerFrame();
  // Only whole frames are read, starting at frame `handed` / BytesPerFrame; for count 10 in
  // stereo, 2 frames (8 bytes) are read and the last 2 bytes are zeroed.
  vesk_audio_read(static_cast<double>(handed / BytesPerFrame()), static_cast<int>(frames), out);
  std::memset(out + frames * BytesPerFrame(), 0, count - frames * BytesPerFrame());
  // The position advances by the full count, even its zeroed tail, and never goes past the length.
  handed = std::min(lengthBytes, handed + count);
}

void MusicStream::Skip(size_t count) {
  // Only the counter moves: the next Pull reads from the frame that `handed` names, so nothing has
  // to be decoded in between.
  if (IsOpen()) handed = std::min(lengthBytes, handed + count);
}
