#include "render/VKL_RenderTarget.h"
#include "render/VKL_Renderer.h"

// The final composites: the frame texture drawn over the window's view in
// the window's context. The texture environment is GL_MODULATE, so a quad's
// colour and alpha scale the texel's.

namespace {
// Zoom-blur layers: grey, so each layer adds (0.5 x texel)^2 of colour.
constexpr float kLayerGrey = 0.5f;
constexpr float kFirstLayerAlpha = 0.3f;
// Layers handed to the back end at a time (a shader back end draws that many
// in one pass).
constexpr int kBlurLayersPerDraw = 12;
}  // namespace

// Fixed-function state off, an orthographic projection over the view, and
// the frame sampled without anisotropy.
void RenderTarget::BeginComposite() {
  gfx.Disable(GL_TEXTURE_GEN_S);
  gfx.Disable(GL_TEXTURE_GEN_T);
  gfx.Disable(GL_COLOR_MATERIAL);
  gfx.Disable(GL_LIGHTING);
  gfx.Disable(GL_DEPTH_TEST);
  gfx.DepthMask(GL_FALSE);
  gfx.MatrixMode(GL_MODELVIEW);
  gfx.PushMatrix();
  gfx.MatrixMode(GL_PROJECTION);
  gfx.LoadIdentity();
  gfx.Ortho(viewOrigin, viewWidth, viewOrigin, viewHeight, -1.0, 1.0);
  gfx.Viewport(placeX, placeY, viewWidth, viewHeight);
  gfx.MatrixMode(GL_MODELVIEW);
  gfx.LoadIdentity();
  UseCompositeSampler(true);
}

// Without sampler objects (OpenGL ES 2.0) the frame texture's own
// anisotropy is lowered for the composite and raised again after it.
void RenderTarget::UseCompositeSampler(bool on) {
  if (compositeSampler != 0) {
    samplerFunctions.bindSampler(0, on ? compositeSampler : 0);
  } else if (frameAnisotropy > 1.0f) {
    gfx.BindTexture(GL_TEXTURE_2D, frameTextures[0]);
    gfx.TexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, on ? 1.0f : frameAnisotropy);
  }
}

// The frame through one blend, then a black quad through a second one that
// sets the brightness of the whole frame.
void RenderTarget::CompositePlain() {
  BeginComposite();
  const float x0 = static_cast<float>(viewOrigin);
  const float y0 = x0;
  const float x1 = static_cast<float>(viewOrigin + viewWidth);
  const float y1 = static_cast<float>(viewOrigin + viewHeight);
  gfx.Enable(GL_BLEND);
  BindFrameTexture();

  gfx.BlendFunc(sourceFactors[pass1SrcIndex], destFactors[pass1DstIndex]);
  gfx.Begin(GL_QUADS);
  gfx.Color4f(1.0f, 1.0f, 1.0f, imageAlpha);
  gfx.TexCoord2f(0.0f, 0.0f);
  gfx.Vertex2f(x0, y0);
  gfx.TexCoord2f(1.0f, 0.0f);
  gfx.Vertex2f(x1, y0);
  gfx.TexCoord2f(1.0f, 1.0f);
  gfx.Vertex2f(x1, y1);
  gfx.TexCoord2f(0.0f, 1.0f);
  gfx.Vertex2f(x0, y1);
  gfx.End();

  gfx.BlendFunc(sourceFactors[pass2SrcIndex], destFactors[pass2DstIndex]);
  gfx.Color4f(0.0f, 0.0f, 0.0f, overlayAlpha);
  gfx.Disable(GL_TEXTURE_2D);
  gfx.Begin(GL_QUADS);
  gfx.Vertex2f(x0, y0);
  gfx.Vertex2f(x1, y0);
  gfx.Vertex2f(x1, y1);
  gfx.Vertex2f(x0, y1);
  gfx.End();

  gfx.PopMatrix();
  gfx.Enable(GL_COLOR_MATERIAL);
  gfx.Enable(GL_LIGHTING);
  gfx.Enable(GL_TEXTURE_GEN_S);
  gfx.Enable(GL_TEXTURE_GEN_T);
  gfx.DepthMask(GL_TRUE);
  UseCompositeSampler(false);
}

void RenderTarget::StepWobble() {
  if (!wobbleOn) return;
  float du = 0.0f;
  float dv = 0.0f;
  wobbleWave.Sample(0, &du, &dv);
  wobbleWave.Advance(0);
  wobbleU += du;
  wobbleV += dv;
}

// A stack of translucent layers, each a slight zoom of the one before. With
// the wobble on, all texture coordinates are moved by the wobble's offsets;
// the second and third corners take U for both coordinates, so unequal
// offsets also shear the picture.
void RenderTarget::CompositeMotionBlur() {
  BeginComposite();
  const float x0 = static_cast<float>(viewOrigin);
  const float y0 = x0;
  const float x1 = static_cast<float>(viewWidth);
  const float y1 = static_cast<float>(viewHeight);
  BindFrameTexture();
  gfx.Enable(GL_BLEND);
  gfx.BlendFunc(GL_SRC_COLOR, GL_ONE_MINUS_SRC_ALPHA);

  const float u = wobbleOn ? wobbleU : 0.0f;
  const float v = wobbleOn ? wobbleV : 0.0f;
  float inset = 0.0f;
  float alpha = kFirstLayerAlpha;
  BlurLayer layers[kBlurLayersPerDraw];
  int count = 0;
  for (int layer = 0; layer < blurLayers; ++layer) {
    layers[count++] = BlurLayer{{kLayerGrey, kLayerGrey, kLayerGrey, alpha},
                                {{inset + u, inset + v},
                                 {1.0f - inset + u, inset + u},
                                 {1.0f - inset + u, 1.0f - inset + u},
                                 {inset + u, 1.0f - inset + v}}};
    if (count == kBlurLayersPerDraw || layer + 1 == blurLayers) {
      gfx.DrawBlurLayers(layers, count, x0, y0, x1, y1);
      count = 0;
    }
    inset += blurTexStep;
    alpha -= blurAlphaStep;
  }

  gfx.Enable(GL_COLOR_MATERIAL);
  gfx.Enable(GL_LIGHTING);
  gfx.Enable(GL_DEPTH_TEST);
  gfx.Enable(GL_TEXTURE_GEN_S);
  gfx.Enable(GL_TEXTURE_GEN_T);
  gfx.DepthMask(GL_TRUE);
  gfx.PopMatrix();
  UseCompositeSampler(false);
}
