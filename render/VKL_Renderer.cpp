/*
 * Picks the back end whose calls fill gfx, and maps back-end names to kinds and back.
 * SelectRenderer records the kind that SelectedRenderer reports and tells the display layer
 * whether to use ES 2 contexts.
 */
#include "render/VKL_Renderer.h"

#include <cstring>

#include "platform/VKL_Display.h"

#ifndef VESK_GLES2_ONLY
#include "render/gl1/VKL_RendererGL1.h"
#endif
#include "render/gles2/VKL_RendererGLES2.h"

#ifdef VESK_GLES2_ONLY
// Filled by SelectRenderer before anything is drawn.
Renderer gfx;
#endif

namespace {
RendererKind selected = RendererKind::kGL1;
}

void SelectRenderer(RendererKind kind) {
#ifdef VESK_GLES2_ONLY
  // Built without the fixed-function back end: every renderer is gles2.
  kind = RendererKind::kGLES2;
#endif
  selected = kind;
  DisplayUseES2Contexts(kind == RendererKind::kGLES2);
  if (kind == RendererKind::kGLES2) {
    // gles2 takes the table that GLES2Renderer() builds; gl1 clears the context listener and
    // copies the fixed table.
    gfx = GLES2Renderer();
  } else {
#ifndef VESK_GLES2_ONLY
    DisplaySetContextListener(nullptr);
    gfx = kGL1Renderer;
#endif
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

// Any kind other than gles2 is named "gl1".
const char* RendererName(RendererKind kind) { return kind == RendererKind::kGLES2 ? "gles2" : "gl1"; }
