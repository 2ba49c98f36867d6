/*
 * Writes a show folder that holds only music: 3 s of stereo sine tone encoded as MP3 and stored
 * after filler bytes in the music file, plus a configuration that turns MP3 playback on.
 */
#include "support/MusicOnlyShow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/VKL_Config.h"
#include "tools/authoring/Mp3Encoder.h"

bool WriteMusicOnlyShow(const std::string& folder) {
  std::filesystem::create_directory(folder + "/escena");
  // 44100 samples a second for 3 s over two interleaved channels. EncodeMp3 below takes the count
  // of frames, which is half the sample count.
  std::vector<int16_t> pcm(44100 * 3 * 2);
  for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<int16_t>(7000 * std::sin(i * 0.013));
  std::vector<uint8_t> mp3;
  std::string error;
  if (!EncodeMp3(pcm.data(), pcm.size() / 2, {44100, 2, 128}, mp3, error)) {
    ADD_FAILURE() << error;
    return false;
  }
  std::ofstream music(folder + "/" + kMusicFile, std::ios::binary);
  // The MP3 data starts kMusicDataOffset bytes into the file, after filler bytes.
  music << std::string(kMusicDataOffset, 'V');
  music.write(reinterpret_cast<const char*>(mp3.data()), mp3.size());
  music.close();
  std::ofstream(folder + "/" + kConfigFile) << "LOADACTIONS: 1\nUSEMP3: 1\nMP3STARTSECONDS: 1\nMP3: vesk.mp3\n";
  return true;
}
