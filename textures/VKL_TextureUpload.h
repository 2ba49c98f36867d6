#pragma once
// The one place that knows how each owner of pictures hands a decoded RGB
// buffer (TextureLoader layout) to OpenGL: wrap mode, filters, texture
// environment, the size passed and mipmaps. Every upload goes through here.

// Who the picture belongs to; the variants of an owner are separate uses.
enum class TextureUse {
  SceneMaterial,          // repeat, linear, modulate
  SceneMaterialDetailed,  // repeat, trilinear, modulate, with mipmaps
  GlowPicture,            // linear filters, wrap and environment left alone
  LayerPicture,           // clamp, linear
  OverlaySmooth,          // clamp, linear, modulate
  OverlaySharp,           // clamp, nearest, modulate
  LensFlare,              // clamp, linear, always 128 x 128
  Particle,               // clamp, linear
};

// The size a lens-flare picture is always uploaded with; its buffer must
// hold this many pixels.
const int kLensFlareTextureSize = 128;

// Binds texture `name` and uploads pixels (width x height RGB, rows packed
// without padding) with the parameters of `use`. Needs a current context.
void UploadPicture(TextureUse use, unsigned int name, int width, int height, const unsigned char* pixels);
