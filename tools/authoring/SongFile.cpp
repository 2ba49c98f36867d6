/*
 * Loads the author's song file into a Song. A WAV is read, checked and encoded to MP3 at 192 kbps,
 * while an MP3 is probed with the engine's MusicStream and kept byte for byte. Either kind must
 * pass MusicTooLong's check, and the Song records its sample rate, channels and length in seconds
 * for fitting the timeline.
 */
#include "tools/authoring/SongFile.h"

#include "engine/VKL_SoundSys.h"
#include "platform/VKL_Audio.h"
#include "tools/authoring/InputFile.h"
#include "tools/authoring/Mp3Encoder.h"
#include "tools/authoring/WavReader.h"

namespace {

constexpr int kEncodeKbps = 192;

// False, with the reason, when the player cannot count the song to its end.
bool Countable(uint64_t bytes, int rate, int channels, std::string& error) {
  char text[200];
  // MusicTooLong returns true when the song is too long and fills text with the explanation.
  if (!MusicTooLong(bytes, rate, channels, text, sizeof text)) return true;
  error = std::string("the song ") + text + "; cut it shorter or give it a lower sample rate";
  return false;
}

bool LooksLikeMp3(const std::vector<uint8_t>& b) {
  // Accepts an ID3 tag, or an MPEG frame sync: 0xFF followed by a byte whose top three bits are
  // set.
  if (b.size() >= 3 && b[0] == 'I' && b[1] == 'D' && b[2] == '3') return true;
  return b.size() >= 2 && b[0] == 0xFF && (b[1] & 0xE0) == 0xE0;
}

bool WavAsMp3(const std::vector<uint8_t>& bytes, Song& song, std::string& error) {
  WavAudio wav;
  // The 16-bit samples take two bytes each.
  if (!ReadWav(bytes, wav, error) || !Countable(wav.samples.size() * 2, wav.sampleRate, wav.channels, error))
    return false;
  Mp3EncodeSettings settings;
  settings.sampleRate = wav.sampleRate;
  settings.channels = wav.channels;
  settings.bitrateKbps = kEncodeKbps;
  if (!EncodeMp3(wav.samples.data(), wav.samples.size() / wav.channels, settings, song.mp3, error)) return false;
  song.what = "WAV encoded to MP3 at " + std::to_string(kEncodeKbps) + " kbps";
  song.rate = wav.sampleRate;
  song.channels = wav.channels;
  // For example, 882000 interleaved samples, stereo at 44100 Hz, last 10 s.
  song.seconds = static_cast<double>(wav.samples.size()) / wav.channels / wav.sampleRate;
  return true;
}

}  // namespace

bool LoadSong(const std::string& path, Song& song, std::string& error) {
  std::vector<uint8_t> bytes;
  if (!ReadInputFile(path, kMaxSongFileBytes, bytes, error)) return false;
  song.path = path;
  if (LooksLikeWav(bytes)) {
    if (WavAsMp3(bytes, song, error)) return true;
    error = path + ": " + error;
    return false;
  }
  MusicStream probe;
  const char* why = "";
  // The probe opens the file again by its path rather than using the bytes already read; a decoded
  // length of zero also counts as not an MP3.
  if (!LooksLikeMp3(bytes) || !probe.Open(path.c_str(), 0, &why) || probe.LengthBytes() == 0) {
    error = path + ": not an MP3 or WAV file";
    return false;
  }
  if (!Countable(probe.LengthBytes(), probe.Rate(), probe.Channels(), error)) {
    error = path + ": " + error;
    return false;
  }
  song.mp3 = std::move(bytes);
  song.what = "MP3 as given";
  song.rate = probe.Rate();
  song.channels = probe.Channels();
  // Decoded bytes divided by bytes per frame give frames, and frames divided by the rate give
  // seconds.
  song.seconds = static_cast<double>(probe.LengthBytes()) / probe.BytesPerFrame() / probe.Rate();
  return true;
}
