#pragma once
// Reads an uncompressed WAV file (PCM 8, 16, 24 or 32 bits, or 32-bit
// float; mono or stereo) into interleaved signed 16-bit samples.
#include <cstdint>
#include <string>
#include <vector>

struct WavAudio {
  int sampleRate = 0;
  int channels = 0;
  std::vector<int16_t> samples;  // interleaved
};

// True when `bytes` start with a RIFF/WAVE header.
bool LooksLikeWav(const std::vector<uint8_t>& bytes);
// False with the reason in `error` when the file is damaged or in a layout
// not listed above.
bool ReadWav(const std::vector<uint8_t>& bytes, WavAudio& out, std::string& error);
