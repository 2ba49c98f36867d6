#pragma once
#include "platform/VKL_GL.h"

#include <cstdint>

#include "fx2d/VKL_FastTrigo.h"
#include "platform/VKL_Display.h"
#include "render/VKL_RenderTargetGL.h"

// The off-screen target every frame is drawn into, and the settings of the
// final composite that puts it on the window.
//
// The target is a second GL context that shares textures with the window's
// and draws into a width x height framebuffer object of its own, so the two
// contexts keep separate GL state. Each frame: BeginFrame, drawing,
// CaptureFrame (copies the frame into the frame texture), optional redraws
// from BindFrameTexture followed by CaptureFrame, EndFrame, then
// CompositePlain or CompositeMotionBlur in the window's context.
//
// When the driver gives no shared context or no framebuffer object, the
// frame is drawn into the window's back buffer and copied from there (the
// frame then is at most the window's size).
class RenderTarget {
 public:
  static constexpr int kSourceFactorCount = 9;
  static constexpr int kDestFactorCount = 8;
  static constexpr int kMaxTextures = 8;

  RenderTarget();
  virtual ~RenderTarget();

  // Creates the target's context, its framebuffer and the frame textures
  // while the window's context is current, and leaves the window's context
  // current. The unnamed arguments are not used.
  void CreateTarget(int targetWidth, int targetHeight, int, int, int newViewWidth, int newViewHeight, int,
                    int newViewOrigin, int newTextureCount);
  // Gives back the context, framebuffer, textures and sampler CreateTarget
  // made, with the window's context current (a show built again makes new
  // ones). Nothing to give back: nothing happens.
  void ReleaseTarget();
  // Makes the target current and clears its colour and depth; with `clear`
  // off the pixels are left as they are (for a frame that reads none or
  // clears just what it reads).
  void BeginFrame(bool clear = true);
  // Clears the target's colour and depth, whatever depth writes are set to.
  void ClearFrame();
  // Copies the lower-left width x height pixels into the frame texture.
  void CaptureFrame();
  void BindFrameTexture();
  // Makes the window's context current again.
  void EndFrame();
  void GetSize(int* outWidth, int* outHeight) const;

  void SetCompositeAlphas(float overlay, float image);
  // Source indices are taken AND 7, destination indices mod 7.
  void SetCompositeBlend(unsigned int i1, unsigned int i2, unsigned int i3, unsigned int i4);
  // Restarts the wobble at (0.5, 0.5) on a fresh curve (table 0, step 1).
  void StartWobble(float amplitudeA, float amplitudeB, int kind);
  void SetWobbleOffset(float u, float v);
  void SetBlurLayers(float firstAlpha, float lastAlpha, int count, float);
  void SetWobble(bool on);
  // Where the composite puts the frame on the window: the view's lower-left
  // corner at (x, y) window pixels; (0, 0) unless the frame sits between bars.
  void SetPlacement(int x, int y);
  // Off: CreateTarget draws into the window's back buffer even where a
  // framebuffer object could be had (to exercise that path).
  void SetFramebufferAllowed(bool allowed);

  // The final composites (VKL_Composite.cpp), in the window's context.
  void CompositePlain();
  void CompositeMotionBlur();
  // One update pass's step of the wobble: with the wobble on, adds the
  // wave's next step to the offsets the motion-blur composite shifts by.
  void StepWobble();

  GLenum sourceFactors[kSourceFactorCount];
  GLenum destFactors[kDestFactorCount];
  int32_t pass2DstIndex = 4;
  int32_t pass2SrcIndex = 4;
  int32_t pass1SrcIndex = 4;
  int32_t pass1DstIndex = 1;
  int32_t width = 0;
  int32_t height = 0;
  int32_t textureCount = 2;
  DisplayGLContext targetContext = nullptr;
  GLuint framebuffer = 0;  // 0: the frame is drawn in the window's back buffer
  GLuint renderbuffers[2] = {};  // the framebuffer's colour and depth buffers
  DisplayGLContext windowContext = nullptr;
  FramebufferFunctions framebufferFunctions;
  FastTrigo wobbleWave;  // only table 0 is used
  bool wobbleOn = false;
  float wobbleU = 0.0f;
  float wobbleV = 0.0f;
  int32_t blurLayers = 12;
  float blurTexStep = 0.02f;
  float blurAlphaStep = 0.075f;
  int32_t viewWidth = 0;
  int32_t viewHeight = 0;
  int32_t viewOrigin = 0;
  int32_t placeX = 0;
  int32_t placeY = 0;
  GLuint frameTextures[kMaxTextures] = {};  // entry 0 is the frame texture
  // The composites sample the frame through this (0: none to be had): linear
  // and repeat like the texture, but without its anisotropy, which on a
  // quad facing the viewer adds no detail and, in a software rasteriser,
  // costs several times the plain lookup.
  SamplerFunctions samplerFunctions;
  GLuint compositeSampler = 0;
  GLfloat frameAnisotropy = 1.0f;  // the frame texture's, outside the composites
  float imageAlpha = 0.6f;
  float overlayAlpha = 0.03f;
  bool framebufferAllowed = true;

 private:
  void CreateFrameTextures();
  void OpenTargetBuffer();
  void SetInitialTargetState();
  void BeginComposite();
  void UseCompositeSampler(bool on);
};
