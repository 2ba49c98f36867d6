// Materials of an imported model: colours, shininess, opacity and
// self-illumination, and the diffuse texture as a JPEG picture.
#include <assimp/material.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "tools/authoring/JpegEncoder.h"
#include "tools/authoring/ModelImportParts.h"
#include "tools/authoring/PictureDecoder.h"

namespace modelimport {

namespace {

using texgen::RgbImage;

// Limit on texture slots per scene; FitsBudget counts each sub-material slot against it, whether
// it holds a picture or plain white.
constexpr size_t kSceneTextures = 64;
constexpr int kLargestSide = 512;  // textures are scaled to powers of two up to this
constexpr int kJpegQuality = 85;

// The power of two nearest to side, at most kLargestSide.
int TextureSide(int side) {
  // Doubles p until 1.5 times p reaches the side, so a side rounds to the nearer power. For 100,
  // 96 < 100 gives 128; for 90, 96 >= 90 keeps 64; for 1000 the loop stops at 512.
  int p = 1;
  while (p < kLargestSide && p * 3 / 2 < side) p *= 2;
  return p;
}

// The white 8 by 8 picture given to any slot whose material has no usable diffuse picture.
RgbImage Plain() {
  RgbImage white;
  white.width = white.height = 8;
  white.pixels.assign(8 * 8 * 3, 255);
  return white;
}

// Label used in warnings: the material's own name when it has one, else its 1-based index.
std::string MaterialName(const aiMaterial* m, unsigned index) {
  aiString name;
  if (m->Get(AI_MATKEY_NAME, name) == AI_SUCCESS && name.length) return "material " + std::string(name.C_Str());
  return "material " + std::to_string(index + 1);
}

// Diffuse is tried before base colour, and only the first texture of a type is used.
bool DiffusePath(const aiMaterial* m, aiString* path) {
  for (aiTextureType type : {aiTextureType_DIFFUSE, aiTextureType_BASE_COLOR})
    if (m->GetTextureCount(type) > 0 && m->GetTexture(type, 0, path) == AI_SUCCESS) return true;
  return false;
}

// A texture file named by a model: as written, with '\' as '/', or by its
// bare name beside the model, in any letter case. Whatever is found there
// (a folder or a pipe too) is the texture, so that reading it names the
// reason it is refused.
std::string FindTextureFile(const std::string& folder, std::string name) {
  namespace fs = std::filesystem;
  // An empty name finds nothing, which LoadPicture reports as "file not found".
  if (name.empty()) return "";
  std::replace(name.begin(), name.end(), '\\', '/');
  std::error_code ec;
  // symlink_status makes a link count as found even when its target is missing, so decoding it
  // reports why.
  for (const fs::path& p : {fs::path(folder) / name, fs::path(folder) / fs::path(name).filename()})
    if (fs::exists(fs::symlink_status(p, ec))) return p.string();
  std::string bare = fs::path(name).filename().string();
  std::transform(bare.begin(), bare.end(), bare.begin(), ::tolower);
  // Case-insensitive scan of the folder; an unreadable folder gives no entries through ec rather
  // than throwing.
  for (const fs::directory_entry& e : fs::directory_iterator(folder.empty() ? "." : folder, ec)) {
    std::string candidate = e.path().filename().string();
    std::transform(candidate.begin(), candidate.end(), candidate.begin(), ::tolower);
    if (candidate == bare) return e.path().string();
  }
  return "";
}

struct Colours {
  V3DPoint ambient, diffuse, specular;
  float shininess;     // Phong exponent, 0 to 128
  float transparency;  // 1 - opacity
  float selfIllum;
};

// Channels are clamped to 0..1; found tells the caller whether the key was present.
V3DPoint Colour(const aiMaterial* m, const char* key, unsigned type, unsigned index, V3DPoint fallback, bool* found) {
  aiColor3D c;
  *found = m->Get(key, type, index, c) == AI_SUCCESS;
  if (!*found) return fallback;
  return {std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f), std::clamp(c.b, 0.0f, 1.0f)};
}

Colours ReadColours(const aiMaterial* m) {
  Colours c;
  bool found;
  c.diffuse = Colour(m, AI_MATKEY_COLOR_DIFFUSE, {0.8f, 0.8f, 0.8f}, &found);
  c.ambient = Colour(m, AI_MATKEY_COLOR_AMBIENT, {0, 0, 0}, &found);
  // A missing ambient is a fifth of the diffuse: diffuse 0.8 gives ambient 0.16.
  if (!found) c.ambient = {0.2f * c.diffuse[0], 0.2f * c.diffuse[1], 0.2f * c.diffuse[2]};
  c.specular = Colour(m, AI_MATKEY_COLOR_SPECULAR, {0.2f, 0.2f, 0.2f}, &found);
  const V3DPoint emissive = Colour(m, AI_MATKEY_COLOR_EMISSIVE, {0, 0, 0}, &found);
  // Self-illumination is the brightest emissive channel: emissive (0.1, 0.5, 0.2) gives 0.5.
  c.selfIllum = std::max({emissive[0], emissive[1], emissive[2]});
  float shininess = 0.0f, opacity = 1.0f;
  if (m->Get(AI_MATKEY_SHININESS, shininess) != AI_SUCCESS || !std::isfinite(shininess)) shininess = 0.0f;
  c.shininess = std::clamp(shininess, 0.0f, 128.0f);
  if (m->Get(AI_MATKEY_OPACITY, opacity) != AI_SUCCESS || !std::isfinite(opacity)) opacity = 1.0f;
  // Opacity is clamped first: opacity 0.25 gives transparency 0.75, and opacity 3 gives 0.
  c.transparency = 1.0f - std::clamp(opacity, 0.0f, 1.0f);
  return c;
}

}  // namespace

