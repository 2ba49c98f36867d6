/*
 * Writes a 16-bit PCM WAV in one pass. Open writes a 44-byte header with zero sizes. Write appends
 * samples and counts their bytes. Finish seeks back to rewrite the header with the final count and
 * closes the file. Any write error sets `failed`; after that Write refuses and Finish returns
 * false.
 */
#include "app/VKL_CaptureWav.h"

#include <cerrno>
#include <cstring>

namespace {
constexpr size_t kHeaderBytes = 44;
// A RIFF chunk size is 32 bits; longer audio is cut at that limit.
constexpr uint64_t kMaxDataBytes = 0xFFFFFFFFull - kHeaderBytes;

// Values are stored little-endian, as RIFF requires: 0x1234 is stored as 0x34, then 0x12.
void Put16(uint8_t* out, uint32_t v) {
  out[0] = static_cast<uint8_t>(v);
  out[1] = static_cast<uint8_t>(v >> 8);
}

void Put32(uint8_t* out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out + 2, v >> 16);
}

// Byte rate and block align follow from 16-bit samples: 44100 Hz stereo gives 176400 bytes per
// second and 4 bytes per frame.
void MakeHeader(uint8_t* h, int rate, int channels, uint32_t dataBytes) {
  std::memcpy(h, "RIFF", 4);
  Put32(h + 4, 36 + dataBytes);
  std::memcpy(h + 8, "WAVEfmt ", 8);
  Put32(h + 16, 16);
  Put16(h + 20, 1);  // integer PCM
  Put16(h + 22, static_cast<uint32_t>(channels));
  Put32(h + 24, static_cast<uint32_t>(rate));
  Put32(h + 28, static_cast<uint32_t>(rate * channels * 2));
  Put16(h + 32, static_cast<uint32_t>(channels * 2));
  Put16(h + 34, 16);
  std::memcpy(h + 36, "data", 4);
  Put32(h + 40, dataBytes);
}
}  // namespace

WavFile::~WavFile() {
  if (file) std::fclose(file);
}

bool WavFile::Open(const std::string& path, int rate, int channels, std::string& error) {
  file = std::fopen(path.c_str(), "wb");
  if (!file) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  this->rate = rate;
  this->channels = channels;
  uint8_t header[kHeaderBytes];
  MakeHeader(header, rate, channels, 0);
  // A failed header write still returns true. It is kept in `failed`, so later Writes refuse and
  // Finish reports it.
  failed = std::fwrite(header, 1, kHeaderBytes, file) != kHeaderBytes;
  dataBytes = 0;
  return true;
}

bool WavFile::Write(const uint8_t* pcm, size_t bytes) {
  if (!file || failed) return false;
  if (dataBytes + bytes > kMaxDataBytes) bytes = static_cast<size_t>(kMaxDataBytes - dataBytes);
  failed = std::fwrite(pcm, 1, bytes, file) != bytes;
  dataBytes += bytes;
  return !failed;
}

bool WavFile::Finish() {
  if (!file) return false;
  uint8_t header[kHeaderBytes];
  MakeHeader(header, rate, channels, static_cast<uint32_t>(dataBytes));
  failed = failed || std::fseek(file, 0, SEEK_SET) != 0 || std::fwrite(header, 1, kHeaderBytes, file) != kHeaderBytes;
  // The file is closed even after an earlier failure, and set to null so the destructor does not
  // close it a second time.
  failed = (std::fclose(file) != 0) || failed;
  file = nullptr;
  return !failed;
}
