/*
 * Drives the desktop display through SDL2: one window and its GL context held in file-scope state,
 * plus any shared contexts callers ask for. DisplayVideoInit must succeed before a window is made.
 * DisplayCreateWindow or DisplayCreateDesktopWindow then DisplayCreateContext give the window its
 * context, and DisplayDestroyWindow undoes both. Making a context current through
 * DisplayCreateContext, DisplayCreateSharedContext or DisplayMakeCurrent, and deleting one, is
 * reported to the registered listener, so a renderer can track state per context.
 */
#include "platform/VKL_Display.h"

#include "platform/VKL_GL.h"
#include <SDL2/SDL.h>

#include <cstring>

#include "platform/VKL_ContextKind.h"
#include "platform/VKL_WindowIcon.h"

namespace {
// Null while no window exists; every window function checks it before calling SDL.
SDL_Window* window = nullptr;
SDL_GLContext windowContext = nullptr;
// Makes DisplayVideoInit idempotent and DisplayVideoQuit a no-op before any start.
bool videoStarted = false;
// Set once loading succeeds and never cleared, so the GL library is loaded successfully at most
// once per process.
bool driverHeld = false;
}  // namespace

bool DisplayVideoInit() {
  if (videoStarted) return true;
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0");
  // On failure videoStarted stays false, so a later call tries again.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  videoStarted = true;
  // The GL driver stays loaded for the life of the process, as a linked
  // library would: closing the dialog's window does not unload and reload
  // it for the show's, and what the driver keeps for itself stays in reach
  // (leak checks would otherwise find it orphaned in an unloaded library).
  if (!driverHeld) driverHeld = SDL_GL_LoadLibrary(nullptr) == 0;
  SDL_DisableScreenSaver();
  return true;
}

bool DisplayVideoInitHeadless(const char** error) {
#ifndef _WIN32
  // Override priority wins over an SDL_VIDEODRIVER environment variable, so the offscreen driver
  // is used whatever the environment names.
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
#endif
  // Windows has no offscreen driver (it needs EGL): there the frames are
  // drawn in a window that is never shown.
  const bool started = DisplayVideoInit();
  *error = started ? "" : SDL_GetError();
  return started;
}

void DisplayVideoQuit() {
  if (!videoStarted) return;
  // The window and its context belong to the video subsystem, so they go before it stops.
  DisplayDestroyWindow();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  videoStarted = false;
}

bool DisplayIsHeadless() {
  const char* driver = SDL_GetCurrentVideoDriver();
  // SDL reports no driver before video starts, which gives false here.
  return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

bool DisplayHeadlessRequested() {
  const char* requested = SDL_getenv("SDL_VIDEODRIVER");
  const char* driver = SDL_GetCurrentVideoDriver();
  // Example: SDL_VIDEODRIVER=Offscreen with the current driver "offscreen" gives true; with the
  // variable unset it gives false even on the dummy driver.
  return DisplayIsHeadless() && requested && driver && SDL_strcasecmp(requested, driver) == 0;
}

bool DisplayModeSupported(int width, int height, int bits) {
  // Only display 0 is checked.
  const int count = SDL_GetNumDisplayModes(0);
  for (int i = 0; i < count; ++i) {
    SDL_DisplayMode mode;
    if (SDL_GetDisplayMode(0, i, &mode) != 0) continue;
    const int modeBits = SDL_BITSPERPIXEL(mode.format);
    // Example: a mode reporting no depth (0) matches any bits; bits 16 accepts any mode of that
    // size; bits 32 rejects a 16-bit mode of the right size.
    if (mode.w == width && mode.h == height && (modeBits == 0 || bits <= 24 || modeBits >= 24)) return true;
  }
  return false;
}

namespace {
bool es2Contexts = false;
const DisplayContextListener* contextListener = nullptr;

void TellMadeCurrent(SDL_GLContext context) {
  if (contextListener) contextListener->madeCurrent(context);
}

void TellDeleting(SDL_GLContext context) {
  if (contextListener) contextListener->deleting(context);
}

void SetWindowAttributes() {
  RequestContextKind();
  // 24 bits everywhere: the offscreen driver gives exactly what is asked,
  // X11 and Windows drivers at least 24, and the depth test's rounding must
  // not differ between them.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  // A context created later shares objects with whichever context is current at that moment.
  SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);
}
}  // namespace

