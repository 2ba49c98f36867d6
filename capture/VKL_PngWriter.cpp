#include "capture/VKL_PngWriter.h"

#include <libdeflate.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/VKL_FileWrite.h"

// The PNG is written here, chunk by chunk, around one zlib stream made by
// libdeflate: a frame is compressed several times faster than through
// libpng's zlib, which matters when a capture writes frames at several
// times real time.

namespace {
constexpr uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr uint8_t kFilterUp = 2;  // each byte minus the one above it
constexpr size_t kMaxChunkData = 0x7fffffff;

void PutBigEndian(uint8_t* bytes, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

void AppendBigEndian(std::vector<uint8_t>& out, uint32_t value) {
  uint8_t bytes[4];
  PutBigEndian(bytes, value);
  out.insert(out.end(), bytes, bytes + 4);
}

// One chunk: length, type, data, and the CRC of type and data.
void AppendChunk(std::vector<uint8_t>& out, const char* type, const uint8_t* data, size_t size) {
  AppendBigEndian(out, static_cast<uint32_t>(size));
  const size_t typeAt = out.size();
  out.insert(out.end(), type, type + 4);
  if (size > 0) out.insert(out.end(), data, data + size);
  AppendBigEndian(out, libdeflate_crc32(0, out.data() + typeAt, out.size() - typeAt));
}

// The rows top first, each behind its filter byte, filtered "up".
void FilterRows(const uint8_t* pixels, size_t stride, int height, bool bottomUp, std::vector<uint8_t>& rows) {
  rows.resize((stride + 1) * height);
  const uint8_t* above = nullptr;
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = pixels + stride * (bottomUp ? height - 1 - y : y);
    uint8_t* filtered = rows.data() + (stride + 1) * y;
    filtered[0] = kFilterUp;
    if (above) {
      for (size_t i = 0; i < stride; ++i) filtered[1 + i] = static_cast<uint8_t>(row[i] - above[i]);
    } else {
      std::memcpy(filtered + 1, row, stride);
    }
    above = row;
  }
}
}  // namespace

bool EncodePng(const uint8_t* pixels, int width, int height, int channels, bool bottomUp, int compressionLevel,
               std::vector<uint8_t>& out) {
  out.clear();
  if (width <= 0 || height <= 0 || (channels != 3 && channels != 4)) return false;
  thread_local std::vector<uint8_t> rows;
  thread_local std::vector<uint8_t> stream;
  FilterRows(pixels, static_cast<size_t>(width) * channels, height, bottomUp, rows);
  libdeflate_compressor* compressor = libdeflate_alloc_compressor(std::clamp(compressionLevel, 0, 12));
  if (!compressor) return false;
  stream.resize(libdeflate_zlib_compress_bound(compressor, rows.size()));
  const size_t streamSize = libdeflate_zlib_compress(compressor, rows.data(), rows.size(), stream.data(), stream.size());
  libdeflate_free_compressor(compressor);
  if (streamSize == 0) return false;

  // 8 bits a channel, RGB or RGBA, deflate, per-row filters, no interlace.
  uint8_t header[13] = {0, 0, 0, 0, 0, 0, 0, 0, 8, static_cast<uint8_t>(channels == 4 ? 6 : 2), 0, 0, 0};
  PutBigEndian(header, static_cast<uint32_t>(width));
  PutBigEndian(header + 4, static_cast<uint32_t>(height));
  out.reserve(streamSize + 64);
  out.insert(out.end(), std::begin(kSignature), std::end(kSignature));
  AppendChunk(out, "IHDR", header, sizeof header);
  for (size_t at = 0; at < streamSize; at += kMaxChunkData)
    AppendChunk(out, "IDAT", stream.data() + at, std::min(kMaxChunkData, streamSize - at));
  AppendChunk(out, "IEND", nullptr, 0);
  return true;
}

bool WritePng(const char* path, const uint8_t* pixels, int width, int height, int channels, bool bottomUp,
              int compressionLevel) {
  std::vector<uint8_t> encoded;
  if (!EncodePng(pixels, width, height, channels, bottomUp, compressionLevel, encoded)) {
    std::fprintf(stderr, "Can't write %s: PNG encoding failed\n", path);
    return false;
  }
  FILE* file = OpenFileStream(path, "wb");
  if (!file) {
    std::fprintf(stderr, "Can't write %s: %s\n", path, std::strerror(errno));
    return false;
  }
  const bool written = std::fwrite(encoded.data(), 1, encoded.size(), file) == encoded.size();
  const int writeError = errno;
  if (std::fclose(file) != 0 || !written) {
    std::fprintf(stderr, "Can't write %s: %s\n", path, std::strerror(written ? errno : writeError));
    return false;
  }
  return true;
}