bool MaterialTable::Textured(unsigned int material) {
  // An index outside the scene's materials counts as untextured.
  if (material >= context_.scene->mNumMaterials) return false;
  aiString path;
  return DiffusePath(context_.scene->mMaterials[material], &path);
}

bool MaterialTable::FitsBudget(size_t textures, const std::string& what) {
  // All or nothing: with 62 slots used, a five-slot multi-material is refused and takes none.
  if (slots_ + textures <= kSceneTextures) {
    slots_ += textures;
    return true;
  }
  context_.Warn(what + ": a scene holds at most 64 textures; drawn with the first material");
  return false;
}

namespace {

// The model's diffuse picture of material m; false (with a warning) when
// there is none to use.
bool LoadPicture(const Context& c, const aiMaterial* m, const std::string& what, RgbImage& picture,
                 std::string& fileName) {
  // Each texture type other than diffuse and base colour gets a warning when the material has one.
  for (int t = aiTextureType_NONE + 1; t <= AI_TEXTURE_TYPE_MAX; ++t) {
    const aiTextureType type = static_cast<aiTextureType>(t);
    if (type != aiTextureType_DIFFUSE && type != aiTextureType_BASE_COLOR && m->GetTextureCount(type) > 0)
      c.Warn(what + ": " + aiTextureTypeToString(type) + " texture not carried over");
  }
  aiString path;
  if (!DiffusePath(m, &path)) return false;
  std::string error;
  bool decoded = false;
  if (const aiTexture* embedded = c.scene->GetEmbeddedTexture(path.C_Str())) {
    fileName = embedded->mFilename.length ? embedded->mFilename.C_Str() : "embedded";
    // A height of 0 marks compressed file data of mWidth bytes; otherwise pcData holds width ×
    // height texels, of which only RGB is kept.
    if (embedded->mHeight == 0) {
      const uint8_t* data = reinterpret_cast<const uint8_t*>(embedded->pcData);
      decoded =
          DecodePicture(std::vector<uint8_t>(data, data + embedded->mWidth), TextureUse::SceneMaterial, picture, error);
    } else {
      picture.width = static_cast<int>(embedded->mWidth);
      picture.height = static_cast<int>(embedded->mHeight);
      for (size_t i = 0; i < static_cast<size_t>(embedded->mWidth) * embedded->mHeight; ++i) {
        const aiTexel& t = embedded->pcData[i];
        picture.pixels.insert(picture.pixels.end(), {t.r, t.g, t.b});
      }
      decoded = true;
    }
  } else {
    fileName = path.C_Str();
    const std::string file = FindTextureFile(c.folder, fileName);
    if (file.empty())
      error = "file not found";
    else
      decoded = DecodePictureFile(file, TextureUse::SceneMaterial, picture, error);
    // The file is noted as read even when decoding it failed.
    if (!file.empty()) c.filesRead->push_back(file);
  }
  // Only the bare file name goes on to name the texture.
  fileName = std::filesystem::path(fileName).filename().string();
  if (!decoded) c.Warn(what + ": texture " + std::string(path.C_Str()) + " not carried over (" + error + ")");
  return decoded;
}

}  // namespace

