#include "tools/authoring/PictureDecoder.h"

#include <png.h>
#include <stb_image.h>
#include <stb_image_resize.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "textures/VKL_TextureLoader.h"

namespace {

using texgen::RgbImage;

// Larger pictures are refused before decoding: no texture or V2D picture
// the engine loads comes near this size.
constexpr int64_t kMaxSide = 16384;

bool SizeAcceptable(int64_t width, int64_t height, std::string& error) {
  if (width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide) return true;
  error = "picture size " + std::to_string(width) + " x " + std::to_string(height) + " is not supported";
  return false;
}

bool DecodePng(const std::vector<uint8_t>& bytes, RgbImage& out, std::string& error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    error = std::string("PNG: ") + image.message;
    return false;
  }
  if (!SizeAcceptable(image.width, image.height, error)) {
    png_image_free(&image);
    return false;
  }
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

bool DecodeJpeg(const std::vector<uint8_t>& bytes, RgbImage& out, std::string& error) {
  FILE* stream = fmemopen(const_cast<uint8_t*>(bytes.data()), bytes.size(), "rb");
  if (!stream) {
    error = "JPEG: cannot open the stream";
    return false;
  }
  TextureLoader loader;
  loader.ProbeStream(stream);
  bool decoded = false;
  if (SizeAcceptable(loader.Width(), loader.Height(), error)) {
    out.width = loader.Width();
    out.height = loader.Height();
    out.pixels.assign(loader.PictureBytes(), 0);
    std::rewind(stream);
    decoded = loader.DecodeStream(stream, out.pixels.data(), out.pixels.size());
    if (!decoded) error = std::string("JPEG: ") + loader.LastError();
  } else if (loader.LastError()[0]) {
    error = std::string("JPEG: ") + loader.LastError();
  }
  std::fclose(stream);
  return decoded;
}

bool DecodeOther(const std::vector<uint8_t>& bytes, RgbImage& out, std::string& error) {
  int width = 0, height = 0, components = 0;
  if (bytes.size() > INT32_MAX ||
      !stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &components)) {
    error = "not a picture format this tool reads";
    return false;
  }
  if (!SizeAcceptable(width, height, error)) return false;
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

bool DecodePicture(const std::vector<uint8_t>& bytes, RgbImage& out, std::string& error) {
  static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (bytes.size() >= 8 && std::memcmp(bytes.data(), kPng, 8) == 0) return DecodePng(bytes, out, error);
  if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) return DecodeJpeg(bytes, out, error);
  return DecodeOther(bytes, out, error);
}

bool DecodePictureFile(const std::string& path, RgbImage& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open " + path;
    return false;
  }
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!DecodePicture(bytes, out, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

RgbImage ScalePicture(const RgbImage& in, int width, int height) {
  if (in.width == width && in.height == height) return in;
  RgbImage out;
  out.width = width;
  out.height = height;
  out.pixels.assign(static_cast<size_t>(width) * height * 3, 0);
  stbir_resize_uint8(in.pixels.data(), in.width, in.height, 0, out.pixels.data(), width, height, 0, 3);
  return out;
}
