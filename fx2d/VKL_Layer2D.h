#pragma once
#include <cstdint>

#include "fx2d/VKL_V2DReader.h"
#include "textures/VKL_TextureLoader.h"

// One screen-aligned picture of a Layer2D: its decoded pixels, displayed
// size and position. Corners are screen pixels with y growing upwards:
// 0 left top, 1 left bottom, 2 right bottom, 3 right top.
class LayerPicture {
 public:
  struct Corner {
    int32_t x = 0;
    int32_t y = 0;
  };

  LayerPicture();
  virtual ~LayerPicture();
  LayerPicture(const LayerPicture&) = delete;
  LayerPicture& operator=(const LayerPicture&) = delete;

  // Decodes the record's picture from the container into a new buffer.
  // A picture refused by its size limits is reported and leaves the slot
  // as it was (false).
  bool Load(V2DReader& v2d, const V2DRecord& record);
  void SetScreenSize(int32_t width, int32_t height);
  void SetSize(int32_t width, int32_t height);
  // x, y: the left top corner, from the left top of the screen, y downwards.
  void SetPosition(int32_t x, int32_t y, int32_t z);
  void SetOpacity(float value) { opacity = value; }
  // One blended quad with the bound texture.
  void Draw() const;

  bool IsLoaded() const { return loaded; }
  bool OwnsPixels() const { return ownsPixels; }
  const unsigned char* Pixels() const { return pixels; }
  int32_t ImageWidth() const { return imageWidth; }
  int32_t ImageHeight() const { return imageHeight; }
  int32_t DrawnWidth() const { return drawnWidth; }
  int32_t DrawnHeight() const { return drawnHeight; }
  const Corner& CornerAt(int i) const { return corners[i]; }
  float Opacity() const { return opacity; }
  float Brightness() const { return brightness; }

 private:
  void PlaceCorners();
  void ReleasePixels();

  Corner corners[4];
  bool loaded = false;
  TextureLoader loader;
  bool ownsPixels = false;
  unsigned char* pixels = nullptr;
  int32_t screenWidth = 0;
  int32_t screenHeight = 0;
  int32_t imageWidth = 0;
  int32_t imageHeight = 0;
  int32_t drawnWidth = 0;
  int32_t drawnHeight = 0;
  int32_t x = 100;
  int32_t y = 0;
  int32_t z = 0;
  float scaleX = 1.0f;
  float scaleY = 1.0f;
  float opacity = 0.0f;
  float brightness = 0.6f;
};

// Up to ten pictures from one V2D file, drawn as textured quads in a
// pixel-exact orthographic projection. The record's slot byte picks the
// picture (0 to 9); slot arguments outside 0 to 9 are ignored.
class Layer2D {
 public:
  static const int kPictureCount = 10;

  Layer2D();
  virtual ~Layer2D();
  Layer2D(const Layer2D&) = delete;
  Layer2D& operator=(const Layer2D&) = delete;

  // Needs a current GL context; run once before Load.
  void Init(int32_t screenWidth, int32_t screenHeight, int32_t depth);
  // Loads every record into its slot; a missing file is reported and leaves
  // the layer as it was.
  void Load(const char* path);
  void SetOpacity(float opacity, int slot);
  void SetSize(int32_t width, int32_t height, int slot);
  void SetPosition(int32_t x, int32_t y, int32_t z, int slot);
  // Draws every loaded picture. Leaves the projection orthographic.
  void Draw();

  const LayerPicture& Picture(int slot) const { return pictures[slot]; }
  unsigned int TextureName(int slot) const { return textureNames[slot]; }

 private:
  LayerPicture* PictureAt(int slot);

  int32_t screenWidth = 0;
  int32_t screenHeight = 0;
  int32_t depth = 0;
  unsigned int textureNames[kPictureCount] = {};
  LayerPicture pictures[kPictureCount];
};
