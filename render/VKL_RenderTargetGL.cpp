/*
 * Looks up the GL entry points beyond GL 1.x by name in the current context, and builds the
 * objects the render target uses from them. Each Load function checks the version string and the
 * extension list, then fetches every entry point. If any entry point is missing, it resets the
 * whole table to null, so a caller needs to check only the returned bool. The Create functions
 * need a table that loaded true, with the same context current.
 */
#include "render/VKL_RenderTargetGL.h"
#include "render/VKL_Renderer.h"

#include <cstdio>
#include <cstring>

#include "platform/VKL_Display.h"

namespace {

// Whether the current context's GL version ("4.5 (Compatibility...") is at
// least major.minor.
bool ContextVersionAtLeast(int major, int minor) {
  const char* version = reinterpret_cast<const char*>(gfx.GetString(GL_VERSION));
  int haveMajor = 0, haveMinor = 0;
  // sscanf needs "major.minor" at the start of the string. For example, "4.5 (Compatibility..."
  // checked against 3.0 gives 4 > 3, so true. An "OpenGL ES 3.2" string parses nothing and gives
  // false.
  if (!version || std::sscanf(version, "%d.%d", &haveMajor, &haveMinor) != 2) return false;
  return haveMajor > major || (haveMajor == major && haveMinor >= minor);
}

// OpenGL ES names its version "OpenGL ES 3.2 ..."; framebuffer objects are
// part of every version of it.
bool ESContext() {
  const char* version = reinterpret_cast<const char*>(gfx.GetString(GL_VERSION));
  return version && std::strncmp(version, "OpenGL ES", 9) == 0;
}

template <typename Function>
bool Fetch(Function* slot, const char* name, const char* suffix) {
  // Joins the name and the suffix, so "glGenFramebuffers" with "EXT" becomes
  // "glGenFramebuffersEXT". snprintf cuts anything past 63 characters.
  char full[64];
  std::snprintf(full, sizeof full, "%s%s", name, suffix);
  *slot = reinterpret_cast<Function>(DisplayGetProcAddress(full));
  return *slot != nullptr;
}

bool FetchFramebuffer(FramebufferFunctions* f, const char* suffix) {
  // The && chain stops at the first name that is not found, leaving the later slots as they were.
  // The caller clears the table when this returns false.
  return Fetch(&f->genFramebuffers, "glGenFramebuffers", suffix) &&
         Fetch(&f->bindFramebuffer, "glBindFramebuffer", suffix) &&
         Fetch(&f->framebufferRenderbuffer, "glFramebufferRenderbuffer", suffix) &&
         Fetch(&f->checkFramebufferStatus, "glCheckFramebufferStatus", suffix) &&
         Fetch(&f->genRenderbuffers, "glGenRenderbuffers", suffix) &&
         Fetch(&f->bindRenderbuffer, "glBindRenderbuffer", suffix) &&
         Fetch(&f->renderbufferStorage, "glRenderbufferStorage", suffix) &&
         Fetch(&f->deleteFramebuffers, "glDeleteFramebuffers", suffix) &&
         Fetch(&f->deleteRenderbuffers, "glDeleteRenderbuffers", suffix);
}

}  // namespace

bool LoadFramebufferFunctions(FramebufferFunctions* functions) {
  const char* suffix = nullptr;
  // ES is tested first because its version string never parses as a number. GL 3.0 or the ARB
  // extension give the unsuffixed names; failing that, the EXT pair of extensions gives the EXT
  // names; otherwise there are none.
  if (ESContext() || ContextVersionAtLeast(3, 0) || DisplayHasExtension("GL_ARB_framebuffer_object")) {
    suffix = "";
  } else if (DisplayHasExtension("GL_EXT_framebuffer_object") && DisplayHasExtension("GL_EXT_packed_depth_stencil")) {
    suffix = "EXT";
  }
  if (suffix && FetchFramebuffer(functions, suffix)) return true;
  *functions = FramebufferFunctions();
  return false;
}

GLuint CreateColorDepthFramebuffer(const FramebufferFunctions& f, int width, int height, GLuint buffers[2]) {
  buffers[0] = buffers[1] = 0;
  // Makes two renderbuffers: the first gets RGBA8 colour, and the second gets packed depth-stencil
  // storage, which both the depth and the stencil attachments use.
  f.genRenderbuffers(2, buffers);
  f.bindRenderbuffer(GL_RENDERBUFFER, buffers[0]);
  f.renderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  f.bindRenderbuffer(GL_RENDERBUFFER, buffers[1]);
  f.renderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
  // Unbinds, so no renderbuffer stays bound in the context.
  f.bindRenderbuffer(GL_RENDERBUFFER, 0);

  GLuint framebuffer = 0;
  f.genFramebuffers(1, &framebuffer);
  f.bindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  f.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, buffers[0]);
  f.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, buffers[1]);
  f.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, buffers[1]);
  // On an incomplete framebuffer, the default framebuffer is bound again before 0 is returned.
  if (f.checkFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) return framebuffer;
  f.bindFramebuffer(GL_FRAMEBUFFER, 0);
  return 0;
}

bool LoadSamplerFunctions(SamplerFunctions* functions) {
  // The sampler entry points are fetched only under their unsuffixed names.
  if ((ContextVersionAtLeast(3, 3) || DisplayHasExtension("GL_ARB_sampler_objects")) &&
      Fetch(&functions->genSamplers, "glGenSamplers", "") && Fetch(&functions->bindSampler, "glBindSampler", "") &&
      Fetch(&functions->samplerParameteri, "glSamplerParameteri", "") &&
      Fetch(&functions->deleteSamplers, "glDeleteSamplers", "")) {
    return true;
  }
  *functions = SamplerFunctions();
  return false;
}

GLuint CreateLinearRepeatSampler(const SamplerFunctions& f) {
  GLuint sampler = 0;
  f.genSamplers(1, &sampler);
  // No anisotropy parameter is set here. While the sampler is bound, its filtering and wrap take
  // the place of the texture's own.
  f.samplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  f.samplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  f.samplerParameteri(sampler, GL_TEXTURE_WRAP_S, GL_REPEAT);
  f.samplerParameteri(sampler, GL_TEXTURE_WRAP_T, GL_REPEAT);
  return sampler;
}

bool LoadPixelBufferFunctions(PixelBufferFunctions* functions) {
  // Only the version string is checked, so an ES context, whose string does not parse, always gets
  // false here.
  if (ContextVersionAtLeast(2, 1) && Fetch(&functions->genBuffers, "glGenBuffers", "") &&
      Fetch(&functions->deleteBuffers, "glDeleteBuffers", "") && Fetch(&functions->bindBuffer, "glBindBuffer", "") &&
      Fetch(&functions->bufferData, "glBufferData", "") && Fetch(&functions->mapBuffer, "glMapBuffer", "") &&
      Fetch(&functions->unmapBuffer, "glUnmapBuffer", "")) {
    return true;
  }
  *functions = PixelBufferFunctions();
  return false;
}
