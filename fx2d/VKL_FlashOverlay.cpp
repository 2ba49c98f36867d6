/*
 * Shows a screen-sized flash that fades in and out once each time it is triggered. Trigger clears
 * idle and sets active. Each Update then raises alpha until it passes 1 and lowers it until it
 * drops below 0, which makes the flash idle and inactive again. Draw sets a pixel projection and
 * draws either the loaded picture, added to the frame, or the flat colour, blended over it.
 * LoadPicture decodes the first V2D record into an owned buffer and uploads it to the first
 * texture name.
 */
#include "fx2d/VKL_FlashOverlay.h"

#include "render/VKL_Renderer.h"

#include <cstdio>

#include "fx2d/VKL_V2DReader.h"
#include "platform/VKL_Notify.h"
#include "textures/VKL_PictureLimits.h"
#include "textures/VKL_TextureUpload.h"

namespace {
constexpr float kDefaultFadeStep = 0.14f;
const char kLoadCaption[] = "V2D Loading ERROR";
}  // namespace

FlashOverlay::FlashOverlay() = default;

// Only the pixels are freed here; the textures need a current context, so they are given back
// through ReleaseTextures.
FlashOverlay::~FlashOverlay() { ReleasePixels(); }

void FlashOverlay::ReleasePixels() {
  DeletePicture(pixels, pixelBytes);
  // Both fields are cleared so a later release does not pass the old buffer again.
  pixels = nullptr;
  pixelBytes = 0;
}

void FlashOverlay::ReleaseTextures() {
  // Both names are generated together, so checking the first one is enough.
  if (textureNames[0] != 0) gfx.DeleteTextures(2, textureNames);
  textureNames[0] = textureNames[1] = 0;
}

void FlashOverlay::Setup(float, float, float newWidth, float newHeight) {
  orthoWidth = width = newWidth;
  orthoHeight = height = newHeight;
  offsetX = offsetY = 0.0f;
  active = false;
  fadingOut = false;
  idle = true;
  hasPicture = false;
}

void FlashOverlay::SetColour(float r, float g, float b, float) {
  red = r;
  green = g;
  blue = b;
  active = false;
  fadingOut = false;
  idle = true;
  alpha = 0.0f;
  // This overwrites any fade steps set earlier, so SetFadeInStep and SetFadeOutStep must be called
  // after this.
  fadeInStep = fadeOutStep = kDefaultFadeStep;
}

void FlashOverlay::LoadPicture(const char* path) {
  V2DReader v2d(path);
  if (!v2d.IsOpen()) {
    v2d.ReportNotOpened(kLoadCaption, "V2D Scene File Not Founde.");
    return;
  }
  V2DRecord record;
  if (!v2d.NextRecord(&record, 0)) {
    // A failed read with a problem text is reported as such; a clean end with no record gets its
    // own notice.
    if (v2d.Problem()[0]) {
      v2d.ReportProblem();
    } else {
      char text[512];
      std::snprintf(text, sizeof text, "%s: the file holds no picture.", path);
      Notify(kLoadCaption, text, NotifyKind::Information);
    }
    return;
  }
  gfx.Enable(GL_TEXTURE_2D);
  // The names are generated once and reused when another picture is loaded.
  if (textureNames[0] == 0) gfx.GenTextures(2, textureNames);

  // Probing reads the picture's header so that NewPicture can check its size against the limits
  // before anything is allocated.
  loader.ProbeStream(v2d.PictureStream(record));
  // A refused picture leaves the flash a flat colour.
  const TextureUse use = smoothing ? TextureUse::OverlaySmooth : TextureUse::OverlaySharp;
  char why[320];
  unsigned char* buffer = NewPicture(loader, use, record.jpegSize, why, sizeof why);
  if (!buffer) {
    // A refusal is reported only when NewPicture wrote a reason.
    if (why[0]) v2d.ReportPicture(record, why);
    return;
  }
  ReleasePixels();
  pixels = buffer;
  pixelBytes = loader.PictureBytes();
  loader.DecodeStream(v2d.PictureStream(record), pixels, pixelBytes);
  UploadPicture(use, textureNames[0], loader.Width(), loader.Height(), pixels);
  hasPicture = true;
}

