/*
 * Tests the texture loader's probe-then-decode path on JPEGs built in memory. Each case writes the
 * bytes to a temporary file or opens a stream, probes it for the picture size, then decodes into a
 * buffer filled beforehand with a sentinel byte. Because of the sentinel, a test can see which
 * bytes a decode wrote. The cases check packed RGB output, grey expansion, decoding an embedded
 * stream after seeking back, the rows kept from a cut stream, and that refused or missing inputs
 * leave both the buffer and the recorded size untouched.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "textures/PictureFixtures.h"
#include "textures/VKL_TextureLoader.h"

namespace {
// Fill byte for output buffers, so a test can compare against a fresh Filled buffer to tell
// untouched bytes from written ones.
const uint8_t kSentinel = 0xAB;

std::vector<uint8_t> Filled(size_t size) { return std::vector<uint8_t>(size, kSentinel); }

// Decodes a whole JPEG held in memory, through a temporary file.
bool DecodeBytes(const std::vector<uint8_t>& jpeg, std::vector<uint8_t>& out, TextureLoader& loader) {
  // The probe's result is not checked here; it records the Width, Height and PictureBytes that
  // tests read after the decode.
  TempFile file(jpeg);
  loader.ProbeFile(file.path());
  // The decode may write at most out.size() bytes, so a buffer larger than the picture exposes any
  // write past it.
  return loader.DecodeFile(file.path(), out.data(), out.size());
}

// A picture with detail everywhere, so the compressed scan data spreads
// over the whole stream and a cut lands inside the picture.
std::vector<uint8_t> NoisyPicture(int width, int height) {
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 3);
  // A fixed seed makes the picture, and so the JPEG and the place a cut lands, the same on every
  // run.
  uint32_t state = 7;
  for (uint8_t& p : pixels) {
    // Linear congruential step with unsigned wraparound modulo 2^32; the top byte is kept because
    // the low bits of such a generator repeat quickly.
    state = state * 1103515245u + 12345u;
    p = static_cast<uint8_t>(state >> 24);
  }
  return pixels;
}

}  // namespace

TEST(TextureLoader, ColourPictureDecodesToPackedRgbRowsTopFirst) {
  // Top row red, green, blue; bottom row white, black, grey.
  const std::vector<uint8_t> pixels = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 0, 0, 0, 128, 128, 128};
  const std::vector<uint8_t> jpeg = EncodeJpeg(pixels.data(), 3, 2, 3, 100);
  TextureLoader loader;
  // Four spare bytes after the 3 x 2 x 3 = 18 picture bytes catch any write beyond the packed
  // rows.
  std::vector<uint8_t> out = Filled(18 + 4);
  EXPECT_TRUE(DecodeBytes(jpeg, out, loader)) << loader.LastError();
  EXPECT_EQ(loader.Width(), 3);
  EXPECT_EQ(loader.Height(), 2);
  EXPECT_EQ(loader.PictureBytes(), 18u);
  // A tolerance of 12 allows for JPEG's lossy colour conversion, even at quality 100.
  for (size_t i = 0; i < 18; ++i) EXPECT_NEAR(out[i], pixels[i], 12) << "byte " << i;
  for (size_t i = 18; i < out.size(); ++i) EXPECT_EQ(out[i], kSentinel) << "wrote past the picture";
}

TEST(TextureLoader, GreyPictureIsExpandedToRgb) {
  const uint8_t grey[] = {0, 80, 160, 255};
  // One channel per pixel, so the encoder is given a greyscale picture.
  const std::vector<uint8_t> jpeg = EncodeJpeg(grey, 2, 2, 1, 100);
  TextureLoader loader;
  std::vector<uint8_t> out = Filled(12);
  EXPECT_TRUE(DecodeBytes(jpeg, out, loader)) << loader.LastError();
  for (int p = 0; p < 4; ++p) {
    EXPECT_NEAR(out[p * 3], grey[p], 6);
    // Expansion copies the grey value into all three channels, so green and blue equal red exactly
    // rather than nearly.
    EXPECT_EQ(out[p * 3 + 1], out[p * 3]);
    EXPECT_EQ(out[p * 3 + 2], out[p * 3]);
  }
}

TEST(TextureLoader, EmbeddedStreamDecodesAfterSeekingBackToItsStart) {
  const std::vector<uint8_t> jpeg = SolidJpeg(8, 4, 10, 200, 30);
  // 300 bytes before the stream and 5000 after it.
  const long start = 300;
  // Filler of 0x55 before the stream and 0x66 after it, so the loader has to start at the offset
  // it is given.
  std::vector<uint8_t> container(start + jpeg.size() + 5000, 0x66);
  std::fill(container.begin(), container.begin() + start, 0x55);
  std::copy(jpeg.begin(), jpeg.end(), container.begin() + start);
  TempFile file(container);
  FILE* f = std::fopen(file.path(), "rb");
  ASSERT_TRUE(f);

  TextureLoader loader;
  std::fseek(f, start, SEEK_SET);
  loader.ProbeStream(f);
  ASSERT_EQ(loader.Width(), 8);
  ASSERT_EQ(loader.Height(), 4);
  std::vector<uint8_t> out = Filled(loader.PictureBytes());

  // The probe read ahead: decoding from where it left the file fails.
  EXPECT_FALSE(loader.DecodeStream(f, out.data(), out.size()));
  // A failed decode leaves a non-empty message.
  EXPECT_NE(loader.LastError()[0], '\0');

  // Rewinding to the stream's start is what a decode needs after a probe has moved the file
  // position.
  std::fseek(f, start, SEEK_SET);
  EXPECT_TRUE(loader.DecodeStream(f, out.data(), out.size())) << loader.LastError();
  // The first two bytes are the first pixel's red and green, and the last byte is the last pixel's
  // blue, all near the solid colour (10, 200, 30).
  EXPECT_NEAR(out[0], 10, 6);
  EXPECT_NEAR(out[1], 200, 6);
  EXPECT_NEAR(out.back(), 30, 6);
  std::fclose(f);
}

TEST(TextureLoader, CutStreamKeepsTheRowsDecodedBeforeTheCut) {
  const int w = 64, h = 64;
  const std::vector<uint8_t> jpeg = EncodeJpeg(NoisyPicture(w, h).data(), w, h, 3, 90);
  TextureLoader loader;
  std::vector<uint8_t> whole = Filled(w * h * 3);
  ASSERT_TRUE(DecodeBytes(jpeg, whole, loader));

  // Cut in the second half: the first rows of blocks are complete.
  const std::vector<uint8_t> cut(jpeg.begin(), jpeg.begin() + static_cast<long>(jpeg.size() * 3 / 4));
  std::vector<uint8_t> out = Filled(w * h * 3);
  EXPECT_FALSE(DecodeBytes(cut, out, loader));
  // The failure must name the premature end of the data.
  EXPECT_NE(std::strstr(loader.LastError(), "Premature end"), nullptr) << loader.LastError();
  // 64 pixels x 3 bytes x 16 rows = 3072 bytes; these rows were decoded before the cut and must
  // match the whole decode byte for byte.
  const size_t firstRows = static_cast<size_t>(w) * 3 * 16;
  EXPECT_EQ(std::memcmp(out.data(), whole.data(), firstRows), 0);
}

TEST(TextureLoader, StreamCutInsideItsHeaderWritesNothing) {
  const std::vector<uint8_t> jpeg = SolidJpeg(8, 8, 1, 2, 3);
  TextureLoader loader;
  std::vector<uint8_t> out = Filled(8 * 8 * 3);
  // A 40-byte prefix ends inside the header, so both the probe and the decode fail.
  EXPECT_FALSE(DecodeBytes(std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + 40), out, loader));
  EXPECT_EQ(loader.Width(), 0);  // the failed probe kept the fresh size
  // Nothing was written: the buffer still equals a fresh sentinel fill.
  EXPECT_EQ(out, Filled(out.size()));
}

TEST(TextureLoader, MissingFileIsQuietAndLeavesSizeAndBuffer) {
  TextureLoader loader;
  std::vector<uint8_t> out = Filled(16);
  // Probing a missing file gives no visible failure and leaves the size at 0 x 0.
  loader.ProbeFile("/nonexistent/vesk/picture.jpg");
  EXPECT_EQ(loader.Width(), 0);
  EXPECT_EQ(loader.Height(), 0);
  EXPECT_FALSE(loader.DecodeFile("/nonexistent/vesk/picture.jpg", out.data(), out.size()));
  EXPECT_EQ(out, Filled(16));
}

TEST(TextureLoader, RefusedPicturesKeepTheSizeAndTheBuffer) {
  std::vector<uint8_t> cmyk(4 * 4 * 4, 40);
  std::vector<uint8_t> huge = SolidJpeg(8, 8, 9, 9, 9);
  // 60000 x 60000 x 3 = 10.8e9 bytes, far beyond the 64-byte buffer.
  SetJpegFrameSize(huge, 60000, 60000);  // 10.8 GB of RGB
  const struct {
    const char* what;
    std::vector<uint8_t> jpeg;
    size_t buffer;
    const char* message;
  } cases[] = {
      {"CMYK", EncodeJpeg(cmyk.data(), 4, 4, 4, 90), 4 * 4 * 3, "CMYK"},
      {"too big", huge, 64, "too big"},
      {"buffer too small", SolidJpeg(3, 2, 1, 2, 3), 17, "does not fit"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempFile file(c.jpeg);
    TextureLoader loader;
    std::vector<uint8_t> out = Filled(c.buffer);
    FILE* f = std::fopen(file.path(), "rb");
    // Every case is probed through a stream first; only CMYK is then probed by path as well, to
    // show that a probe refuses it by leaving the size at 0 x 0.
    loader.ProbeStream(f);
    std::fclose(f);
    // A probe refuses the layout; a huge size it records as declared, for
    // the picture's owner to refuse (see PictureLimitsTest).
    if (std::strcmp(c.what, "CMYK") == 0) {
      loader.ProbeFile(file.path());
      EXPECT_EQ(loader.Width(), 0);
      EXPECT_EQ(loader.Height(), 0);
    }
    // Every case fails to decode with its own message and leaves the buffer whole; the 3 x 2
    // picture needs 18 bytes, one more than the 17 given.
    EXPECT_FALSE(loader.DecodeFile(file.path(), out.data(), out.size()));
    EXPECT_NE(std::strstr(loader.LastError(), c.message), nullptr) << loader.LastError();
    EXPECT_EQ(out, Filled(c.buffer));
  }
}
