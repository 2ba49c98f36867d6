// libFuzzer target: v2d-build's decoding of an author's picture (PNG,
// JPEG, TGA, BMP and the rest stb_image reads), held to the limits of a
// layer picture, then scaled to a lens flare's size and encoded as JPEG.
// Every input must decode or be refused with a message.
#include <cstdint>
#include <cstdlib>

#include "fuzz/FuzzInput.h"
#include "tools/authoring/JpegEncoder.h"
#include "tools/authoring/PictureDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* path = InputFile(data, size, ".picture");
  if (!path) return 0;
  texgen::RgbImage picture;
  std::string error;
  if (!DecodePictureFile(path, TextureUse::LayerPicture, picture, error)) {
    if (error.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  const texgen::RgbImage scaled = ScalePicture(picture, 128, 128);
  if (EncodeJpeg(scaled.pixels.data(), scaled.width, scaled.height, 3, 80).empty()) std::abort();
  return 0;
}
