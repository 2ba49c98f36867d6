/*
 * Turns a TextureUse into one fixed set of GL parameters and applies it on each upload. RuleFor
 * picks the rule. UploadPicture binds the named texture, sets wrap, filters and environment as the
 * rule says, then sends the pixels and, when the rule asks, builds mipmaps.
 */
#include "textures/VKL_TextureUpload.h"

#include "render/VKL_Renderer.h"

namespace {
struct UploadRule {
  GLint wrap;         // 0: left at the default
  GLint minFilter;
  GLint magFilter;
  bool modulate;      // sets the texture environment to GL_MODULATE
  bool mipmaps;
  bool flareSize;     // uploads kLensFlareTextureSize square
};

// Values outside the enum get clamped linear filtering and nothing else.
UploadRule RuleFor(TextureUse use) {
  switch (use) {
    case TextureUse::SceneMaterial: return {GL_REPEAT, GL_LINEAR, GL_LINEAR, true, false, false};
    case TextureUse::SceneMaterialDetailed:
      return {GL_REPEAT, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, true, true, false};
    case TextureUse::GlowPicture: return {0, GL_LINEAR, GL_LINEAR, false, false, false};
    case TextureUse::LayerPicture: return {GL_CLAMP, GL_LINEAR, GL_LINEAR, false, false, false};
    case TextureUse::OverlaySmooth: return {GL_CLAMP, GL_LINEAR, GL_LINEAR, true, false, false};
    case TextureUse::OverlaySharp: return {GL_CLAMP, GL_NEAREST, GL_NEAREST, true, false, false};
    case TextureUse::LensFlare: return {GL_CLAMP, GL_LINEAR, GL_LINEAR, false, false, true};
    case TextureUse::Particle: return {GL_CLAMP, GL_LINEAR, GL_LINEAR, false, false, false};
  }
  return {GL_CLAMP, GL_LINEAR, GL_LINEAR, false, false, false};
}
}  // namespace

void UploadPicture(TextureUse use, unsigned int name, int width, int height, const unsigned char* pixels) {
  const UploadRule rule = RuleFor(use);
  // Flare buffers are uploaded at 128 x 128 whatever size the caller passes.
  if (rule.flareSize) width = height = kLensFlareTextureSize;
  gfx.BindTexture(GL_TEXTURE_2D, name);
  if (rule.wrap) {
    gfx.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, rule.wrap);
    gfx.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, rule.wrap);
  }
  gfx.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, rule.minFilter);
  gfx.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, rule.magFilter);
  // The texture environment belongs to the texture unit, not the texture, so uses that skip it
  // keep whatever mode an earlier upload set.
  if (rule.modulate) gfx.TexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  // Rows are packed without padding; the setting belongs to the current
  // context, so it is made here for every upload.
  gfx.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // 3 is the legacy component count for RGB. With null pixels, GL allocates the texture without
  // filling it.
  gfx.TexImage2D(GL_TEXTURE_2D, 0, 3, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels);
  if (rule.mipmaps) gfx.Build2DMipmapsRGB(width, height, pixels);
}
