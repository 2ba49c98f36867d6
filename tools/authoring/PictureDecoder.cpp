/*
 * Turns picture bytes into packed RGB, picking a decoder from the leading bytes: the PNG signature
 * goes to libpng, FF D8 FF goes to the engine's TextureLoader, and anything else goes to
 * stb_image. Each path reads the header first and checks the declared size against the use's
 * limits before allocating pixels. DecodePictureFile caps how large a file it will open and puts
 * the path in front of errors. ScalePicture resamples with stb_image_resize.
 */
#include "tools/authoring/PictureDecoder.h"

#include <png.h>
#include <stb_image.h>
#include <stb_image_resize.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/VKL_RegularFile.h"
#include "textures/VKL_PictureLimits.h"
#include "textures/VKL_TextureLoader.h"

namespace {

using texgen::RgbImage;

// The player's side limit of `use` for a size read from a header.
bool SizeAcceptable(int64_t width, int64_t height, TextureUse use, std::string& error) {
  char why[200];
  // Clamps each side to INT32_MAX, so an oversized header value still fails the check instead of
  // wrapping when it is narrowed.
  const auto side = [](int64_t n) { return static_cast<int32_t>(std::min<int64_t>(n, INT32_MAX)); };
  if (CheckPictureSize(side(width), side(height), use, why, sizeof why)) return true;
  error = why;
  return false;
}

bool DecodePng(const std::vector<uint8_t>& bytes, TextureUse use, RgbImage& out, std::string& error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    error = std::string("PNG: ") + image.message;
    return false;
  }
  bool acceptable = SizeAcceptable(image.width, image.height, use, error);
  // A short file can declare a huge size; this rejects one whose bytes cannot hold the declared
  // rows, before PNG_IMAGE_SIZE allocates them.
  if (acceptable && static_cast<int64_t>(bytes.size()) < MinimumPngBytes(image.width, image.height)) {
    error = "the picture declares " + std::to_string(image.width) + " x " + std::to_string(image.height) +
            " pixels but its PNG file of " + std::to_string(bytes.size()) +
            " bytes ends before them (a complete one has at least " +
            std::to_string(MinimumPngBytes(image.width, image.height)) + ")";
    acceptable = false;
  }
  if (!acceptable) {
    // The header read holds libpng state, which these early exits must release.
    png_image_free(&image);
    return false;
  }
  // Asking for RGB makes libpng composite any alpha over the black background passed below and
  // expand grey or palette pictures.
  image.format = PNG_FORMAT_RGB;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.pixels.assign(PNG_IMAGE_SIZE(image), 0);
  const png_color black = {0, 0, 0};
  if (!png_image_finish_read(&image, &black, out.pixels.data(), 0, nullptr)) {
    error = std::string("PNG: ") + image.message;
    png_image_free(&image);
    return false;
  }
  return true;
}

bool DecodeJpeg(const std::vector<uint8_t>& bytes, TextureUse use, RgbImage& out, std::string& error) {
  // fmemopen gives the stream-based TextureLoader a FILE over the bytes in memory; it is opened
  // read-only.
  FILE* stream = fmemopen(const_cast<uint8_t*>(bytes.data()), bytes.size(), "rb");
  if (!stream) {
    error = "JPEG: cannot open the stream";
    return false;
  }
  TextureLoader loader;
  loader.ProbeStream(stream);
  bool decoded = false;
  char why[256];
  // CheckPicture judges the probed header and the byte count; when it leaves why empty, the
  // loader's own error is reported instead.
  if (CheckPicture(loader, use, static_cast<int64_t>(bytes.size()), why, sizeof why)) {
    out.width = loader.Width();
    out.height = loader.Height();
    out.pixels.assign(loader.PictureBytes(), 0);
    // Probing moved the stream, so it is rewound before the full decode.
    std::rewind(stream);
    decoded = loader.DecodeStream(stream, out.pixels.data(), out.pixels.size());
    if (!decoded) error = std::string("JPEG: ") + loader.LastError();
  } else {
    error = why[0] ? why : std::string("JPEG: ") + loader.LastError();
  }
  std::fclose(stream);
  return decoded;
}

bool DecodeOther(const std::vector<uint8_t>& bytes, TextureUse use, RgbImage& out, std::string& error) {
  int width = 0, height = 0, components = 0;
  // stb takes an int length, so larger buffers are refused before the cast.
  if (bytes.size() > INT32_MAX ||
      !stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &components)) {
    error = "not a picture format this tool reads";
    return false;
  }
  if (!SizeAcceptable(width, height, use, error)) return false;
  // Requesting 3 components makes stb convert any layout to RGB, so the copy below is exactly
  // width x height x 3 bytes.
  uint8_t* pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &components, 3);
  if (!pixels) {
    error = std::string("cannot decode: ") + stbi_failure_reason();
    return false;
  }
  out.width = width;
  out.height = height;
  out.pixels.assign(pixels, pixels + static_cast<size_t>(width) * height * 3);
  stbi_image_free(pixels);
  return true;
}

}  // namespace

bool DecodePicture(const std::vector<uint8_t>& bytes, TextureUse use, RgbImage& out, std::string& error) {
  static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // Anything too short or unmatched falls to stb, which also reports the error for an empty
  // buffer.
  if (bytes.size() >= 8 && std::memcmp(bytes.data(), kPng, 8) == 0) return DecodePng(bytes, use, out, error);
  if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF)
    return DecodeJpeg(bytes, use, out, error);
  return DecodeOther(bytes, use, out, error);
}

bool DecodePictureFile(const std::string& path, TextureUse use, RgbImage& out, std::string& error) {
  // The largest file a picture within the limit can take: 16-bit RGBA
  // stored without compression, and room for its header and extra chunks.
  const long long side = LargestPictureSide(use);
  FileRefusal refusal;
  // For a side of 4096 the cap is 4096 x 4096 x 8 bytes plus 1 MiB, which is 135266304 bytes.
  FILE* file = OpenRegularFile(path.c_str(), side * side * 8 + (1 << 20), &refusal);
  if (!file) {
    error = path + ": " + refusal.text;
    return false;
  }
  std::vector<uint8_t> bytes;
  uint8_t block[65536];
  // Reads in 64 KiB blocks until fread returns 0; ferror then tells a read error apart from the
  // end of the file.
  for (size_t n; (n = std::fread(block, 1, sizeof block, file)) > 0;) bytes.insert(bytes.end(), block, block + n);
  const bool read = !std::ferror(file);
  std::fclose(file);
  if (!read) {
    error = path + ": cannot be read";
    return false;
  }
  if (!DecodePicture(bytes, use, out, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

RgbImage ScalePicture(const RgbImage& in, int width, int height) {
  // A matching size returns a copy and skips the filtered resample.
  if (in.width == width && in.height == height) return in;
  RgbImage out;
  out.width = width;
  out.height = height;
  out.pixels.assign(static_cast<size_t>(width) * height * 3, 0);
  // A stride of 0 tells stb the rows are tightly packed.
  stbir_resize_uint8(in.pixels.data(), in.width, in.height, 0, out.pixels.data(), width, height, 0, 3);
  return out;
}

int64_t MinimumPngBytes(int64_t width, int64_t height) {
  // Each row needs a filter byte plus ceil(width / 8) bytes, and at best deflate turns 1032 bytes
  // into one. Example: 1000 x 1000 gives 1000 x 126 = 126000 bytes of rows, so at least 123 bytes.
  const int64_t smallestRows = height * (1 + (width + 7) / 8);
  return (smallestRows + 1031) / 1032;
}
