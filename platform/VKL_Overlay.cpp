#include "platform/VKL_Overlay.h"

#include "platform/VKL_GL.h"
#include <SDL2/SDL.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>

#include <initializer_list>

#include "platform/VKL_ImGuiRenderer.h"

namespace {
bool started = false;
}  // namespace

bool OverlayStart() {
  if (started) return true;
  SDL_Window* window = SDL_GL_GetCurrentWindow();
  SDL_GLContext context = SDL_GL_GetCurrentContext();
  if (!window || !context) return false;
  ImGui::CreateContext();
  ImGui::GetIO().IniFilename = nullptr;  // no imgui.ini in the data folder
  ImGui::StyleColorsDark();
  if (!ImGui_ImplSDL2_InitForOpenGL(window, context)) {
    ImGui::DestroyContext();
    return false;
  }
  started = ImGuiRendererInit();
  if (!started) {
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
  }
  return started;
}

void OverlayStop() {
  if (!started) return;
  ImGuiRendererShutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
  started = false;
}

bool OverlayStarted() { return started; }

void OverlayBeginFrame() {
  ImGuiRendererNewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
}

void OverlayEndFrame() {
  ImGui::Render();
  // An ES 2.0 context has none of the fixed-function state below, and its
  // renderer gives back everything it changes.
  if (ImGuiRendererIsES2()) {
    ImGuiRendererDraw(ImGui::GetDrawData());
    return;
  }
  const ImGuiIO& io = ImGui::GetIO();
  // The show leaves its own state behind (generated texture coordinates for
  // environment maps, fog, alpha test); ImGui's renderer resets only what a
  // plain application changes. All of it comes back afterwards.
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  for (GLenum gen : {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q}) glDisable(gen);
  glDisable(GL_FOG);
  glDisable(GL_ALPHA_TEST);
  glViewport(0, 0, static_cast<int>(io.DisplaySize.x), static_cast<int>(io.DisplaySize.y));
  ImGuiRendererDraw(ImGui::GetDrawData());
  glPopAttrib();
}

void OverlayProcessEvent(const void* sdlEvent) {
  if (started) ImGui_ImplSDL2_ProcessEvent(static_cast<const SDL_Event*>(sdlEvent));
}
