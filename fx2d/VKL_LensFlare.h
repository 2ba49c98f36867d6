#pragma once
#include <cstdint>

class V2DReader;

// One quad of a lens flare: which flare texture it shows, its half-extent
// factor, where it lies on the flare line (1 at the light's direction, 0 at
// the centre of the view, negative beyond it) and its colour, whose alpha is
// the element's current opacity.
struct FlareElement {
  int32_t slot;
  float size;
  float position;
  float colour[4];
};

// The flare line of one frame, in world space, laid `distance` units in
// front of the camera (1 unless the near plane is farther): the centre of
// the view P0, V from P0 towards the light's direction (not normalised), U
// the unit vector along V and W = U x D (D the viewing direction) across
// the line. U and W are zero when V is. The quads grow with the distance, so
// the picture on screen does not depend on it.
struct FlareLine {
  float p0[3];
  float v[3];
  float u[3];
  float w[3];
  float distance;
};

// The flare line seen from eye E looking at target T, for a light at L.
FlareLine ComputeFlareLine(const float eye[3], const float target[3], const float light[3], float distance);

// The lens-flare block of a scene light: its pictures, textures and the
// eight elements drawn along the flare line.
class LensFlare {
 public:
  static constexpr int kTextureCount = 12;
  static constexpr int kMaxPictures = 5;
  static constexpr int kPictureSide = 128;
  static constexpr int kPictureBytes = kPictureSide * kPictureSide * 3;
  static constexpr int kElementCount = 8;
  static constexpr float kFadeStep = 0.05f;
  static constexpr float kMaxOpacity = 0.7f;
  static constexpr float kSizeFactor = 1.3f;  // an element's half-extent is size x 1.3 per unit of distance

  LensFlare();
  virtual ~LensFlare();
  LensFlare(const LensFlare&) = delete;
  LensFlare& operator=(const LensFlare&) = delete;

  // Reads the flare pictures of a V2D file into the textures named by their
  // slot bytes and sets the eight elements from the light's diffuse colour.
  // False, after a notice, when the file cannot be opened. Needs a current
  // GL context.
  bool Load(const char* path, const float diffuse[4]);
  // Sets the eight elements, coloured from diffuse, at full opacity.
  void SetElements(const float diffuse[4]);
  // Gives back the GL textures (a current context is needed).
  void ReleaseTextures();
  // One fade step: towards kMaxOpacity while the light is seen, towards 0
  // while it is covered.
  void Fade(bool lightVisible);
  // How far in front of the eye the nearest corner of any quad lies, along
  // the view axis of the model-view matrix (column-major). Zero or less
  // when a quad reaches the eye's plane (a light beside or behind the view).
  float NearestDepth(const FlareLine& line, const double modelView[16]) const;
  // Draws the eight quads along the line, blended additively by alpha.
  void DrawElements(const FlareLine& line) const;

  uint32_t textures[kTextureCount] = {};
  unsigned char* pictures = nullptr;  // kMaxPictures x kPictureBytes, made by Load
  int32_t pictureCount = 0;
  FlareElement elements[kElementCount] = {};

 private:
  // The four corners of an element's quad, in drawing order.
  static void Corners(const FlareElement& e, const FlareLine& line, float corners[4][3]);
  void LoadPictures(V2DReader* v2d, const char* path);
};
