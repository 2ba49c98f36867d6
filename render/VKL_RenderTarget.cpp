#include "render/VKL_RenderTarget.h"
#include "render/VKL_Renderer.h"

#include <algorithm>
#include <cstdio>

#include "platform/VKL_Notify.h"

namespace {

const GLenum kSourceFactors[RenderTarget::kSourceFactorCount] = {
    GL_ZERO,      GL_ONE,       GL_DST_COLOR,           GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA,
    GL_ONE_MINUS_SRC_ALPHA, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_SRC_ALPHA_SATURATE};
const GLenum kDestFactors[RenderTarget::kDestFactorCount] = {
    GL_ZERO,      GL_ONE,       GL_SRC_COLOR,           GL_ONE_MINUS_SRC_COLOR, GL_SRC_ALPHA,
    GL_ONE_MINUS_SRC_ALPHA, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA};

const char kNoticeCaption[] = "VKL Render Target";

}  // namespace

RenderTarget::RenderTarget() {
  std::copy(kSourceFactors, kSourceFactors + kSourceFactorCount, sourceFactors);
  std::copy(kDestFactors, kDestFactors + kDestFactorCount, destFactors);
}

RenderTarget::~RenderTarget() = default;

void RenderTarget::CreateTarget(int targetWidth, int targetHeight, int, int, int newViewWidth, int newViewHeight,
                                int, int newViewOrigin, int newTextureCount) {
  wobbleOn = false;
  blurLayers = 12;
  blurTexStep = 0.02f;
  blurAlphaStep = 0.075f;
  imageAlpha = 0.6f;
  overlayAlpha = 0.03f;
  // Entry 0 is the frame texture, so there is always at least one.
  textureCount = std::clamp(newTextureCount, 1, kMaxTextures);
  windowContext = DisplayWindowContext();
  width = targetWidth;
  height = targetHeight;
  viewWidth = newViewWidth;
  viewHeight = newViewHeight;
  viewOrigin = newViewOrigin;

  targetContext = DisplayCreateSharedContext();
  if (!targetContext) {
    Notify(kNoticeCaption, "No shared GL context: the frame is drawn in the window's back buffer.",
           NotifyKind::Information);
    targetContext = windowContext;
  }
  CreateFrameTextures();
  DisplayMakeCurrent(targetContext);
  OpenTargetBuffer();
  SetInitialTargetState();
  DisplayMakeCurrent(windowContext);
}

// In the window's context: the frame texture and its spares, linear
// filtering, the driver's best anisotropy, repeat wrap (the wobble relies on
// it), and the composites' sampler. The image comes with the first capture.
void RenderTarget::CreateFrameTextures() {
  gfx.GenTextures(textureCount, frameTextures);
  gfx.BindTexture(GL_TEXTURE_2D, frameTextures[0]);
  gfx.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gfx.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gfx.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  gfx.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  if (DisplayHasExtension("GL_EXT_texture_filter_anisotropic")) {
    gfx.GetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &frameAnisotropy);
    gfx.TexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, frameAnisotropy);
  }
  if (LoadSamplerFunctions(&samplerFunctions)) compositeSampler = CreateLinearRepeatSampler(samplerFunctions);
}

// In the target's context: its own framebuffer object, or the window's back
// buffer when there is none. The back buffer only holds the window's size.
void RenderTarget::OpenTargetBuffer() {
  framebuffer = 0;
  if (targetContext != windowContext) {
    if (framebufferAllowed && LoadFramebufferFunctions(&framebufferFunctions)) {
      framebuffer = CreateColorDepthFramebuffer(framebufferFunctions, width, height, renderbuffers);
    }
    if (framebuffer != 0) return;
    // Named, since a machine without its graphics card's driver gets a
    // generic one (Windows' "GDI Generic", OpenGL 1.1) that has none.
    const char* renderer = reinterpret_cast<const char*>(gfx.GetString(GL_RENDERER));
    const char* version = reinterpret_cast<const char*>(gfx.GetString(GL_VERSION));
    char text[256];
    std::snprintf(text, sizeof text,
                  "No framebuffer object in the OpenGL driver \"%s\" (OpenGL %s): the frame is drawn in the "
                  "window's back buffer.",
                  renderer ? renderer : "unknown", version ? version : "unknown");
    Notify(kNoticeCaption, text, NotifyKind::Information);
  }
  width = std::min(width, viewWidth);
  height = std::min(height, viewHeight);
}

