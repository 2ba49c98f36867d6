#pragma once
// MP3 encoding of synthesised or captured PCM with libmp3lame.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct Mp3EncodeSettings {
  int sampleRate = 44100;  // of the input; the MP3 keeps it when it is an MP3 rate
  int channels = 2;        // 1 or 2; samples are interleaved for 2
  int bitrateKbps = 128;   // constant bit rate
};

// Encodes `frameCount` frames of interleaved signed 16-bit PCM into a
// complete MP3 stream (with the LAME info frame, so a decoder can drop the
// encoder's delay and padding and return exactly `frameCount` frames).
// Returns false with a message in `error` on bad settings or an encoder
// failure; `out` is then left empty.
bool EncodeMp3(const int16_t* pcm, size_t frameCount, const Mp3EncodeSettings& settings, std::vector<uint8_t>& out,
               std::string& error);
