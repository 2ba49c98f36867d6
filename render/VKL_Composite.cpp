#include "render/VKL_RenderTarget.h"

// The final composites: the frame texture drawn over the window's view in
// the window's context. The texture environment is GL_MODULATE, so a quad's
// colour and alpha scale the texel's.

namespace {
// Zoom-blur layers: grey, so each layer adds (0.5 x texel)^2 of colour.
constexpr float kLayerGrey = 0.5f;
constexpr float kFirstLayerAlpha = 0.3f;
}  // namespace

// Fixed-function state off, an orthographic projection over the view, and
// the frame sampled without anisotropy.
void RenderTarget::BeginComposite() {
  glDisable(GL_TEXTURE_GEN_S);
  glDisable(GL_TEXTURE_GEN_T);
  glDisable(GL_COLOR_MATERIAL);
  glDisable(GL_LIGHTING);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(viewOrigin, viewWidth, viewOrigin, viewHeight, -1.0, 1.0);
  glViewport(placeX, placeY, viewWidth, viewHeight);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  UseCompositeSampler(true);
}

void RenderTarget::UseCompositeSampler(bool on) {
  if (compositeSampler != 0) samplerFunctions.bindSampler(0, on ? compositeSampler : 0);
}

// The frame through one blend, then a black quad through a second one that
// sets the brightness of the whole frame.
void RenderTarget::CompositePlain() {
  BeginComposite();
  const float x0 = static_cast<float>(viewOrigin);
  const float y0 = x0;
  const float x1 = static_cast<float>(viewOrigin + viewWidth);
  const float y1 = static_cast<float>(viewOrigin + viewHeight);
  glEnable(GL_BLEND);
  BindFrameTexture();

  glBlendFunc(sourceFactors[pass1SrcIndex], destFactors[pass1DstIndex]);
  glBegin(GL_QUADS);
  glColor4f(1.0f, 1.0f, 1.0f, imageAlpha);
  glTexCoord2f(0.0f, 0.0f);
  glVertex2f(x0, y0);
  glTexCoord2f(1.0f, 0.0f);
  glVertex2f(x1, y0);
  glTexCoord2f(1.0f, 1.0f);
  glVertex2f(x1, y1);
  glTexCoord2f(0.0f, 1.0f);
  glVertex2f(x0, y1);
  glEnd();

  glBlendFunc(sourceFactors[pass2SrcIndex], destFactors[pass2DstIndex]);
  glColor4f(0.0f, 0.0f, 0.0f, overlayAlpha);
  glDisable(GL_TEXTURE_2D);
  glBegin(GL_QUADS);
  glVertex2f(x0, y0);
  glVertex2f(x1, y0);
  glVertex2f(x1, y1);
  glVertex2f(x0, y1);
  glEnd();

  glPopMatrix();
  glEnable(GL_COLOR_MATERIAL);
  glEnable(GL_LIGHTING);
  glEnable(GL_TEXTURE_GEN_S);
  glEnable(GL_TEXTURE_GEN_T);
  glDepthMask(GL_TRUE);
  UseCompositeSampler(false);
}

// With the wobble on, adds the wave's next step to the accumulated offsets
// and returns them; without it, zero offsets.
void RenderTarget::StepWobble(float* u, float* v) {
  *u = 0.0f;
  *v = 0.0f;
  if (!wobbleOn) return;
  float du = 0.0f;
  float dv = 0.0f;
  wobbleWave.Sample(0, &du, &dv);
  wobbleWave.Advance(0);
  wobbleU += du;
  wobbleV += dv;
  *u = wobbleU;
  *v = wobbleV;
}

// A stack of translucent layers, each a slight zoom of the one before. With
// the wobble on, all texture coordinates drift by the accumulated offsets;
// the second and third corners take U for both coordinates, so unequal
// offsets also shear the picture.
void RenderTarget::CompositeMotionBlur() {
  BeginComposite();
  const float x0 = static_cast<float>(viewOrigin);
  const float y0 = x0;
  const float x1 = static_cast<float>(viewWidth);
  const float y1 = static_cast<float>(viewHeight);
  BindFrameTexture();
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_COLOR, GL_ONE_MINUS_SRC_ALPHA);

  float u = 0.0f;
  float v = 0.0f;
  StepWobble(&u, &v);
  float inset = 0.0f;
  float alpha = kFirstLayerAlpha;
  glBegin(GL_QUADS);
  for (int layer = 0; layer < blurLayers; ++layer) {
    glColor4f(kLayerGrey, kLayerGrey, kLayerGrey, alpha);
    glTexCoord2f(inset + u, inset + v);
    glVertex2f(x0, y0);
    glTexCoord2f(1.0f - inset + u, inset + u);
    glVertex2f(x1, y0);
    glTexCoord2f(1.0f - inset + u, 1.0f - inset + u);
    glVertex2f(x1, y1);
    glTexCoord2f(inset + u, 1.0f - inset + v);
    glVertex2f(x0, y1);
    inset += blurTexStep;
    alpha -= blurAlphaStep;
  }
  glEnd();

  glEnable(GL_COLOR_MATERIAL);
  glEnable(GL_LIGHTING);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_TEXTURE_GEN_S);
  glEnable(GL_TEXTURE_GEN_T);
  glDepthMask(GL_TRUE);
  glPopMatrix();
  UseCompositeSampler(false);
}
