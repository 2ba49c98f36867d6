/*
 * Decodes an in-memory RIFF/WAVE file into interleaved signed 16-bit samples. ReadWav walks the
 * chunks to find the format and data, checks the layout, then converts each sample through Sample.
 */
#include "tools/authoring/WavReader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// These are little-endian reads; the top byte is widened before shifting so bit 31 does not land
// in an int's sign bit.
uint32_t U32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

constexpr uint16_t kPcm = 1, kFloat = 3, kExtensible = 0xFFFE;

// Integer samples keep their top 16 bits: 24-bit reads bytes 1 and 2, and 32-bit reads bytes 2 and
// 3. 8-bit samples are unsigned around 128, so 255 gives 32512; float 0.5 gives 16384, and NaN
// gives 0.
int16_t Sample(const uint8_t* p, int bits, bool isFloat) {
  if (isFloat) {
    float f;
    std::memcpy(&f, p, 4);
    if (!std::isfinite(f)) f = 0.0f;
    return static_cast<int16_t>(std::lround(std::clamp(f, -1.0f, 1.0f) * 32767.0f));
  }
  switch (bits) {
    case 8: return static_cast<int16_t>((p[0] - 128) << 8);
    case 16: return static_cast<int16_t>(U16(p));
    case 24: return static_cast<int16_t>(U16(p + 1));
    default: return static_cast<int16_t>(U16(p + 2));
  }
}

}  // namespace

bool LooksLikeWav(const std::vector<uint8_t>& bytes) {
  return bytes.size() >= 12 && !std::memcmp(bytes.data(), "RIFF", 4) && !std::memcmp(bytes.data() + 8, "WAVE", 4);
}

bool ReadWav(const std::vector<uint8_t>& bytes, WavAudio& out, std::string& error) {
  if (!LooksLikeWav(bytes)) {
    error = "not a WAV file";
    return false;
  }
  uint16_t format = 0, channels = 0, bits = 0, blockAlign = 0;
  uint32_t rate = 0;
  bool haveFormat = false, formatCut = false;
  const uint8_t* data = nullptr;
  size_t dataSize = 0;
  for (size_t at = 12; at + 8 <= bytes.size();) {
    const uint8_t* chunk = bytes.data() + at;
    // A size running past the end is cut to the bytes present, and odd sizes skip one pad byte; a
    // later fmt or data chunk replaces an earlier one.
    const size_t size = std::min<size_t>(U32(chunk + 4), bytes.size() - at - 8);
    if (!std::memcmp(chunk, "fmt ", 4)) {
      formatCut = size < 16;
      haveFormat = !formatCut;
      if (haveFormat) {
        format = U16(chunk + 8);
        channels = U16(chunk + 10);
        rate = U32(chunk + 12);
        blockAlign = U16(chunk + 20);
        bits = U16(chunk + 22);
        // In an extensible format chunk, the real format code is the first two bytes of the
        // sub-format, at offset 24 of the chunk body.
        if (format == kExtensible && size >= 26) format = U16(chunk + 32);
      }
    } else if (!std::memcmp(chunk, "data", 4)) {
      data = chunk + 8;
      dataSize = size;
    }
    at += 8 + size + (size & 1);
  }
  const bool isFloat = format == kFloat && bits == 32;
  if (!haveFormat) {
    error = formatCut ? "the WAV file ends inside its format chunk" : "a WAV file without a format chunk";
    return false;
  }
  if (!(format == kPcm || isFloat)) {
    error = "a compressed WAV file (format " + std::to_string(format) + "); only PCM and 32-bit float WAV are read";
    return false;
  }
  if (!data) {
    error = "a WAV file without a data chunk";
    return false;
  }
  // blockAlign must match the layout, for example 6 for stereo 24-bit, so stepping by the sample
  // width stays frame-aligned.
  if (channels < 1 || channels > 2 || rate < 8000 || rate > 48000 ||
      !(bits == 8 || bits == 16 || bits == 24 || bits == 32) || blockAlign != channels * bits / 8) {
    error = "a WAV layout this tool does not read (" + std::to_string(channels) + " channels, " +
            std::to_string(bits) + " bits, " + std::to_string(rate) + " Hz)";
    return false;
  }
  out.sampleRate = static_cast<int>(rate);
  out.channels = channels;
  const size_t step = bits / 8;
  out.samples.clear();
  out.samples.reserve(dataSize / step);
  // Only whole frames are read: 10 data bytes with blockAlign 4 give four samples.
  for (size_t i = 0; i + step <= dataSize - dataSize % blockAlign; i += step)
    out.samples.push_back(Sample(data + i, bits, isFloat));
  if (out.samples.empty()) {
    error = "the WAV file holds no sound";
    return false;
  }
  return true;
}
