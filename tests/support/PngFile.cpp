/*
 * PNG helpers for tests, built on libpng's simplified API: reading any PNG as packed 8-bit RGB,
 * forging a tiny PNG whose header declares another size, and counting the .png files in a folder.
 */
#include "support/PngFile.h"

#include <filesystem>

#include <png.h>
#include <zlib.h>

#include <cstdio>

PngPicture ReadPng(const std::string& path) {
  PngPicture picture;
  png_image image = {};
  image.version = PNG_IMAGE_VERSION;
  // A missing or unreadable file returns the empty picture, with width and height 0.
  if (!png_image_begin_read_from_file(&image, path.c_str())) return picture;
  // Asking for RGB makes libpng convert whatever format is stored, so a successful read gives 3
  // bytes per pixel.
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  // A row stride of 0 means the rows are packed tightly with no padding.
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return picture;
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  picture.rgb = std::move(pixels);
  return picture;
}

bool WriteForgedPng(const std::string& path, uint32_t width, uint32_t height) {
  png_image image = {};
  image.version = PNG_IMAGE_VERSION;
  image.width = image.height = 1;
  image.format = PNG_FORMAT_GRAY;
  const uint8_t pixel = 0;
  uint8_t png[256];
  png_alloc_size_t bytes = sizeof png;
  // Encodes a real 1 x 1 grey picture. On return, bytes holds the encoded length.
  if (!png_image_write_to_memory(&image, png, &bytes, 0, &pixel, 0, nullptr)) return false;
  // IHDR: its type at 12, width and height at 16 and 20, the CRC of its type and data at 29.
  const auto put = [&](size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) png[at + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
  };
  put(16, width);
  put(20, height);
  // The CRC covers the 4 type bytes and the 13 data bytes (17 bytes from offset 12). It is
  // recomputed after the size changes, so the chunk's checksum still matches.
  put(29, static_cast<uint32_t>(crc32(0, png + 12, 17)));
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(png, 1, bytes, file) == bytes;
  // fclose runs even after a short write, so the file is closed either way.
  return std::fclose(file) == 0 && written;
}

size_t CountPngs(const std::string& folder) {
  size_t count = 0;
  std::error_code ignored;
  // An unreadable folder sets ignored and gives an empty walk instead of throwing, so the count is
  // 0.
  for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
    if (entry.path().extension() == ".png") ++count;
  return count;
}
