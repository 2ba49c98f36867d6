/*
 * Encodes an 8-bit RGB or RGBA pixel buffer as PNG into a byte vector with libpng, and WritePng
 * then saves that vector to a file in a single write. Because encoding finishes in memory first, a
 * libpng failure never leaves a partial file, and each failure prints the path and the reason to
 * stderr.
 */
#include "app/VKL_PngWriter.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace {
void AppendBytes(png_structp png, png_bytep data, png_size_t size) {
  // The io pointer is the vector registered by png_set_write_fn, so libpng's chunks are appended
  // in the order it emits them.
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + size);
}

// The output lives in memory, so there is nothing to flush.
void NoFlush(png_structp) {}
}  // namespace

bool EncodePng(const uint8_t* pixels, int width, int height, int channels, bool bottomUp, int compressionLevel,
               std::vector<uint8_t>& out) {
  out.clear();
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // libpng reports errors by longjmp back to this setjmp, which then frees both structs and
  // returns false.
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &out, AppendBytes, NoFlush);
  png_set_compression_level(png, compressionLevel);
  png_set_filter(png, 0, PNG_FILTER_SUB);
  png_set_IHDR(png, info, width, height, 8, channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // Rows are taken as tightly packed: for width 640 and 4 channels, row r starts at byte 2560 * r.
  const size_t stride = static_cast<size_t>(width) * channels;
  for (int y = 0; y < height; ++y) {
    const int row = bottomUp ? height - 1 - y : y;
    png_write_row(png, pixels + stride * row);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool WritePng(const char* path, const uint8_t* pixels, int width, int height, int channels, bool bottomUp,
              int compressionLevel) {
  std::vector<uint8_t> encoded;
  if (!EncodePng(pixels, width, height, channels, bottomUp, compressionLevel, encoded)) {
    std::fprintf(stderr, "Can't write %s: PNG encoding failed\n", path);
    return false;
  }
  FILE* file = std::fopen(path, "wb");
  if (!file) {
    std::fprintf(stderr, "Can't write %s: %s\n", path, std::strerror(errno));
    return false;
  }
  const bool written = std::fwrite(encoded.data(), 1, encoded.size(), file) == encoded.size();
  // errno is saved now because fclose may overwrite it; a failed write reports this value, and a
  // failed close after a good write reports fclose's.
  const int writeError = errno;
  if (std::fclose(file) != 0 || !written) {
    std::fprintf(stderr, "Can't write %s: %s\n", path, std::strerror(written ? errno : writeError));
    return false;
  }
  return true;
}
