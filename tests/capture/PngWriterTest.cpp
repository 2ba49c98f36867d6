/*
 * Checks EncodePng by encoding synthetic pictures and decoding them with libpng's simplified API:
 * each case must decode to the input's size and rows, and bottom-up input must come out top row
 * first. A second test checks that a zero dimension and an unsupported channel count are refused.
 */
#include "capture/VKL_PngWriter.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <vector>

namespace {
// Pixels with runs, gradients and noise, so that every filter and match
// length is exercised.
std::vector<uint8_t> TestPicture(int width, int height, int channels) {
  // The left third of the columns is a flat 40, the middle third a gradient x + 3y cut to a byte,
  // and the right third the top byte of a linear congruential generator advanced once per byte, so
  // every run gets the same picture.
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * channels);
  uint32_t noise = 12345;
  for (size_t i = 0; i < pixels.size(); ++i) {
    noise = noise * 1103515245u + 12345u;
    const size_t pixel = i / channels;
    const int x = static_cast<int>(pixel % width), y = static_cast<int>(pixel / width);
    pixels[i] = static_cast<uint8_t>(x < width / 3 ? 40 : x < 2 * width / 3 ? x + 3 * y : noise >> 24);
  }
  return pixels;
}

// Decodes with libpng, which checks every chunk's CRC and the zlib stream.
std::vector<uint8_t> Decode(const std::vector<uint8_t>& png, int channels, int& width, int& height) {
  // libpng's simplified API needs a zeroed image with its version set; any failure returns an
  // empty vector, which the caller's size assertion then catches.
  png_image image = {};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return {};
  // Asks libpng for the layout the encoder was given, so the decoded bytes compare directly with
  // the input.
  image.format = channels == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  return pixels;
}
}  // namespace

TEST(PngWriter, EveryPictureDecodesToItsPixelsTopRowFirst) {
  struct Case {
    int width, height, channels;
    bool bottomUp;
    int level;
  };
  const Case cases[] = {
      {1, 1, 3, false, 1}, {3, 2, 4, true, 1}, {640, 480, 3, true, 1}, {257, 3, 3, false, 12}, {17, 5, 4, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " x " << c.channels << " level " << c.level
                                    << (c.bottomUp ? " bottom up" : ""));
    const std::vector<uint8_t> pixels = TestPicture(c.width, c.height, c.channels);
    std::vector<uint8_t> png;
    ASSERT_TRUE(EncodePng(pixels.data(), c.width, c.height, c.channels, c.bottomUp, c.level, png));
    int width = 0, height = 0;
    const std::vector<uint8_t> decoded = Decode(png, c.channels, width, height);
    ASSERT_EQ(decoded.size(), pixels.size());
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
    const size_t stride = static_cast<size_t>(c.width) * c.channels;
    for (int y = 0; y < c.height; ++y) {
      // With bottomUp the input's last row is the picture's top: for height 2, decoded row 0 comes
      // from input row 1.
      const int source = c.bottomUp ? c.height - 1 - y : y;
      ASSERT_TRUE(std::equal(decoded.begin() + stride * y, decoded.begin() + stride * (y + 1),
                             pixels.begin() + stride * source))
          << "row " << y;
    }
  }
}

TEST(PngWriter, RefusesPicturesWithoutPixelsOrOfOtherLayouts) {
  const std::vector<uint8_t> pixels(64, 7);
  // png starts out non-empty to show that a refusal clears it; a width of 0 and 2 channels must
  // both be refused.
  std::vector<uint8_t> png = {1, 2, 3};
  EXPECT_FALSE(EncodePng(pixels.data(), 0, 4, 3, false, 1, png));
  EXPECT_TRUE(png.empty());
  EXPECT_FALSE(EncodePng(pixels.data(), 4, 4, 2, false, 1, png));
}
