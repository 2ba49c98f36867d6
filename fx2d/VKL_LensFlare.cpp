/*
 * Builds and draws a light's lens flare: eight textured quads laid along a line from the centre of
 * the view towards the light. Load makes the GL texture names once, decodes up to five pictures
 * into one shared buffer, uploads each into the texture its slot byte names, then tints the
 * element table by the light's diffuse colour. Each frame, ComputeFlareLine gives the line, Fade
 * moves every element's alpha, NearestDepth tells whether the quads lie in front of the eye and
 * DrawElements draws them additively.
 */
#include "fx2d/VKL_LensFlare.h"

#include "render/VKL_Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>

#include "fx2d/VKL_V2DReader.h"
#include "platform/VKL_Notify.h"
#include "textures/VKL_TextureLoader.h"
#include "textures/VKL_PictureLimits.h"
#include "textures/VKL_TextureUpload.h"

namespace {
const char kLoadCaption[] = "V2D Loading ERROR";

// Slot, size, position and colour factors of the eight elements.
const FlareElement kElementTable[LensFlare::kElementCount] = {
    {2, 0.04f, 0.9f, {0.79f, 0.81f, 0.78f, 1.0f}},  {3, 0.1f, 0.8f, {0.85f, 0.84f, 0.89f, 1.0f}},
    {1, 0.2f, 0.5f, {0.89f, 0.86f, 0.86f, 1.0f}},   {3, 0.05f, 0.2f, {0.95f, 0.93f, 0.93f, 1.0f}},
    {0, 0.04f, -0.25f, {1.0f, 1.0f, 1.0f, 1.0f}},   {4, 0.07f, 0.0f, {1.0f, 1.0f, 1.0f, 1.0f}},
    {4, 0.02f, -0.4f, {0.83f, 0.87f, 0.9f, 1.0f}},  {4, 0.03f, -1.0f, {0.76f, 0.98f, 0.78f, 1.0f}},
};

// a normalised; a zero vector stays zero.
void Normalise(const float a[3], float out[3]) {
  const float length = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
  for (int i = 0; i < 3; ++i) out[i] = length > 0.0f ? a[i] / length : 0.0f;
}

void Notice(const char* path, const char* text) {
  char message[512];
  std::snprintf(message, sizeof message, "%s: %s", path, text);
  Notify(kLoadCaption, message, NotifyKind::Information);
}
}  // namespace

FlareLine ComputeFlareLine(const float eye[3], const float target[3], const float light[3], float distance) {
  float toTarget[3], toLight[3], d[3], n[3];
  for (int i = 0; i < 3; ++i) {
    toTarget[i] = target[i] - eye[i];
    toLight[i] = light[i] - eye[i];
  }
  Normalise(toTarget, d);
  Normalise(toLight, n);
  FlareLine line;
  for (int i = 0; i < 3; ++i) {
    line.p0[i] = eye[i] + distance * d[i];
    // Worked case: eye at the origin, target (0, 0, -5), light (3, 0, -4), distance 1 give d (0,
    // 0, -1), n (0.6, 0, -0.8), p0 (0, 0, -1) and v (0.6, 0, 0.2), so position 1 lies at eye + n.
    // A light straight ahead makes v zero, and every quad shrinks to p0.
    line.v[i] = distance * (n[i] - d[i]);
  }
  line.distance = distance;
  Normalise(line.v, line.u);
  // Cross product U x D; for the case above U is about (0.949, 0, 0.316) and W is (0, 0.949, 0).
  line.w[0] = line.u[1] * d[2] - line.u[2] * d[1];
  line.w[1] = line.u[2] * d[0] - line.u[0] * d[2];
  line.w[2] = line.u[0] * d[1] - line.u[1] * d[0];
  return line;
}

LensFlare::LensFlare() = default;

LensFlare::~LensFlare() { delete[] pictures; }

void LensFlare::ReleaseTextures() {
  // Names are made all twelve at once, so a non-zero first name marks the whole set as made.
  if (textures[0] != 0) gfx.DeleteTextures(kTextureCount, textures);
  for (uint32_t& name : textures) name = 0;
}

bool LensFlare::Load(const char* path, const float diffuse[4]) {
  V2DReader v2d(path);
  if (!v2d.IsOpen()) {
    v2d.ReportNotOpened(kLoadCaption, "V2D LensFlare File Not Founde.");
    return false;
  }
  // Names are made only once and reused when a flare is loaded again.
  if (textures[0] == 0) gfx.GenTextures(kTextureCount, textures);
  LoadPictures(&v2d, path);
  SetElements(diffuse);
  return true;
}

