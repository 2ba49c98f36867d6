/*
 * Decides whether a changed show file can be used whole, choosing the check by the file's
 * lower-cased ending. Scenes are loaded in full. Every picture in a container is probed against
 * the limits of the container's owner and then decoded. Glow pictures are size-checked and
 * decoded, and the configuration must set every key. Any other path counts as the music and only
 * has to open within its size limit. A failing check returns false with a sentence in why naming
 * the picture, key or limit.
 */
#include "console/VKL_ShowFileCheck.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <vector>

#include "engine/VKL_Config.h"
#include "fx2d/VKL_Layer2D.h"
#include "fx2d/VKL_LensFlare.h"
#include "fx2d/VKL_Particle_Emit.h"
#include "fx2d/VKL_V2DReader.h"
#include "platform/VKL_RegularFile.h"
#include "scene3d/VKL_Scene3D.h"
#include "textures/VKL_PictureLimits.h"
#include "textures/VKL_TextureLoader.h"

namespace {
// Goes through unsigned char, so bytes above 127 never reach tolower as negative values.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

bool EndsWith(const std::string& text, const char* end) {
  const std::string e = end;
  return text.size() >= e.size() && text.compare(text.size() - e.size(), e.size(), e) == 0;
}

// What the owner of a picture container loads.
struct ContainerOwner {
  const char* file;  // lower case; null: any other container, read as a layer
  const char* what;
  TextureUse use;
  int fewest, most;  // pictures
  int slotCount;     // slots 0 .. slotCount - 1; 0: unchecked
  int side;          // every picture this wide and high; 0: any size its use allows
};

// Owners are matched in order on the exact lower-case path. The entry with no file matches
// anything, so it must stay last.
const ContainerOwner kOwners[] = {
    {"escena/lens.v2d", "a lens flare", TextureUse::LensFlare, LensFlare::kMaxPictures, LensFlare::kMaxPictures,
     LensFlare::kTextureCount, LensFlare::kPictureSide},
    {"escena/part2.v2d", "a particle system", TextureUse::Particle, 1, ParticleSystem::kPictureSlots, 0, 0},
    {"escena/gr1.v2d", "a flash", TextureUse::OverlaySmooth, 1, 1, 0, 0},
    {"escena/gr2.v2d", "a flash", TextureUse::OverlaySmooth, 1, 1, 0, 0},
    {nullptr, "a picture layer", TextureUse::LayerPicture, 1, Layer2D::kPictureCount, Layer2D::kPictureCount, 0},
};

// For example, "ESCENA/GR1.V2D" lowers to escena/gr1.v2d and gets the flash entry, while
// escena/gr3.v2d falls through to the picture layer.
const ContainerOwner& OwnerOf(const std::string& lowerPath) {
  for (const ContainerOwner& owner : kOwners)
    if (!owner.file || lowerPath == owner.file) return owner;
  return kOwners[0];  // not reached: the last entry takes every file
}

// Whether the probed picture fits its use (and `side`, when set); false
// with the reason.
bool PictureFits(const TextureLoader& probed, int64_t streamBytes, TextureUse use, int side, std::string& why) {
  // The buffer starts zeroed, so empty text means CheckPicture gave no reason. The loader's error
  // is used next, then a generic reason.
  char refusal[320] = {};
  if (!CheckPicture(probed, use, streamBytes, refusal, sizeof refusal)) {
    why = refusal[0] ? refusal : (probed.LastError()[0] ? probed.LastError() : "it holds no picture");
    return false;
  }
  // The exact-size check applies only when the owner sets a side.
  if (side > 0 && (probed.Width() != side || probed.Height() != side)) {
    why = "it is " + std::to_string(probed.Width()) + " x " + std::to_string(probed.Height()) + ", not " +
          std::to_string(side) + " x " + std::to_string(side);
    return false;
  }
  return true;
}

std::string DecodeFailure(const TextureLoader& loader) {
  return std::string("it does not decode") + (loader.LastError()[0] ? std::string(": ") + loader.LastError() : "");
}

// Each record is probed against the owner's use and side, then decoded into a buffer of its own
// picture size. The first failure ends the check. The reader's problem is checked after the loop,
// and the picture count last.
bool ContainerLoads(const std::string& path, std::string& why) {
  const ContainerOwner& owner = OwnerOf(Lower(path));
  V2DReader reader(path.c_str());
  if (!reader.IsOpen()) {
    why = reader.OpenFailure();
    return false;
  }
  V2DRecord record;
  TextureLoader loader;
  int records = 0;
  while (reader.NextRecord(&record, owner.slotCount)) {
    ++records;
    // Pictures are numbered from 1 in the reasons.
    const std::string which = "picture " + std::to_string(records) + " (\"" + record.name + "\")";
    loader.ProbeStream(reader.PictureStream(record));
    if (!PictureFits(loader, record.jpegSize, owner.use, owner.side, why)) {
      why = which + ": " + why + "; " + owner.what + " cannot use it";
      return false;
    }
    std::vector<unsigned char> pixels(loader.PictureBytes());
    if (!loader.DecodeStream(reader.PictureStream(record), pixels.data(), pixels.size())) {
      why = which + ": " + DecodeFailure(loader);
      return false;
    }
  }
  if (reader.Problem()[0]) {
    why = reader.Problem();
    return false;
  }
  // For example, a flash container holding two pictures gets "it holds 2 pictures; a flash takes
  // 1".
  if (records < owner.fewest || records > owner.most) {
    const std::string count = owner.fewest == owner.most
                                  ? std::to_string(owner.most)
                                  : std::to_string(owner.fewest) + " to " + std::to_string(owner.most);
    why = "it holds " + std::to_string(records) + " pictures; " + owner.what + " takes " + count +
          " (was it built for another owner?)";
    return false;
  }
  return true;
}

bool GlowPictureLoads(const std::string& path, std::string& why) {
  TextureLoader loader;
  loader.ProbeFile(path.c_str());
  FileRefusal refusal;
  // The file is opened, under the picture size limit, only to measure its byte count by seeking to
  // its end; probing and decoding read it by path.
  FILE* file = OpenRegularFile(path.c_str(), TextureLoader::kMaxPictureFileBytes, &refusal);
  if (!file) {
    why = refusal.text;
    return false;
  }
  std::fseek(file, 0, SEEK_END);
  const int64_t bytes = std::ftell(file);
  std::fclose(file);
  if (!PictureFits(loader, bytes, TextureUse::GlowPicture, 0, why)) return false;
  std::vector<unsigned char> pixels(loader.PictureBytes());
  if (!loader.DecodeFile(path.c_str(), pixels.data(), pixels.size())) {
    why = DecodeFailure(loader);
    return false;
  }
  return true;
}

bool ConfigLoads(const std::string& path, std::string& why) {
  ShowConfig config;
  FileRefusal refusal;
  if (!ReadConfigFile(path.c_str(), config, &refusal)) {
    why = refusal.text;
    return false;
  }
  std::string missing;
  // Every missing key is named at once, joined with commas.
  for (int key = 0; key < kConfigKeyCount; ++key)
    if (!config.found[key]) missing += std::string(missing.empty() ? "" : ", ") + kConfigKeyNames[key];
  if (!missing.empty()) {
    why = "it does not set " + missing;
    return false;
  }
  // Checked only once every key is set.
  if (config.startOffsetProblem[0]) {
    why = config.startOffsetProblem;
    return false;
  }
  return true;
}
}  // namespace

