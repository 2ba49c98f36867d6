/*
 * Plays MP3 music stored at an offset inside a larger file. mpg123 decodes it through ReadSource
 * and SeekSource, which make the offset look like the start of the file, and SDL's audio thread
 * pulls PCM through DeviceCallback and Decode. The position is counted in PCM bytes handed out,
 * and clock turns that count into the byte being heard. Without a device the stream runs silent,
 * its position taken from the wall clock; with virtual audio, Position returns handed, which only
 * Pull and Skip move forward.
 */
#include "platform/VKL_Audio.h"

#include "platform/VKL_RegularFile.h"

#include <SDL2/SDL.h>
#include <mpg123.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/VKL_Clock.h"
#include "platform/VKL_FileOffset.h"

namespace {
bool virtualAudio = false;
int audioOffsetMs = 0;

// The decoder reads the file as if it began at `offset`.
struct OffsetFile {
  FILE* file;
  int64_t offset;
};

mpg123_ssize_t ReadSource(void* handle, void* buffer, size_t count) {
  OffsetFile* source = static_cast<OffsetFile*>(handle);
  const size_t got = std::fread(buffer, 1, count, source->file);
  // A read error is reported as -1; a short read without an error returns the smaller count, 0 at
  // the end of the file.
  return std::ferror(source->file) ? -1 : static_cast<mpg123_ssize_t>(got);
}

off_t SeekSource(void* handle, off_t position, int whence) {
  OffsetFile* source = static_cast<OffsetFile*>(handle);
  if (whence == SEEK_SET) position += source->offset;
  if (!FileSeek(source->file, position, whence)) return -1;
  const int64_t now = FileTell(source->file);
  // With the music at offset 1000, a decoder seek to 0 goes to file byte 1000 and reports 0; a
  // position before the offset is refused with -1.
  return now < source->offset ? -1 : static_cast<off_t>(now - source->offset);
}

void CloseSource(void* handle) {
  OffsetFile* source = static_cast<OffsetFile*>(handle);
  std::fclose(source->file);
  delete source;
}

bool OpenDevice(int rate, int channels, SDL_AudioCallback callback, void* self, uint32_t* device) {
  if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec want;
  SDL_zero(want);
  want.freq = rate;
  want.format = AUDIO_S16SYS;
  want.channels = static_cast<Uint8>(channels);
  // 2048 frames per callback; with no allowed changes, SDL keeps the requested format and converts
  // for the hardware itself.
  want.samples = 2048;
  want.callback = callback;
  want.userdata = self;
  *device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  return *device != 0;
}
}  // namespace

void AudioUseVirtual(bool on) { virtualAudio = on; }
bool AudioIsVirtual() { return virtualAudio; }
void AudioSetOffset(int milliseconds) { audioOffsetMs = milliseconds; }

MusicStream::MusicStream() = default;

MusicStream::~MusicStream() { Close(); }

bool MusicStream::IsOpen() const { return decoder != nullptr; }

