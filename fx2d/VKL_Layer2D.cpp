/*
 * Loads up to ten pictures from a V2D file into per-slot pixel buffers and GL textures, and draws
 * them as screen-aligned quads. Layer2D::Init makes the texture names, Load decodes each record
 * into the picture of its slot and uploads it, and the Set calls forward to that slot's picture.
 * Each LayerPicture recomputes its corners on every size or position change from its screen
 * height, drawn size and position. Draw sets a pixel orthographic projection and draws only
 * pictures that are loaded and own their pixels.
 */
#include "fx2d/VKL_Layer2D.h"

#include "render/VKL_Renderer.h"

#include "platform/VKL_Notify.h"
#include "textures/VKL_PictureLimits.h"
#include "textures/VKL_TextureUpload.h"

LayerPicture::LayerPicture() = default;

LayerPicture::~LayerPicture() { ReleasePixels(); }

void LayerPicture::ReleasePixels() {
  // The buffer holds 3 bytes per pixel, counted in size_t so large sides do not overflow int32:
  // 640 x 480 gives 921600 bytes.
  if (ownsPixels) DeletePicture(pixels, static_cast<size_t>(imageWidth) * static_cast<size_t>(imageHeight) * 3);
  pixels = nullptr;
  ownsPixels = false;
}

bool LayerPicture::Load(V2DReader& v2d, const V2DRecord& record) {
  brightness = 0.7f;
  loader.ProbeStream(v2d.PictureStream(record));
  char why[320];
  // A refused picture returns null before ReleasePixels runs, so the slot keeps its old picture;
  // an empty reason means there is nothing to report.
  unsigned char* buffer = NewPicture(loader, TextureUse::LayerPicture, record.jpegSize, why, sizeof why);
  if (!buffer) {
    if (why[0]) v2d.ReportPicture(record, why);
    return false;
  }
  ReleasePixels();  // a record for a used slot replaces its picture
  pixels = buffer;
  ownsPixels = true;
  imageWidth = loader.Width();
  imageHeight = loader.Height();
  // The dimensions are stored first because PictureBytes, the decode limit, comes from the probe.
  loader.DecodeStream(v2d.PictureStream(record), pixels, loader.PictureBytes());
  loaded = true;
  return true;
}

void LayerPicture::SetScreenSize(int32_t width, int32_t height) {
  screenWidth = width;
  screenHeight = height;
}

void LayerPicture::SetSize(int32_t width, int32_t height) {
  // Without a picture the scale has nothing to divide by.
  if (imageWidth > 0 && imageHeight > 0) {
    scaleX = static_cast<float>(width) / static_cast<float>(imageWidth);
    scaleY = static_cast<float>(height) / static_cast<float>(imageHeight);
    // The drawn size is the scale times the image size, truncated: asking 300 for a 200-pixel-wide
    // image gives scale 1.5 and 300 drawn.
    drawnWidth = static_cast<int32_t>(scaleX * static_cast<float>(imageWidth));
    drawnHeight = static_cast<int32_t>(scaleY * static_cast<float>(imageHeight));
  }
  PlaceCorners();
}

void LayerPicture::SetPosition(int32_t newX, int32_t newY, int32_t newZ) {
  x = newX;
  y = newY;
  z = newZ;
  PlaceCorners();
}

void LayerPicture::PlaceCorners() {
  // Turns the top-down y into GL's bottom-up y: screen height 600, y 100 and drawn height 200 give
  // top 500 and bottom 300.
  const int32_t bottom = screenHeight - y - drawnHeight;
  const int32_t top = screenHeight - y;
  corners[0] = {x, top};
  corners[1] = {x, bottom};
  corners[2] = {x + drawnWidth, bottom};
  corners[3] = {x + drawnWidth, top};
}

void LayerPicture::Draw() const {
  gfx.Enable(GL_BLEND);
  gfx.DepthMask(GL_FALSE);
  gfx.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // Texture row 0 is the picture's top row, so t = 0 goes at the top.
  static const float kTexCoords[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  gfx.Begin(GL_QUADS);
  for (int i = 0; i < 4; ++i) {
    gfx.Color4f(brightness, brightness, brightness, opacity);
    gfx.TexCoord2f(kTexCoords[i][0], kTexCoords[i][1]);
    gfx.Vertex3i(corners[i].x, corners[i].y, 0);
  }
  gfx.End();
  // Depth writes end on and blending off, whatever they were before the call.
  gfx.DepthMask(GL_TRUE);
  gfx.Disable(GL_BLEND);
}

Layer2D::Layer2D() = default;

Layer2D::~Layer2D() = default;

void Layer2D::Init(int32_t width, int32_t height, int32_t layerDepth) {
  screenWidth = width;
  screenHeight = height;
  depth = layerDepth;
  gfx.Enable(GL_TEXTURE_2D);
  // Rows of 3-byte pixels need not fill 4-byte words, so GL must read them unpadded.
  gfx.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gfx.GenTextures(kPictureCount, textureNames);
  for (unsigned int name : textureNames) {
    gfx.BindTexture(GL_TEXTURE_2D, name);
    gfx.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gfx.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  }
}

void Layer2D::Load(const char* path) {
  V2DReader v2d(path);
  if (!v2d.IsOpen()) {
    v2d.ReportNotOpened("V2D Loading ERROR", "V2D Scene File Not Founde.");
    return;
  }
  V2DRecord record;
  // The slot count is given as NextRecord's limit, and record.slot picks the picture and texture.
  while (v2d.NextRecord(&record, kPictureCount)) {
    LayerPicture& picture = pictures[record.slot];
    // A failed picture is neither sized nor uploaded; its slot keeps what it had.
    if (!picture.Load(v2d, record)) continue;
    picture.SetScreenSize(screenWidth, screenHeight);
    UploadPicture(TextureUse::LayerPicture, textureNames[record.slot], picture.ImageWidth(), picture.ImageHeight(),
                  picture.Pixels());
  }
  v2d.ReportProblem();
}

LayerPicture* Layer2D::PictureAt(int slot) {
  return slot >= 0 && slot < kPictureCount ? &pictures[slot] : nullptr;
}

void Layer2D::SetOpacity(float opacity, int slot) {
  if (LayerPicture* picture = PictureAt(slot)) picture->SetOpacity(opacity);
}

void Layer2D::SetSize(int32_t width, int32_t height, int slot) {
  if (LayerPicture* picture = PictureAt(slot)) picture->SetSize(width, height);
}

void Layer2D::SetPosition(int32_t x, int32_t y, int32_t z, int slot) {
  if (LayerPicture* picture = PictureAt(slot)) picture->SetPosition(x, y, z);
}

void Layer2D::Draw() {
  gfx.PushMatrix();
  gfx.MatrixMode(GL_PROJECTION);
  gfx.LoadIdentity();
  // One unit per pixel with the origin at the bottom left, matching the corners PlaceCorners
  // computes.
  gfx.Ortho(0, screenWidth, 0, screenHeight, -1, 1);
  gfx.MatrixMode(GL_MODELVIEW);
  gfx.LoadIdentity();
  for (int slot = 0; slot < kPictureCount; ++slot) {
    if (!pictures[slot].IsLoaded() || !pictures[slot].OwnsPixels()) continue;
    gfx.BindTexture(GL_TEXTURE_2D, textureNames[slot]);
    pictures[slot].Draw();
  }
  gfx.PopMatrix();
}
