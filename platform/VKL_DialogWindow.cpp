#include "platform/VKL_DialogWindow.h"

#include "platform/VKL_GL.h"
#include <SDL2/SDL.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>

#include <cstdio>

#include "platform/VKL_ContextKind.h"
#include "platform/VKL_EventPump.h"
#include "platform/VKL_ImGuiRenderer.h"
#include "platform/VKL_WindowIcon.h"

namespace {
// Redraws at least this often while no event arrives (ImGui animates hover and focus).
constexpr int kIdleRedrawMs = 50;

struct DialogWindow {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool imguiCreated = false;
  bool imguiInputStarted = false;
  bool imguiRendererStarted = false;

  ~DialogWindow() {
    if (imguiRendererStarted) ImGuiRendererShutdown();
    if (imguiInputStarted) ImGui_ImplSDL2_Shutdown();
    if (imguiCreated) ImGui::DestroyContext();
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    // Closing the last window posts a quit event; it belongs to the dialog.
    DiscardPendingEvents();
  }
};

bool Open(DialogWindow& dialog, const char* title, int width, int height) {
  RequestContextKind();
  dialog.window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                   SDL_WINDOW_OPENGL | SDL_WINDOW_BORDERLESS);
  if (!dialog.window) return false;
  SetProgramIcon(dialog.window);
  dialog.context = SDL_GL_CreateContext(dialog.window);
  if (!dialog.context) return false;
  SDL_GL_MakeCurrent(dialog.window, dialog.context);
  SDL_GL_SetSwapInterval(1);
  SDL_RaiseWindow(dialog.window);
  ImGui::CreateContext();
  dialog.imguiCreated = true;
  ImGui::GetIO().IniFilename = nullptr;  // no imgui.ini in the data folder
  ImGui::GetIO().ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;  // Space presses the focused control
  ImGui::StyleColorsLight();
  dialog.imguiInputStarted = ImGui_ImplSDL2_InitForOpenGL(dialog.window, dialog.context);
  dialog.imguiRendererStarted = dialog.imguiInputStarted && ImGuiRendererInit();
  return dialog.imguiRendererStarted;
}

bool IsCloseRequest(const SDL_Event& event) {
  return event.type == SDL_QUIT ||
         (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE);
}

bool IsKeyEvent(const SDL_Event& event) { return event.type == SDL_KEYDOWN || event.type == SDL_KEYUP; }

void Render(const DialogWindow& dialog) {
  ImGui::Render();
  const ImGuiIO& io = ImGui::GetIO();
  glViewport(0, 0, static_cast<int>(io.DisplaySize.x), static_cast<int>(io.DisplaySize.y));
  glClearColor(0.94f, 0.94f, 0.94f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  ImGuiRendererDraw(ImGui::GetDrawData());
  SDL_GL_SwapWindow(dialog.window);
}
}  // namespace

DialogEnd RunDialogWindow(const char* title, int width, int height, bool (*drawFrame)(void* user), void* user) {
  DialogWindow dialog;
  if (!Open(dialog, title, width, height)) {
    std::fprintf(stderr, "vesk: can't open the %s window: %s\n", title, SDL_GetError());
    return DialogEnd::Failed;
  }
  for (bool firstFrame = true;; firstFrame = false) {
    SDL_Event event;
    // The first frame shows the dialog, with the focus on its first
    // control, before it takes any input.
    if (!firstFrame && SDL_WaitEventTimeout(&event, kIdleRedrawMs)) {
      // ImGui reads the keys once a frame: each key event gets a frame of
      // its own, so a tap quicker than a frame still counts as a press.
      do {
        if (IsCloseRequest(event)) return DialogEnd::Closed;
        ImGui_ImplSDL2_ProcessEvent(&event);
      } while (!IsKeyEvent(event) && SDL_PollEvent(&event));
    }
    ImGuiRendererNewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    const bool keepOpen = drawFrame(user);
    Render(dialog);
    if (!keepOpen) return DialogEnd::Finished;
  }
}