bool MusicStream::Open(const char* path, uint32_t offset, const char** why) {
  // Closing first frees any earlier decoder, source and device, so Open can be called again on the
  // same stream.
  Close();
  // The music is the tail of the main scene file: the same limit as its reader.
  FILE* file = OpenRegularFile(path, 1ll << 30, nullptr);
  if (!file) {
    *why = "the file cannot be opened (missing, or not a regular file)";
    return false;
  }
  FileSeek(file, 0, SEEK_END);
  // The file must reach past the offset: a 5000-byte file with the music at 5000 is refused.
  if (FileTell(file) <= static_cast<int64_t>(offset)) {
    std::fclose(file);
    *why = "the file holds no data after the music offset";
    return false;
  }
  FileSeek(file, offset, SEEK_SET);
  OffsetFile* source = new OffsetFile{file, static_cast<int64_t>(offset)};

  mpg123_init();
  decoder = mpg123_new(nullptr, nullptr);
  if (!decoder) {
    // source is not stored in the object yet, so it is closed here directly; once it is stored,
    // Close frees it.
    CloseSource(source);
    *why = "the MP3 decoder cannot be created";
    return false;
  }
  mpg123_param(decoder, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0.0);
  // Decode to 16-bit samples in the stream's own rate and channels.
  mpg123_format_none(decoder);
  const long* rates = nullptr;
  size_t rateCount = 0;
  mpg123_rates(&rates, &rateCount);
  for (size_t i = 0; i < rateCount; ++i)
    mpg123_format(decoder, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);

  long streamRate = 0;
  int streamChannels = 0, encoding = 0;
  this->source = source;  // owned here, closed by Close()
  const bool opened = mpg123_replace_reader_handle(decoder, ReadSource, SeekSource, nullptr) == MPG123_OK &&
                      mpg123_open_handle(decoder, source) == MPG123_OK;
  // mpg123_scan reads the whole stream so that the length is exact; a length of 0 or less counts
  // as no audio.
  if (!opened || mpg123_scan(decoder) != MPG123_OK ||
      mpg123_getformat(decoder, &streamRate, &streamChannels, &encoding) != MPG123_OK ||
      mpg123_length(decoder) <= 0) {
    Close();
    *why = "no MP3 audio could be decoded";
    return false;
  }
  rate = static_cast<int>(streamRate);
  channels = streamChannels;
  // For example, 1,000,000 frames at 4 bytes per frame gives 4,000,000 bytes.
  lengthBytes = static_cast<uint64_t>(mpg123_length(decoder)) * BytesPerFrame();
  // The scan moved the decoder, so seeking back to frame 0 lines it up with handed = 0.
  mpg123_seek(decoder, 0, SEEK_SET);
  handed = 0;
  finished = false;
  ResetClock();
  return true;
}

bool MusicStream::Play(const char** why) {
  if (!decoder) {
    *why = "no music is open";
    return false;
  }
  // A stream that is virtual, or already playing on a device, counts as success with nothing left
  // to do.
  if (virtualAudio || device) return true;
  if (silent) {
    StartSilentClock();
    return true;
  }
  if (!OpenDevice(rate, channels, DeviceCallback, this, &device)) {
    // No device: the music goes on without sound, its position following
    // the clock, so the show still plays.
    *why = SDL_GetError();
    silent = true;
    StartSilentClock();
    // Returns false with why set even though the music goes on silently, so the caller can report
    // the missing device.
    return false;
  }
  SDL_PauseAudioDevice(device, 0);
  return true;
}

void MusicStream::StartSilentClock() {
  silentFrom = handed;
  silentSince = ClockMicroseconds();
}

void MusicStream::Close() {
  if (device) SDL_CloseAudioDevice(device);
  device = 0;
  if (decoder) {
    mpg123_close(decoder);
    mpg123_delete(decoder);
  }
  if (source) CloseSource(source);
  decoder = nullptr;
  source = nullptr;
  silent = false;
  rate = channels = 0;
  lengthBytes = 0;
  handed = 0;
  finished = false;
  seekPending = false;
  paused = false;
  ResetClock();
}

void MusicStream::ResetClock() {
  clock.Reset(handed, static_cast<uint64_t>(rate) * BytesPerFrame(), BytesPerFrame());
}

uint64_t MusicStream::Position() const {
  if (paused) return pausedAt;
  if (silent && !virtualAudio) {
    // Two seconds after the silent clock started, at 44100 Hz, the position is 88200 frames past
    // silentFrom, capped at the length.
    const uint64_t frames = (ClockMicroseconds() - silentSince) * rate / 1000000u;
    return std::min(lengthBytes, silentFrom + frames * BytesPerFrame());
  }
  if (virtualAudio || !device) return handed;
  // The picture follows the sound by the offset: ask for the position heard
  // that long ago, or, for a negative offset, add that much to the heard one.
  const int64_t offsetMicros = static_cast<int64_t>(audioOffsetMs) * 1000;
  const uint64_t now = ClockMicroseconds();
  // A positive offset of 50 ms asks the clock for the position 50,000 microseconds ago; a time
  // before the clock's zero stays at 0.
  const uint64_t lag = offsetMicros > 0 ? static_cast<uint64_t>(offsetMicros) : 0;
  // The lock keeps the callback from updating clock while it is read.
  SDL_LockAudioDevice(device);
  uint64_t heard = clock.Position(now > lag ? now - lag : 0);
  SDL_UnlockAudioDevice(device);
  if (offsetMicros < 0) {
    // An offset of -20 ms at 44100 Hz adds 882 frames to the heard position, capped at the length.
    const uint64_t lead = static_cast<uint64_t>(-offsetMicros) * rate / 1000000u * BytesPerFrame();
    heard = std::min(lengthBytes, heard + lead);
  }
  return heard;
}

