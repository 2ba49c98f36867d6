#pragma once
#include <cstdint>

#include "textures/VKL_TextureLoader.h"

// A screen-sized quad over the finished frame that fades in and out once
// each time it is triggered: a flat colour blended over the image, or a
// picture from a V2D file added to it (shown turned by half a turn).
//
// Use: Setup, then SetColour and the fade steps, then LoadPicture where a
// picture is wanted. Trigger starts a fade, Update runs one fade step, Draw
// shows the quad while the flash is active.
class FlashOverlay {
 public:
  FlashOverlay();
  virtual ~FlashOverlay();
  FlashOverlay(const FlashOverlay&) = delete;
  FlashOverlay& operator=(const FlashOverlay&) = delete;

  // Size of the quad and of the projection, in screen pixels; x and y are
  // not used. Forgets any picture and stops the flash.
  void Setup(float, float, float newWidth, float newHeight);
  // Colour of the flash (the fourth value is not used); stops it and sets
  // both fade steps to 0.14.
  void SetColour(float r, float g, float b, float);
  void SetFadeInStep(float value) { fadeInStep = value; }
  void SetFadeOutStep(float value) { fadeOutStep = value; }
  // Loads the first picture of a V2D file (the slot byte is not used). A
  // file that cannot be opened or holds no readable picture is reported and
  // the flash keeps its flat colour. Needs a current GL context.
  void LoadPicture(const char* path);
  // Starts a fade from alpha 0, unless the flash is showing already.
  void Trigger();
  // Hides the flash at once; a hidden fade keeps running until it ends.
  void Stop();
  void Move(float dx, float dy);
  // Gives back the picture's GL textures (a current context is needed).
  void ReleaseTextures();
  // One fade step: up by the fade-in step until alpha passes 1, then down
  // by the fade-out step until it drops below 0, which ends the flash.
  void Update();
  void Draw();

  bool smoothing = true;
  bool hasPicture = false;
  unsigned int textureNames[2] = {};  // the picture uses the first
  TextureLoader loader;
  unsigned char* pixels = nullptr;  // the decoded picture, owned
  size_t pixelBytes = 0;
  bool active = false;
  float fadeOutStep = 0.0f;
  float fadeInStep = 0.0f;
  bool fadingOut = false;
  bool idle = true;
  float red = 0.0f;
  float green = 0.0f;
  float blue = 0.0f;
  float alpha = 0.0f;
  float height = 0.0f;
  float width = 0.0f;
  float offsetY = 0.0f;
  float offsetX = 0.0f;
  float orthoHeight = 0.0f;
  float orthoWidth = 0.0f;

 private:
  void DrawColour() const;
  void DrawPicture() const;
  void ReleasePixels();
};
