/*
 * Decodes the music once, 4096 frames at a time, and keeps for each column the loudest 16-bit
 * sample of any channel among its frames, scaled so that -32768 gives 1.0.
 */
#include "console/VKL_Waveform.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/VKL_Audio.h"

std::vector<float> ComputeWaveform(const char* path, uint32_t offset, int columns) {
  std::vector<float> peaks;
  MusicStream stream;
  const char* why = "";
  if (columns <= 0 || !stream.Open(path, offset, &why) || stream.LengthBytes() == 0) return peaks;
  const uint64_t frameBytes = stream.BytesPerFrame();
  const uint64_t totalFrames = stream.LengthBytes() / frameBytes;
  peaks.assign(columns, 0.0f);
  std::vector<uint8_t> chunk(4096 * frameBytes);
  uint64_t frame = 0;
  while (frame < totalFrames) {
    const uint64_t count = std::min<uint64_t>(totalFrames - frame, chunk.size() / frameBytes);
    stream.Pull(chunk.data(), count * frameBytes);
    for (uint64_t i = 0; i < count; ++i, ++frame) {
      // Columns split the frames in proportion: 1000 frames over 100 columns put frames 0-9 in
      // column 0 and frame 999 in column 99, so the index never passes the last column.
      const int column = static_cast<int>(frame * columns / totalFrames);
      for (uint64_t c = 0; c < frameBytes; c += 2) {
        int16_t sample;
        std::memcpy(&sample, chunk.data() + i * frameBytes + c, sizeof sample);
        peaks[column] = std::max(peaks[column], std::abs(sample) / 32768.0f);
      }
    }
  }
  return peaks;
}
