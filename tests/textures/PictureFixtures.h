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
  std::vector<uint8_t> pixels;
  for (int i = 0; i < width * height; ++i) pixels.insert(pixels.end(), {r, g, b});
  return pixels;
}

inline std::vector<uint8_t> SolidJpeg(int width, int height, uint8_t r, uint8_t g, uint8_t b) {
  return EncodeJpeg(SolidPicture(width, height, r, g, b).data(), width, height, 3, 95);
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
