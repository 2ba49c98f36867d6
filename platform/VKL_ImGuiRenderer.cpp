/*
 * Picks Dear ImGui's renderer once, in Init, from the display's context type. Later calls go
 * through the four-pointer table held in `renderer`. NewFrame and Draw call through it without a
 * check, so they need a successful Init and no Shutdown since.
 */
#include "platform/VKL_ImGuiRenderer.h"

#include <SDL2/SDL.h>
#include <imgui.h>
#include <imgui_impl_opengl2.h>

#include "platform/VKL_Display.h"
#ifdef VESK_IMGUI_ES2
#include "platform/VKL_ImGuiES2.h"
#endif

namespace {
struct Renderer {
  bool (*init)();
  void (*shutdown)();
  void (*newFrame)();
  void (*draw)(ImDrawData* data);
};

bool InitGL2() { return ImGui_ImplOpenGL2_Init(); }

const Renderer kGL2 = {InitGL2, ImGui_ImplOpenGL2_Shutdown, ImGui_ImplOpenGL2_NewFrame,
                       ImGui_ImplOpenGL2_RenderDrawData};
#ifdef VESK_IMGUI_ES2
const Renderer kES2 = {ImGuiES2Init, ImGuiES2Shutdown, ImGuiES2NewFrame, ImGuiES2Draw};
const Renderer* const kES2Renderer = &kES2;
#else
// Without the ES 2.0 renderer built in, an ES 2.0 display makes Init fail with an SDL error
// instead of falling back to OpenGL2.
const Renderer* const kES2Renderer = nullptr;  // not built here (see CMakeLists.txt)
#endif

const Renderer* renderer = nullptr;
}  // namespace

bool ImGuiRendererInit() {
  renderer = DisplayUsesES2Contexts() ? kES2Renderer : &kGL2;
  if (!renderer) {
    SDL_SetError("this build has no OpenGL ES 2.0 renderer for Dear ImGui");
    return false;
  }
  if (renderer->init()) return true;
  // A failed init clears the choice, so Shutdown then does nothing and IsES2 gives false.
  renderer = nullptr;
  return false;
}

void ImGuiRendererShutdown() {
  if (renderer) renderer->shutdown();
  renderer = nullptr;
}

void ImGuiRendererNewFrame() { renderer->newFrame(); }

void ImGuiRendererDraw(ImDrawData* data) { renderer->draw(data); }

bool ImGuiRendererIsES2() { return renderer && renderer == kES2Renderer; }
