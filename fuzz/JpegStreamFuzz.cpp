// libFuzzer target: decodes arbitrary bytes as a JPEG stream, the way the
// picture owners do: probe, check the size against a use's limits, decode
// into a buffer of exactly that size; once as a stream in an open file (V2D
// and V3D records) and once as a named picture file (the glow pictures).
#include <cstdint>
#include <cstdio>
#include <vector>

#include "fuzz/FuzzInput.h"
#include "textures/VKL_PictureLimits.h"
#include "textures/VKL_TextureLoader.h"

namespace {
void Decode(TextureLoader& loader, int64_t size, FILE* stream, const char* path) {
  char why[320];
  if (!CheckPicture(loader, TextureUse::GlowPicture, size, why, sizeof why)) return;
  std::vector<uint8_t> pixels(loader.PictureBytes());
  if (stream) {
    std::fseek(stream, 0, SEEK_SET);
    loader.DecodeStream(stream, pixels.data(), pixels.size());
  } else {
    loader.DecodeFile(path, pixels.data(), pixels.size());
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* path = InputFile(data, size, ".jpg");
  if (!path) return 0;
  FILE* file = std::fopen(path, "rb");
  if (!file) return 0;
  TextureLoader embedded;
  embedded.ProbeStream(file);
  Decode(embedded, static_cast<int64_t>(size), file, path);
  std::fclose(file);

  TextureLoader named;
  named.ProbeFile(path);
  Decode(named, static_cast<int64_t>(size), nullptr, path);
  return 0;
}
