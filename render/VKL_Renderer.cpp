#include "render/VKL_Renderer.h"

#include <cstring>

#include "platform/VKL_Display.h"

#include "render/gl1/VKL_RendererGL1.h"
#include "render/gles2/VKL_RendererGLES2.h"

namespace {
RendererKind selected = RendererKind::kGL1;
}

void SelectRenderer(RendererKind kind) {
  selected = kind;
  DisplayUseES2Contexts(kind == RendererKind::kGLES2);
  if (kind == RendererKind::kGLES2) {
    gfx = GLES2Renderer();
  } else {
    DisplaySetContextListener(nullptr);
    gfx = kGL1Renderer;
  }
}

RendererKind SelectedRenderer() { return selected; }

bool RendererKindFromName(const char* name, RendererKind* kind) {
  if (std::strcmp(name, "gl1") == 0) {
    *kind = RendererKind::kGL1;
  } else if (std::strcmp(name, "gles2") == 0) {
    *kind = RendererKind::kGLES2;
  } else {
    return false;
  }
  return true;
}

const char* RendererName(RendererKind kind) { return kind == RendererKind::kGLES2 ? "gles2" : "gl1"; }
