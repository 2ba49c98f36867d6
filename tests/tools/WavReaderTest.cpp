/*
 * Checks ReadWav against WAV files built in memory by Wav(), which writes a RIFF header, a 16-byte
 * format chunk and one data chunk through BinaryWriter. One table test reads each sample layout
 * and expects 44100 Hz, the channel count and signed 16-bit samples. The other feeds files the
 * reader must refuse and expects the reason in the error text.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "tools/authoring/BinaryWriter.h"
#include "tools/authoring/WavReader.h"

namespace {

// A WAV file of the given format whose data chunk holds `data`.
std::vector<uint8_t> Wav(uint16_t format, uint16_t channels, uint16_t bits, const std::vector<uint8_t>& data,
                         uint32_t claimedDataSize = 0) {
  BinaryWriter w;
  w.Text("RIFF");
  // The RIFF size counts everything after its own field: 4 bytes of WAVE, 24 of the fmt chunk and
  // 8 of the data chunk header, hence 36 plus the data.
  w.U32(36 + static_cast<uint32_t>(data.size()));
  w.Text("WAVEfmt ");
  w.U32(16);
  w.U16(format);
  w.U16(channels);
  w.U32(44100);
  w.U32(44100u * channels * bits / 8);
  w.U16(static_cast<uint16_t>(channels * bits / 8));
  w.U16(bits);
  w.Text("data");
  // A nonzero claimedDataSize declares more data than follows, as the 1000-byte case does.
  w.U32(claimedDataSize ? claimedDataSize : static_cast<uint32_t>(data.size()));
  w.Bytes(data.data(), data.size());
  return w.Data();
}

std::vector<uint8_t> Floats(std::initializer_list<float> values) {
  std::vector<uint8_t> bytes(values.size() * 4);
  std::memcpy(bytes.data(), values.begin(), bytes.size());
  return bytes;
}

}  // namespace

// 8-bit samples are unsigned around 128, so 255 becomes (255 - 128) << 8. 24-bit samples keep
// their top two bytes, so AA 34 12 gives 0x1234. The float -2.0 lies outside -1..1 and comes back
// as -32767.
TEST(WavReader, ReadsEachSampleLayoutAsSigned16Bit) {
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    int channels;
    std::vector<int16_t> samples;
  } cases[] = {
      {"8-bit mono", Wav(1, 1, 8, {128, 255, 0}), 1, {0, 127 << 8, -32768}},
      {"16-bit stereo", Wav(1, 2, 16, {0x34, 0x12, 0xFF, 0xFF}), 2, {0x1234, -1}},
      {"24-bit mono", Wav(1, 1, 24, {0xAA, 0x34, 0x12, 0x00, 0x00, 0x80}), 1, {0x1234, -32768}},
      {"32-bit float mono", Wav(3, 1, 32, Floats({0.5f, -2.0f})), 1, {16384, -32767}},
      {"data chunk claims more than the file holds", Wav(1, 1, 16, {1, 0, 2, 0}, 1000), 1, {1, 2}},
  };
  for (const Case& c : cases) {
    WavAudio audio;
    std::string error;
    ASSERT_TRUE(ReadWav(c.file, audio, error)) << c.what << ": " << error;
    EXPECT_EQ(audio.sampleRate, 44100) << c.what;
    EXPECT_EQ(audio.channels, c.channels) << c.what;
    EXPECT_EQ(audio.samples, c.samples) << c.what;
  }
}

TEST(WavReader, RefusesWhatItCannotReadAndSaysWhy) {
  const std::vector<uint8_t> pcm = Wav(1, 2, 16, {1, 2, 3, 4});
  const std::vector<uint8_t> noData(pcm.begin(), pcm.begin() + 36);  // RIFF header and fmt chunk only
  // 30 bytes stop short of the 36 that end the format chunk (12 of RIFF header, 24 of fmt chunk);
  // noData stops exactly there.
  const std::vector<uint8_t> cutFormat(pcm.begin(), pcm.begin() + 30);
  const struct {
    std::vector<uint8_t> file;
    const char* says;
  } cases[] = {
      {Wav(2, 1, 4, {1, 2, 3, 4}), "compressed WAV file (format 2)"},  // ADPCM
      {Wav(1, 6, 16, {0, 0}), "6 channels"},
      {Wav(1, 1, 16, {}), "holds no sound"},
      {{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' '}, "not a WAV file"},
      {cutFormat, "ends inside its format chunk"},
      {noData, "without a data chunk"},
  };
  for (const auto& c : cases) {
    WavAudio audio;
    std::string error;
    EXPECT_FALSE(ReadWav(c.file, audio, error)) << c.says;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}