uint16_t MaterialTable::Single(unsigned int material) {
  return Multi({material});
}

uint16_t MaterialTable::Multi(const std::vector<unsigned int>& list) {
  // Materials are cached by the exact list, order included, so the same list always gets the same
  // index.
  const auto made = made_.find(list);
  if (made != made_.end()) return made->second;
  const aiScene* s = context_.scene;
  const std::string what = list.size() == 1 && list[0] < s->mNumMaterials
                               ? MaterialName(s->mMaterials[list[0]], list[0])
                               : "multi-material of " + std::to_string(list.size());
  // When refused, the material with the smallest cached list is reused, or index 0 when none was
  // made yet.
  if (!FitsBudget(list.size(), what)) return made_.empty() ? 0 : made_.begin()->second;

  std::vector<Colours> colours;
  std::vector<RgbImage> pictures;
  std::vector<std::string> names;
  // The largest power-of-two sides over all pictured slots; pictures 300×100 and 64×64 give 256
  // and 128, so both are scaled to 256×128.
  int width = 1, height = 1;
  for (unsigned index : list) {
    const aiMaterial* m = index < s->mNumMaterials ? s->mMaterials[index] : nullptr;
    RgbImage picture;
    std::string name;
    // A missing material gets the same diffuse and specular defaults that ReadColours uses, with
    // no shininess, transparency or glow.
    colours.push_back(m ? ReadColours(m) : Colours{{0.2f, 0.2f, 0.2f}, {0.8f, 0.8f, 0.8f}, {0.2f, 0.2f, 0.2f}, 0, 0, 0});
    if (m && LoadPicture(context_, m, MaterialName(m, index), picture, name)) {
      ++pictures_;
      width = std::max(width, TextureSide(picture.width));
      height = std::max(height, TextureSide(picture.height));
    } else {
      picture = Plain();
      name = "plain";
      const Colours& k = colours.back();
      // The warning fires when every diffuse and ambient channel is below 0.02.
      if (std::max({k.diffuse[0], k.diffuse[1], k.diffuse[2], k.ambient[0], k.ambient[1], k.ambient[2]}) < 0.02f)
        context_.Warn((m ? MaterialName(m, index) : what) +
                      ": no diffuse or ambient colour and no texture; it is drawn black");
    }
    pictures.push_back(std::move(picture));
    // Texture names are fitted to 27 characters and kept unique across the whole table.
    names.push_back(textureNames_.Fit(name, "texture"));
  }
  // Every slot of a material is uploaded with one size: scale them alike.
  if (width == 1 && height == 1) width = height = 8;
  std::vector<V3DTexture> textures;
  for (size_t i = 0; i < pictures.size(); ++i) {
    const RgbImage scaled = ScalePicture(pictures[i], width, height);
    textures.push_back({names[i], EncodeJpeg(scaled.pixels.data(), width, height, 3, kJpegQuality)});
  }

  V3DMaterial v;
  // The top-level colours come from the last list entry.
  const Colours& last = colours.back();
  v.ambient = last.ambient;
  v.diffuse = last.diffuse;
  v.specular = last.specular;
  // Shininess 128 becomes 1.6 here, and 1.28 for a sub-material.
  v.shininess = last.shininess / 80.0f;
  v.transparency = last.transparency;
  v.selfIllum = last.selfIllum;
  if (list.size() == 1) {
    v.texture = textures[0];
  } else {
    v.multi = 1;
    for (size_t i = 0; i < list.size(); ++i)
      v.subMaterials.push_back({colours[i].ambient, colours[i].diffuse, colours[i].specular,
                                colours[i].shininess / 100.0f, colours[i].selfIllum, textures[i]});
  }
  scene_.materials.push_back(std::move(v));
  // The index is the material's position in the scene; the cache keeps it for the same list.
  const uint16_t index = static_cast<uint16_t>(scene_.materials.size() - 1);
  made_[list] = index;
  return index;
}

}  // namespace modelimport