void LensFlare::LoadPictures(V2DReader* v2d, const char* path) {
  // When the allocation fails, nothing is decoded or uploaded and the textures keep what they had.
  if (!pictures) pictures = new (std::nothrow) unsigned char[kMaxPictures * kPictureBytes];
  if (!pictures) return;
  // Zeroed, so rows a short or damaged picture does not reach stay black.
  std::memset(pictures, 0, kMaxPictures * kPictureBytes);
  // The file's record count, kept to tell afterwards whether records past the fifth were skipped.
  pictureCount = v2d->Count();
  TextureLoader loader;
  V2DRecord record;
  for (int k = 0; k < kMaxPictures && v2d->NextRecord(&record, kTextureCount); ++k) {
    unsigned char* picture = pictures + k * kPictureBytes;
    loader.ProbeStream(v2d->PictureStream(record));
    // A refused picture is not decoded: its texture stays black, which the
    // additive blend draws as nothing.
    char why[320];
    if (!CheckPicture(loader, TextureUse::LensFlare, record.jpegSize, why, sizeof why)) {
      if (why[0]) v2d->ReportPicture(record, why);
    } else {
      // A picture of another size is only noted; decoding still writes at most kPictureBytes into
      // its 128 x 128 slot.
      if (loader.Width() != kPictureSide || loader.Height() != kPictureSide) {
        char text[128];
        std::snprintf(text, sizeof text, "flare picture %d is %d x %d; flare pictures are 128 x 128.", k + 1,
                      loader.Width(), loader.Height());
        Notice(path, text);
      }
      loader.DecodeStream(v2d->PictureStream(record), picture, kPictureBytes);
    }
    // Uploads on every pass, refused pictures included, always as 128 x 128.
    UploadPicture(TextureUse::LensFlare, textures[record.slot], kPictureSide, kPictureSide, picture);
  }
  v2d->ReportProblem();
  if (pictureCount > kMaxPictures) Notice(path, "a lens flare holds at most 5 pictures; the rest are skipped.");
}

void LensFlare::SetElements(const float diffuse[4]) {
  for (int e = 0; e < kElementCount; ++e) {
    elements[e] = kElementTable[e];
    // Only red, green and blue are tinted (0.79 x red 0.5 gives 0.395); alpha stays the table's
    // 1.0.
    for (int c = 0; c < 3; ++c) elements[e].colour[c] = kElementTable[e].colour[c] * diffuse[c];
  }
}

void LensFlare::Fade(bool lightVisible) {
  for (FlareElement& e : elements) {
    float& opacity = e.colour[3];
    if (lightVisible) {
      // From 0, fourteen visible steps reach 0.7; the 1.0 set by SetElements drops to 0.7 at the
      // first visible step.
      opacity += kFadeStep;
      if (opacity > kMaxOpacity) opacity = kMaxOpacity;
    } else {
      opacity -= kFadeStep;
      if (opacity < 0.0f) opacity = 0.0f;
    }
  }
}

void LensFlare::Corners(const FlareElement& e, const FlareLine& line, float corners[4][3]) {
  // Half-extent grows with the distance: size 0.04 at distance 1 gives 0.052, at distance 2 gives
  // 0.104.
  const float s = e.size * kSizeFactor * line.distance;
  // The signs give the corners +U+W, -U+W, -U-W, +U-W, in the order the quad is drawn.
  const float signA[4] = {1, -1, -1, 1}, signB[4] = {1, 1, -1, -1};
  for (int k = 0; k < 4; ++k)
    for (int i = 0; i < 3; ++i)
      corners[k][i] = line.p0[i] + e.position * line.v[i] + s * (signA[k] * line.u[i] + signB[k] * line.w[i]);
}

float LensFlare::NearestDepth(const FlareLine& line, const double modelView[16]) const {
  float nearest = std::numeric_limits<float>::max();
  for (const FlareElement& e : elements) {
    float corners[4][3];
    Corners(e, line, corners);
    for (const float* c : corners) {
      // The third row of the column-major matrix gives eye-space z; it is negated so points in
      // front of the eye count positive.
      const double eyeZ = modelView[2] * c[0] + modelView[6] * c[1] + modelView[10] * c[2] + modelView[14];
      nearest = std::min(nearest, static_cast<float>(-eyeZ));
    }
  }
  return nearest;
}

void LensFlare::DrawElements(const FlareLine& line) const {
  gfx.Enable(GL_BLEND);
  gfx.BlendFunc(GL_SRC_ALPHA, GL_ONE);
  // The quads lie in front of everything: written into the depth buffer
  // they would cut holes in what is drawn after them.
  GLboolean depthWrites = GL_FALSE;
  // The current depth-write state is saved here and set back after the quads.
  gfx.GetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
  gfx.DepthMask(GL_FALSE);
  // Texture corners follow the order of the quad corners from Corners.
  const float texture[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (const FlareElement& e : elements) {
    float corners[4][3];
    Corners(e, line, corners);
    gfx.Color4fv(e.colour);
    gfx.BindTexture(GL_TEXTURE_2D, textures[e.slot]);
    gfx.Begin(GL_QUADS);
    for (int k = 0; k < 4; ++k) {
      gfx.TexCoord2fv(texture[k]);
      gfx.Vertex3fv(corners[k]);
    }
    gfx.End();
  }
  gfx.DepthMask(depthWrites);
}
