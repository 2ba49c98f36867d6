// libFuzzer target: opens arbitrary bytes as the music region of a file
// (the MP3 data starting at a byte offset, as in the main scene file) in
// virtual mode, then pulls PCM from the start, the middle and past the end.
#include <cstdint>
#include <vector>

#include "fuzz/FuzzInput.h"
#include "platform/VKL_Audio.h"

namespace {
const uint32_t kOffset = 16;  // bytes of something else before the music
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(kOffset, 0);
  bytes.insert(bytes.end(), data, data + size);
  const char* path = InputFile(bytes.data(), bytes.size(), ".v3d");
  if (!path) return 0;
  AudioUseVirtual(true);
  MusicStream music;
  const char* why = nullptr;
  if (!music.Open(path, kOffset, &why)) return 0;
  std::vector<uint8_t> pcm(4096);
  music.Pull(pcm.data(), pcm.size());
  music.SetPosition(music.LengthBytes() / 2);
  music.Pull(pcm.data(), pcm.size());
  music.SetPosition(music.LengthBytes());
  music.Pull(pcm.data(), pcm.size());
  return 0;
}