bool DisplayCreateWindow(const char* title, int width, int height, bool fullScreen) {
  // GL attributes are applied before SDL_CreateWindow, which picks the window's pixel format from
  // them.
  SetWindowAttributes();
  // Hidden until DisplayShowWindow, so nothing appears before a context exists.
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
  if (fullScreen) flags |= SDL_WINDOW_FULLSCREEN;
  window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (!window) return false;
  SetProgramIcon(window);
  if (fullScreen) {
    // Refresh rate and format 0 let SDL match any; when no closest mode exists the window keeps
    // the current mode.
    SDL_DisplayMode mode = {0, width, height, 0, nullptr};
    SDL_DisplayMode closest;
    if (SDL_GetClosestDisplayMode(0, &mode, &closest)) SDL_SetWindowDisplayMode(window, &closest);
  }
  return true;
}

bool DisplayCreateDesktopWindow(const char* title) {
  SetWindowAttributes();
  // Desktop full screen ignores the 0 x 0 size and takes the desktop's resolution.
  window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 0, 0,
                            SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_FULLSCREEN_DESKTOP);
  if (!window) return false;
  SetProgramIcon(window);
  return true;
}

bool DisplayCreateContext(int colorBits) {
  // Example: colorBits 16 asks 5 bits per channel; 24 or 32 asks 8.
  const int channel = colorBits >= 24 ? 8 : 5;
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, channel);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, channel);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, channel);
  windowContext = SDL_GL_CreateContext(window);
  if (!windowContext) {
    // Some drivers refuse the exact sizes; take what they have.
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 0);
    // The retry also drops the 8-bit stencil request; the 24-bit depth request stays.
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    windowContext = SDL_GL_CreateContext(window);
  }
  // SDL makes a new context current, so the listener hears of it only when creation succeeded.
  if (windowContext) TellMadeCurrent(windowContext);
  return windowContext != nullptr;
}

bool DisplayMakeWindowCurrent() { return DisplayMakeCurrent(windowContext); }

void DisplayShowWindow() {
  if (!window) return;
  SDL_ShowWindow(window);
  SDL_RaiseWindow(window);
}

void DisplaySwapBuffers() {
  if (window) SDL_GL_SwapWindow(window);
}

// False with no window context; the swap interval applies to the current context.
bool DisplaySetVsync(bool on) { return windowContext && SDL_GL_SetSwapInterval(on ? 1 : 0) == 0; }

void DisplaySetTitle(const char* title) {
  if (window) SDL_SetWindowTitle(window, title);
}

void DisplayShowCursor(bool visible) { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

void DisplayDestroyWindow() {
  // The context is detached first so a deleted context is never left current.
  if (window) SDL_GL_MakeCurrent(window, nullptr);
  // The listener is told while the context still exists.
  if (windowContext) TellDeleting(windowContext);
  if (windowContext) SDL_GL_DeleteContext(windowContext);
  windowContext = nullptr;
  if (window) SDL_DestroyWindow(window);
  window = nullptr;
}

bool DisplayHasWindow() { return window != nullptr; }

void DisplayClientSize(int* width, int* height) {
  *width = 0;
  *height = 0;
  // Drawable size in pixels; with no window both stay 0.
  if (window) SDL_GL_GetDrawableSize(window, width, height);
}

DisplayGLContext DisplayCreateSharedContext() {
  if (!window || !windowContext) return nullptr;
  // The window's context must be current for the share attribute to link the new context to it.
  SDL_GL_MakeCurrent(window, windowContext);
  SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);
  SDL_GLContext shared = SDL_GL_CreateContext(window);
  // SDL makes a new context current; give the window its own back.
  SDL_GL_MakeCurrent(window, windowContext);
  TellMadeCurrent(windowContext);
  // Null when creation failed; the window's context is made current again either way.
  return shared;
}

bool DisplayMakeCurrent(DisplayGLContext context) {
  // Fails with no window or a null context, and the listener is then not told.
  if (!window || !context || SDL_GL_MakeCurrent(window, static_cast<SDL_GLContext>(context)) != 0) return false;
  TellMadeCurrent(context);
  return true;
}

DisplayGLContext DisplayWindowContext() { return windowContext; }

void DisplayDeleteContext(DisplayGLContext context) {
  if (!context) return;
  // When the context being deleted is current, the window's context takes its place; if there is
  // none, that switch fails and the deleted context stays current.
  if (SDL_GL_GetCurrentContext() == context) DisplayMakeCurrent(windowContext);
  TellDeleting(context);
  SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context));
}

void DisplayUseES2Contexts(bool on) { es2Contexts = on; }

bool DisplayUsesES2Contexts() { return es2Contexts; }

void DisplaySetContextListener(const DisplayContextListener* listener) { contextListener = listener; }

void* DisplayGetProcAddress(const char* name) { return SDL_GL_GetProcAddress(name); }

bool DisplayHasExtension(const char* name) { return SDL_GL_ExtensionSupported(name) == SDL_TRUE; }