void MusicStream::SetPosition(uint64_t bytes) {
  if (!decoder) return;
  if (bytes > lengthBytes) bytes = lengthBytes;
  // The byte position is rounded down to whole frames, and handed takes the frame the decoder
  // reached, which can differ from the one asked for.
  const uint64_t frame = bytes / BytesPerFrame();
  // The lock keeps the callback from decoding during the seek; a pending Skip seek is dropped
  // because this seek replaces it.
  if (device) SDL_LockAudioDevice(device);
  const off_t reached = mpg123_seek(decoder, static_cast<off_t>(frame), SEEK_SET);
  seekPending = false;
  if (reached >= 0) handed = static_cast<uint64_t>(reached) * BytesPerFrame();
  finished = reached < 0 || handed >= lengthBytes;
  // The clock restarts from the new handed, and a silent stream restarts its wall clock from it
  // too.
  ResetClock();
  if (silent) StartSilentClock();
  if (device) SDL_UnlockAudioDevice(device);
}

void MusicStream::SetPaused(bool on) {
  if (!decoder || on == paused) return;
  if (on) {
    pausedAt = Position();
    paused = true;
    if (device) SDL_PauseAudioDevice(device, 1);
    return;
  }
  paused = false;
  // Resuming seeks to the position frozen at pause, so time spent paused is not counted as played,
  // silent streams included.
  SetPosition(pausedAt);
  const char* why = "";
  // With no device yet, Play opens one or starts silent; a failure only writes a line to stderr.
  if (device)
    SDL_PauseAudioDevice(device, 0);
  else if (!Play(&why))
    std::fprintf(stderr, "vesk: the music cannot go on: %s\n", why);
}

void MusicStream::Pull(uint8_t* out, size_t count) {
  if (!decoder) {
    std::memset(out, 0, count);
    return;
  }
  Decode(out, count);
}

// Moves handed on without decoding; the decoder catches up through seekPending at the next Decode.
void MusicStream::Skip(size_t count) {
  if (!decoder || finished) return;
  handed = std::min(lengthBytes, handed + count);
  finished = handed >= lengthBytes;
  seekPending = !finished;
}

// Runs on SDL's audio thread with the device locked. The chunk just filled
// is what the device still holds; everything before it has been heard.
void MusicStream::DeviceCallback(void* self, uint8_t* out, int count) {
  MusicStream* stream = static_cast<MusicStream*>(self);
  const size_t music = stream->Decode(out, static_cast<size_t>(count));
  // The clock receives handed after this chunk, the music bytes it held and the callback's time.
  stream->clock.OnCallback(stream->handed, music, ClockMicroseconds());
}

// Fills `out` with the next PCM bytes; past the end (or on a decoding error,
// which ends the music) with silence, the position then standing at the length.
size_t MusicStream::Decode(uint8_t* out, size_t count) {
  // A Skip's deferred seek happens here, on the thread that decodes.
  if (seekPending) {
    seekPending = false;
    finished = mpg123_seek(decoder, static_cast<off_t>(handed / BytesPerFrame()), SEEK_SET) < 0;
  }
  const uint64_t before = handed;
  size_t filled = 0;
  while (!finished && filled < count) {
    size_t got = 0;
    const int result = mpg123_read(decoder, out + filled, count - filled, &got);
    filled += got;
    handed = handed + got < lengthBytes ? handed + got : lengthBytes;
    // A format change yields no bytes but is not taken as the end, so the loop reads again.
    if (result == MPG123_DONE || (got == 0 && result != MPG123_NEW_FORMAT)) finished = true;
  }
  // Once finished, handed stands at the length, even when an error ended the music mid-stream.
  if (finished) handed = lengthBytes;
  std::memset(out + filled, 0, count - filled);
  // With 100 bytes of music left and a count of 4096, Decode fills 100 bytes, zeroes 3996 and
  // returns 100.
  return static_cast<size_t>(handed - before);
}