void RenderTarget::SetInitialTargetState() {
  gfx.Viewport(0, 0, width, height);
  gfx.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  gfx.Enable(GL_RESCALE_NORMAL);
  gfx.Enable(GL_BLEND);
  gfx.Enable(GL_TEXTURE_2D);
  gfx.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gfx.ShadeModel(GL_SMOOTH);
  gfx.ClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  gfx.Hint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
  gfx.TexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
  gfx.TexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
}

void RenderTarget::ReleaseTarget() {
  if (!targetContext) return;
  if (targetContext != windowContext) {
    // Framebuffers belong to the context that made them; the rest is shared.
    DisplayMakeCurrent(targetContext);
    if (framebuffer != 0) framebufferFunctions.deleteFramebuffers(1, &framebuffer);
    DisplayMakeCurrent(windowContext);
    DisplayDeleteContext(targetContext);
  }
  if (renderbuffers[0] != 0) framebufferFunctions.deleteRenderbuffers(2, renderbuffers);
  gfx.DeleteTextures(textureCount, frameTextures);
  if (compositeSampler != 0) samplerFunctions.deleteSamplers(1, &compositeSampler);
  targetContext = nullptr;
  framebuffer = 0;
  compositeSampler = 0;
  for (GLuint& name : renderbuffers) name = 0;
  for (GLuint& name : frameTextures) name = 0;
}

void RenderTarget::BeginFrame(bool clear) {
  DisplayMakeCurrent(targetContext);
  if (framebuffer != 0) {
    framebufferFunctions.bindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  } else {
    // The window's back buffer: the composite may have changed the viewport.
    gfx.Viewport(0, 0, width, height);
  }
  if (clear) ClearFrame();
}

// The depth is cleared even when the last frame left depth writes off (a
// distortion does), so no depth outlives its frame.
void RenderTarget::ClearFrame() {
  GLboolean depthWrites = GL_TRUE;
  gfx.GetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
  gfx.DepthMask(GL_TRUE);
  gfx.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  gfx.DepthMask(depthWrites);
}

void RenderTarget::CaptureFrame() {
  BindFrameTexture();
  gfx.CopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 0, 0, width, height, 0);
}

void RenderTarget::BindFrameTexture() {
  gfx.Enable(GL_TEXTURE_2D);
  gfx.BindTexture(GL_TEXTURE_2D, frameTextures[0]);
}

void RenderTarget::EndFrame() {
  DisplayMakeCurrent(windowContext);
  // A frame drawn in the window's back buffer is cleared away again, so the
  // composite lands on a cleared window as it does with a framebuffer.
  if (framebuffer == 0) gfx.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void RenderTarget::GetSize(int* outWidth, int* outHeight) const {
  *outWidth = width;
  *outHeight = height;
}

void RenderTarget::SetCompositeAlphas(float overlay, float image) {
  overlayAlpha = overlay;
  imageAlpha = image;
}

void RenderTarget::SetCompositeBlend(unsigned int i1, unsigned int i2, unsigned int i3, unsigned int i4) {
  pass1SrcIndex = static_cast<int32_t>(i1 & 7u);
  pass1DstIndex = static_cast<int32_t>(i2 % 7u);
  pass2SrcIndex = static_cast<int32_t>(i3 & 7u);
  pass2DstIndex = static_cast<int32_t>(i4 % 7u);
}

void RenderTarget::StartWobble(float amplitudeA, float amplitudeB, int kind) {
  wobbleU = 0.5f;
  wobbleV = 0.5f;
  wobbleOn = true;
  wobbleWave.Build(amplitudeA, amplitudeB, 0, static_cast<uint8_t>(kind));
  wobbleWave.SetStep(1);
}

void RenderTarget::SetWobbleOffset(float u, float v) {
  wobbleU = u;
  wobbleV = v;
}

void RenderTarget::SetBlurLayers(float firstAlpha, float lastAlpha, int count, float) {
  blurLayers = count;
  // No layers: nothing to step, and no division by zero.
  if (count != 0) blurAlphaStep = (firstAlpha - lastAlpha) / count;
  blurTexStep = 0.02f;
}

void RenderTarget::SetWobble(bool on) { wobbleOn = on; }

void RenderTarget::SetPlacement(int x, int y) {
  placeX = x;
  placeY = y;
}

void RenderTarget::SetFramebufferAllowed(bool allowed) { framebufferAllowed = allowed; }
