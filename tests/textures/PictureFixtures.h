#pragma once
// Small picture fixtures for the texture and 2D layer tests.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/authoring/JpegEncoder.h"

// A width x height RGB picture whose every pixel is (r, g, b).
inline std::vector<uint8_t> SolidPicture(int width, int height, uint8_t r, uint8_t g, uint8_t b) {
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 3);
  for (size_t i = 0; i < pixels.size(); i += 3) {
    pixels[i] = r;
    pixels[i + 1] = g;
    pixels[i + 2] = b;
  }
  return pixels;
}

inline std::vector<uint8_t> SolidJpeg(int width, int height, uint8_t r, uint8_t g, uint8_t b) {
  return EncodeJpeg(SolidPicture(width, height, r, g, b).data(), width, height, 3, 95);
}

// Rewrites the frame size a baseline JPEG declares in its SOF0 marker.
inline void SetJpegFrameSize(std::vector<uint8_t>& jpeg, uint16_t width, uint16_t height) {
  for (size_t i = 2; i + 8 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
      jpeg[i + 5] = height >> 8, jpeg[i + 6] = height & 0xFF;
      jpeg[i + 7] = width >> 8, jpeg[i + 8] = width & 0xFF;
      return;
    }
  }
  ADD_FAILURE() << "no SOF0 marker";
}

// A small solid JPEG whose header declares width x height pixels.
inline std::vector<uint8_t> ForgedJpeg(uint16_t width, uint16_t height) {
  std::vector<uint8_t> jpeg = SolidJpeg(8, 8, 90, 90, 90);
  SetJpegFrameSize(jpeg, width, height);
  return jpeg;
}

// The folder temporary files go to: TMPDIR, or /tmp without it.
inline std::string TempFolder() {
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
  return error ? std::string("/tmp") : std::filesystem::absolute(folder).string();
}

// A temporary file holding bytes, removed when the object goes away.
class TempFile {
 public:
  explicit TempFile(const std::vector<uint8_t>& bytes) {
    std::string name = TempFolder() + "/vesk_picture_XXXXXX";
    const int fd = mkstemp(name.data());
    EXPECT_GE(fd, 0) << "can't make " << name;
    if (fd < 0) return;
    path_ = name;
    FILE* f = fdopen(fd, "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  ~TempFile() { std::remove(path_.c_str()); }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  const char* path() const { return path_.c_str(); }

 private:
  std::string path_;
};
