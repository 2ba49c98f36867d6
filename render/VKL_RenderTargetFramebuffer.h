#pragma once
#include <GL/gl.h>
#include <GL/glext.h>

// The framebuffer-object entry points the render target draws through,
// fetched by name from the current context: the GL 3.0 / ARB names when the
// context has them, else the EXT names when the driver lists
// GL_EXT_framebuffer_object and GL_EXT_packed_depth_stencil. The enum values
// are the same for both.
struct FramebufferFunctions {
  PFNGLGENFRAMEBUFFERSPROC genFramebuffers = nullptr;
  PFNGLBINDFRAMEBUFFERPROC bindFramebuffer = nullptr;
  PFNGLFRAMEBUFFERRENDERBUFFERPROC framebufferRenderbuffer = nullptr;
  PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus = nullptr;
  PFNGLGENRENDERBUFFERSPROC genRenderbuffers = nullptr;
  PFNGLBINDRENDERBUFFERPROC bindRenderbuffer = nullptr;
  PFNGLRENDERBUFFERSTORAGEPROC renderbufferStorage = nullptr;
};

// Fills the entry points for the current context; false (all null) when the
// driver offers no framebuffer objects.
bool LoadFramebufferFunctions(FramebufferFunctions* functions);

// Creates, in the current context, a width x height framebuffer object with
// RGBA8 colour and a combined depth and stencil buffer, and leaves it bound.
// Returns 0, with the default framebuffer bound, when it is not complete.
GLuint CreateColorDepthFramebuffer(const FramebufferFunctions& functions, int width, int height);
