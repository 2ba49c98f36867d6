#pragma once
#include "platform/VKL_GL.h"

// The GL entry points the render target uses beyond GL 1.x, fetched by name
// from the current context and only where the driver offers them.

// Framebuffer objects: the GL 3.0 / ARB names when the context has them,
// else the EXT names when the driver lists GL_EXT_framebuffer_object and
// GL_EXT_packed_depth_stencil. The enum values are the same for both.
struct FramebufferFunctions {
  PFNGLGENFRAMEBUFFERSPROC genFramebuffers = nullptr;
  PFNGLBINDFRAMEBUFFERPROC bindFramebuffer = nullptr;
  PFNGLFRAMEBUFFERRENDERBUFFERPROC framebufferRenderbuffer = nullptr;
  PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus = nullptr;
  PFNGLGENRENDERBUFFERSPROC genRenderbuffers = nullptr;
  PFNGLBINDRENDERBUFFERPROC bindRenderbuffer = nullptr;
  PFNGLRENDERBUFFERSTORAGEPROC renderbufferStorage = nullptr;
  PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers = nullptr;
  PFNGLDELETERENDERBUFFERSPROC deleteRenderbuffers = nullptr;
};

// Fills the entry points for the current context; false (all null) when the
// driver offers no framebuffer objects.
bool LoadFramebufferFunctions(FramebufferFunctions* functions);

// Creates, in the current context, a width x height framebuffer object with
// RGBA8 colour and a combined depth and stencil buffer, and leaves it bound.
// Returns 0, with the default framebuffer bound, when it is not complete.
// The two buffers' names go to `renderbuffers` (colour, depth and stencil).
GLuint CreateColorDepthFramebuffer(const FramebufferFunctions& functions, int width, int height,
                                   GLuint renderbuffers[2]);

// Sampler objects (GL 3.3 or GL_ARB_sampler_objects).
struct SamplerFunctions {
  PFNGLGENSAMPLERSPROC genSamplers = nullptr;
  PFNGLBINDSAMPLERPROC bindSampler = nullptr;
  PFNGLSAMPLERPARAMETERIPROC samplerParameteri = nullptr;
  PFNGLDELETESAMPLERSPROC deleteSamplers = nullptr;
};

// Fills the entry points for the current context; false (all null) when the
// driver offers no sampler objects.
bool LoadSamplerFunctions(SamplerFunctions* functions);

// A sampler with linear filtering, repeat wrap and no anisotropy.
GLuint CreateLinearRepeatSampler(const SamplerFunctions& functions);

// Pixel buffer objects (GL 2.1), for reading frames back without waiting.
struct PixelBufferFunctions {
  PFNGLGENBUFFERSPROC genBuffers = nullptr;
  PFNGLDELETEBUFFERSPROC deleteBuffers = nullptr;
  PFNGLBINDBUFFERPROC bindBuffer = nullptr;
  PFNGLBUFFERDATAPROC bufferData = nullptr;
  PFNGLMAPBUFFERPROC mapBuffer = nullptr;
  PFNGLUNMAPBUFFERPROC unmapBuffer = nullptr;
};

// Fills the entry points for the current context; false (all null) when the
// context is older than GL 2.1.
bool LoadPixelBufferFunctions(PixelBufferFunctions* functions);