// Chooses the limit by ending. Anything without a known ending is the music and gets the scene
// file limit.
long long LargestShowFile(const std::string& path) {
  const std::string lower = Lower(path);
  if (EndsWith(lower, ".v3d")) return kMaxSceneFileBytes;
  if (EndsWith(lower, ".v2d")) return V2DReader::kMaxFileBytes;
  if (EndsWith(lower, ".dat")) return TextureLoader::kMaxPictureFileBytes;
  if (EndsWith(lower, "config.ini")) return kMaxConfigBytes;
  return kMaxSceneFileBytes;  // the music: the tail of a scene file, read with the same limit
}

bool ShowFileLoads(const std::string& path, std::string& why) {
  const std::string lower = Lower(path);
  if (EndsWith(lower, ".v3d")) {
    // The scene is loaded on the heap; an empty fault text is the only success.
    auto scene = std::make_unique<Scene3D>();
    scene->SceneLoad(path.c_str());
    why = scene->LoadFault();
    return why.empty();
  }
  if (EndsWith(lower, ".v2d")) return ContainerLoads(path, why);
  if (EndsWith(lower, ".dat")) return GlowPictureLoads(path, why);
  if (EndsWith(lower, "config.ini")) return ConfigLoads(path, why);
  // For the music, opening under the size limit is the whole test. why takes the refusal's text
  // either way; the result rests on whether the file opened.
  FileRefusal refusal;  // the music, kept outside escena/
  FILE* file = OpenRegularFile(path.c_str(), LargestShowFile(path), &refusal);
  if (file) std::fclose(file);
  why = refusal.text;
  return file != nullptr;
}
