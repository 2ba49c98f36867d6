// The scene texture set-up: GL textures for every material slot and the two
// glow pictures, and each object bound to its material.
#include "render/VKL_Renderer.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/VKL_FileStamp.h"
#include "platform/VKL_Notify.h"
#include "scene3d/VKL_Scene3D.h"
#include "textures/VKL_PictureLimits.h"
#include "textures/VKL_TextureLoader.h"
#include "textures/VKL_TextureUpload.h"

namespace {
const char* const kGlowPictures[2] = {"raw.dat", "raw2.dat"};

// Decodes a glow picture file into a new buffer of *bytes bytes; a missing,
// unreadable or refused file is reported and gives no buffer and a 0 x 0 size.
uint8_t* DecodeGlowPicture(const char* path, int* width, int* height, size_t* bytes) {
  TextureLoader loader;
  loader.ProbeFile(path);
  *width = *height = 0;
  *bytes = 0;
  if (loader.Width() <= 0 || loader.Height() <= 0) {
    NotifyFileProblem("V3D Loading ERROR", "Glow Picture File Can't Be Read.", path,
                      loader.LastError()[0] ? loader.LastError() : "it holds no picture", NotifyKind::Information);
    return nullptr;
  }
  const int64_t fileBytes = std::max<int64_t>(StampOf(path).size, 0);
  char why[320];
  uint8_t* pixels = NewPicture(loader, TextureUse::GlowPicture, fileBytes, why, sizeof why);
  if (!pixels) {
    char text[512];
    std::snprintf(text, sizeof text, "%s: glow picture refused: %s.", path, why);
    Notify("Texture Loading ERROR", text, NotifyKind::Information);
    return nullptr;
  }
  loader.DecodeFile(path, pixels, loader.PictureBytes());
  *width = loader.Width();
  *height = loader.Height();
  *bytes = loader.PictureBytes();
  return pixels;
}
}  // namespace

void Scene3D::ReleaseTextures() {
  if (materialTextureCount > 0) gfx.DeleteTextures(static_cast<GLsizei>(materialTextureCount), textureNames);
  if (glowTexturesMade) gfx.DeleteTextures(2, &textureNames[kGlowTextureA]);
  materialTextureCount = 0;
  glowTexturesMade = false;
  ReleaseGlowPictures();
}

void Scene3D::ReleaseGLObjects() {
  ReleaseTextures();
  for (ParticleSystem& system : particleSystems) system.ReleaseTextures();
  for (uint32_t i = 0; i < lightCount; ++i) lights[i].flare.ReleaseTextures();
}

void Scene3D::ReleaseGlowPictures() {
  for (int k = 0; k < 2; ++k) {
    DeletePicture(rawPixels[k], rawBytes[k]);
    rawPixels[k] = nullptr;
    rawBytes[k] = 0;
  }
}

void Scene3D::SetupTextures(const char* glowFolder) {
  ReleaseTextures();
  gfx.Enable(GL_TEXTURE_2D);

  // The reader refuses scenes that need more than the table's 64 entries.
  uint32_t count = 0;
  for (uint32_t i = 0; i < materialCount; ++i) count += materials[i].TextureCount();
  gfx.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (count > 0) gfx.GenTextures(static_cast<GLsizei>(count), textureNames);
  materialTextureCount = count;

  // Each slot is uploaded with the size its own picture was decoded at, so
  // a material whose pictures differ in size never reads past a buffer.
  const TextureUse use = detailMaps ? TextureUse::SceneMaterialDetailed : TextureUse::SceneMaterial;
  uint32_t entry = 0;
  for (uint32_t i = 0; i < materialCount; ++i) {
    SceneMaterial& m = materials[i];
    for (uint32_t k = 0; k < m.TextureCount(); ++k, ++entry) {
      TextureSlot& slot = m.slots[k];
      slot.texture = entry;
      const bool picture = slot.pixels != nullptr;
      UploadPicture(use, textureNames[entry], picture ? slot.width : 0, picture ? slot.height : 0, slot.pixels);
    }
  }

  for (uint32_t i = 0; i < objectCount; ++i) {
    objects[i].BindMaterial(&materials[objects[i].materialIndex]);
    objects[i].SetTextureNames(textureNames);
  }

  gfx.GenTextures(2, &textureNames[kGlowTextureA]);
  glowTexturesMade = true;
  for (int k = 0; k < 2; ++k) {
    int width = 0, height = 0;
    if (glowFolder) {
      const std::string path = std::string(glowFolder) + "/" + kGlowPictures[k];
      rawPixels[k] = DecodeGlowPicture(path.c_str(), &width, &height, &rawBytes[k]);
    }
    UploadPicture(TextureUse::GlowPicture, textureNames[kGlowTextureA + k], width, height, rawPixels[k]);
  }
}
