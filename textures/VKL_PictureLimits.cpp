/*
 * Holds each picture owner to a largest side per use, to a stream long enough for the declared
 * picture, and to one shared budget of decoded bytes. CheckPictureSize and CheckPicture only judge
 * and write the reason. NewPicture judges, then allocates and adds to bytesHeld. DeletePicture
 * takes the count off again and must get the byte count the buffer was made with.
 */
#include "textures/VKL_PictureLimits.h"

#include <cstdio>
#include <new>

namespace {
// Decoded bytes held by the pictures NewPicture made. Decoding happens on
// the one engine thread, at start-up.
int64_t bytesHeld = 0;
int64_t budget = kShowPictureBudget;

const int64_t kMegabyte = 1 << 20;

struct UseLimit {
  const char* name;
  int32_t side;
};

// A value outside the listed uses falls through to side 0, which refuses every positive size.
UseLimit LimitFor(TextureUse use) {
  switch (use) {
    case TextureUse::SceneMaterial:
    case TextureUse::SceneMaterialDetailed: return {"scene texture", 4096};
    case TextureUse::GlowPicture: return {"glow picture", 1024};
    case TextureUse::LayerPicture: return {"layer picture", 4096};
    case TextureUse::OverlaySmooth:
    case TextureUse::OverlaySharp: return {"overlay picture", 4096};
    case TextureUse::LensFlare: return {"flare picture", kLensFlareTextureSize};
    case TextureUse::Particle: return {"particle picture", 32};
  }
  return {"picture", 0};
}
}  // namespace

int32_t LargestPictureSide(TextureUse use) { return LimitFor(use).side; }

bool CheckPictureSize(int32_t width, int32_t height, TextureUse use, char* why, size_t whyBytes) {
  const UseLimit limit = LimitFor(use);
  if (width <= limit.side && height <= limit.side) return true;
  // The s after %s makes the name plural, giving for example "scene textures may be at most 4096 x
  // 4096".
  std::snprintf(why, whyBytes, "the picture is %d x %d pixels; %ss may be at most %d x %d", width, height, limit.name,
                limit.side, limit.side);
  return false;
}

bool CheckPicture(const TextureLoader& probed, TextureUse use, int64_t streamBytes, char* why, size_t whyBytes) {
  const int32_t width = probed.Width(), height = probed.Height();
  if (width <= 0 || height <= 0) {
    why[0] = '\0';  // the decoder has said why on stderr
    return false;
  }
  if (!CheckPictureSize(width, height, use, why, whyBytes)) return false;
  // Runs after the size check, so an oversized picture is reported by its size whatever its stream
  // length.
  if (streamBytes < probed.MinimumStreamBytes()) {
    std::snprintf(why, whyBytes,
                  "the picture declares %d x %d pixels but its JPEG stream of %lld bytes ends before them "
                  "(a complete one has at least %lld)",
                  width, height, static_cast<long long>(streamBytes),
                  static_cast<long long>(probed.MinimumStreamBytes()));
    return false;
  }
  return true;
}

unsigned char* NewPicture(const TextureLoader& probed, TextureUse use, int64_t streamBytes, char* why,
                          size_t whyBytes) {
  if (!CheckPicture(probed, use, streamBytes, why, whyBytes)) return nullptr;
  const size_t bytes = probed.PictureBytes();
  // With the default 512 MB budget and 500 MB held, a 4096 x 4096 picture of 48 MB would reach 548
  // MB and is refused.
  if (bytesHeld + static_cast<int64_t>(bytes) > budget) {
    std::snprintf(why, whyBytes,
                  "the picture of %d x %d pixels (%lld MB) would take the show's decoded pictures past their "
                  "budget of %lld MB (%lld MB are held)",
                  probed.Width(), probed.Height(), static_cast<long long>((bytes + kMegabyte - 1) / kMegabyte),
                  static_cast<long long>(budget / kMegabyte),
                  static_cast<long long>(bytesHeld / kMegabyte));
    return nullptr;
  }
  // Zeroed, so rows a damaged stream does not reach stay black.
  unsigned char* pixels = new (std::nothrow) unsigned char[bytes]();
  if (!pixels) {
    std::snprintf(why, whyBytes, "out of memory for the picture of %d x %d pixels", probed.Width(), probed.Height());
    return nullptr;
  }
  // Counted only once the allocation succeeded, so a refusal or a failed new leaves the count
  // unchanged.
  bytesHeld += static_cast<int64_t>(bytes);
  return pixels;
}

void DeletePicture(unsigned char* pixels, size_t bytes) {
  // A null buffer is ignored and its bytes are not subtracted, matching refusals from NewPicture,
  // which counted nothing.
  if (!pixels) return;
  delete[] pixels;
  bytesHeld -= static_cast<int64_t>(bytes);
}

int64_t PictureBytesHeld() { return bytesHeld; }

int64_t ShowPictureBudget() { return budget; }

void SetShowPictureBudget(int64_t bytes) { budget = bytes; }