void FlashOverlay::Trigger() {
  // A trigger during a running flash is ignored, so the fade does not restart.
  if (active) return;
  idle = false;
  alpha = 0.0f;
  active = true;
}

void FlashOverlay::Stop() {
  alpha = 0.0f;
  idle = false;
  fadingOut = false;
  active = false;
}

void FlashOverlay::Move(float dx, float dy) {
  offsetX += dx;
  offsetY += dy;
}

void FlashOverlay::Update() {
  if (idle) return;
  // With the default step of 0.14, alpha reaches 1.12 after 8 updates and the fade turns. After 9
  // more updates it reaches -0.14, which is clamped to 0 and ends the flash, so a flash lasts 17
  // updates.
  alpha += fadingOut ? -fadeOutStep : fadeInStep;
  if (alpha > 1.0f) fadingOut = true;
  if (alpha < 0.0f) {
    alpha = 0.0f;
    idle = true;
    fadingOut = false;
    active = false;
  }
}

void FlashOverlay::Draw() {
  if (!active) return;
  gfx.Disable(GL_COLOR_MATERIAL);
  gfx.Disable(GL_LIGHTING);
  gfx.PushMatrix();
  gfx.MatrixMode(GL_PROJECTION);
  gfx.LoadIdentity();
  // The projection spans the quad's size in pixels, with the origin at the bottom left.
  gfx.Ortho(0, orthoWidth, 0, orthoHeight, -1, 1);
  gfx.MatrixMode(GL_MODELVIEW);
  gfx.LoadIdentity();
  gfx.Enable(GL_BLEND);
  if (hasPicture) {
    DrawPicture();
  } else {
    DrawColour();
  }
  gfx.PopMatrix();
  gfx.Disable(GL_BLEND);
}

// Blended over the image; the offsets move the right and top edges.
void FlashOverlay::DrawColour() const {
  gfx.Disable(GL_DEPTH_TEST);
  gfx.Disable(GL_TEXTURE_2D);
  gfx.DepthMask(GL_FALSE);
  // The flash is mixed in by its alpha, so at alpha 0 it leaves the image unchanged.
  gfx.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  const float right = width + offsetX;
  const float top = height + offsetY;
  gfx.Color4f(red, green, blue, alpha);
  gfx.Begin(GL_QUADS);
  gfx.Vertex3f(0.0f, 0.0f, 0.0f);
  gfx.Vertex3f(right, 0.0f, 0.0f);
  gfx.Vertex3f(right, top, 0.0f);
  gfx.Vertex3f(0.0f, top, 0.0f);
  gfx.End();
  gfx.DepthMask(GL_TRUE);
  gfx.Enable(GL_TEXTURE_2D);
}

// Added to the image, shifted by the offsets. The picture's top row is
// texture row 0 and sits at the bottom, so it shows upside down and
// mirrored. The depth test stays as the caller set it.
void FlashOverlay::DrawPicture() const {
  gfx.DepthMask(GL_FALSE);
  // Additive blending scaled by alpha brightens the frame without hiding it.
  gfx.BlendFunc(GL_SRC_ALPHA, GL_ONE);
  gfx.Enable(GL_TEXTURE_2D);
  gfx.BindTexture(GL_TEXTURE_2D, textureNames[0]);
  const float left = offsetX;
  const float bottom = offsetY;
  const float right = width + offsetX;
  const float top = height + offsetY;
  gfx.Color4f(red, green, blue, alpha);
  gfx.Begin(GL_QUADS);
  gfx.TexCoord2f(1.0f, 0.0f);
  gfx.Vertex3f(left, bottom, 0.0f);
  gfx.TexCoord2f(0.0f, 0.0f);
  gfx.Vertex3f(right, bottom, 0.0f);
  gfx.TexCoord2f(0.0f, 1.0f);
  gfx.Vertex3f(right, top, 0.0f);
  gfx.TexCoord2f(1.0f, 1.0f);
  gfx.Vertex3f(0.0f, top, 0.0f);  // the left top corner stays at x = 0
  gfx.End();
  gfx.DepthMask(GL_TRUE);
}
