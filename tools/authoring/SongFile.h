#pragma once
// The song an author brings to a show: an MP3 as given, or a WAV encoded to
// MP3, refused when the player could not count it to its end.
#include <cstdint>
#include <string>
#include <vector>

// Larger than any song the player can count (4 GiB of 16-bit PCM as WAV).
constexpr long long kMaxSongFileBytes = 0x100000000ll + (1 << 20);

struct Song {
  std::string path;
  std::vector<uint8_t> mp3;
  std::string what;  // "MP3 as given", "WAV encoded to MP3 at 192 kbps"
  double seconds = 0.0;
  int rate = 0;
  int channels = 0;
};

// Reads the song at `path`. False with "PATH: reason" in `error`.
bool LoadSong(const std::string& path, Song& song, std::string& error);
