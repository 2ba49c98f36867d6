/*
 * Writes a 16-bit PCM WAV while the audio arrives. Open writes a 44-byte header whose sizes are
 * zero, and Write appends PCM while counting only the bytes that reached the file. Finish cuts the
 * data to whole sample frames, rewrites the header at offset 0 with the real sizes, and closes the
 * file. The first write error is kept, and every later Write is refused.
 */
#include "capture/VKL_CaptureWav.h"

#include <cerrno>
#include <cstring>

#include "platform/VKL_FileWrite.h"

namespace {
constexpr size_t kHeaderBytes = 44;
// A RIFF chunk size is 32 bits; longer audio is cut at that limit.
constexpr uint64_t kMaxDataBytes = 0xFFFFFFFFull - kHeaderBytes;

void Put16(uint8_t* out, uint32_t v) {
  out[0] = static_cast<uint8_t>(v);
  out[1] = static_cast<uint8_t>(v >> 8);
}

// Little-endian, low half first: 0x12345678 is stored as 78 56 34 12.
void Put32(uint8_t* out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out + 2, v >> 16);
}

void MakeHeader(uint8_t* h, int rate, int channels, uint32_t dataBytes) {
  std::memcpy(h, "RIFF", 4);
  // The RIFF size counts everything after this field: the 36 remaining header bytes plus the data.
  Put32(h + 4, 36 + dataBytes);
  std::memcpy(h + 8, "WAVEfmt ", 8);
  Put32(h + 16, 16);
  Put16(h + 20, 1);  // integer PCM
  Put16(h + 22, static_cast<uint32_t>(channels));
  Put32(h + 24, static_cast<uint32_t>(rate));
  // Bytes per second at 2 bytes a sample: 44100 Hz stereo gives 44100 * 2 * 2 = 176400.
  Put32(h + 28, static_cast<uint32_t>(rate * channels * 2));
  Put16(h + 32, static_cast<uint32_t>(channels * 2));
  Put16(h + 34, 16);
  std::memcpy(h + 36, "data", 4);
  Put32(h + 40, dataBytes);
}
}  // namespace

WavFile::~WavFile() {
  if (fd >= 0) CloseFile(fd);
}

bool WavFile::Open(const std::string& path, int rate, int channels, std::string& error) {
  fd = CreateBinaryFile(path.c_str());
  if (fd < 0) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  this->path = path;
  this->rate = rate;
  this->channels = channels;
  uint8_t header[kHeaderBytes];
  MakeHeader(header, rate, channels, 0);
  size_t written = 0;
  // A failed header write is only recorded and Open still succeeds; fileBytes holds just what was
  // written, so Finish can spot a short header.
  if (const int code = WriteAll(fd, header, kHeaderBytes, &written)) SetError(code);
  fileBytes = written;
  dataBytes = 0;
  return true;
}

void WavFile::SetError(int code) {
  if (error.empty()) error = "cannot write " + path + ": " + std::strerror(code);
}

bool WavFile::Write(const uint8_t* pcm, size_t bytes) {
  if (fd < 0 || !error.empty()) return false;
  // Caps the data at the 32-bit RIFF limit; once it is reached, later writes send nothing but
  // still report success.
  if (fileBytes - kHeaderBytes + bytes > kMaxDataBytes) bytes = static_cast<size_t>(kMaxDataBytes - (fileBytes - kHeaderBytes));
  size_t written = 0;
  if (const int code = WriteAll(fd, pcm, bytes, &written)) SetError(code);
  fileBytes += written;
  return error.empty();
}

bool WavFile::Finish() {
  if (fd < 0) return false;
  if (fileBytes < kHeaderBytes) {
    // Not even the header fitted: a file that is no WAV is worse than none.
    CloseFile(fd);
    fd = -1;
    RemoveFile(path.c_str());
    return false;
  }
  const uint64_t blockAlign = static_cast<uint64_t>(channels) * 2;
  // Drops a trailing partial frame: stereo has a blockAlign of 4, so 1003 data bytes become 1000.
  dataBytes = (fileBytes - kHeaderBytes) / blockAlign * blockAlign;
  uint8_t header[kHeaderBytes];
  MakeHeader(header, rate, channels, static_cast<uint32_t>(dataBytes));
  // Trimming before the header rewrite keeps the file length equal to the size the header states.
  if (const int code = ResizeFile(fd, kHeaderBytes + dataBytes)) SetError(code);
  if (const int code = WriteAllAt(fd, 0, header, kHeaderBytes)) SetError(code);
  if (const int code = CloseFile(fd)) SetError(code);
  fd = -1;
  return error.empty();
}
