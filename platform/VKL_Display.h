#pragma once

// The display window and its OpenGL contexts (SDL2 with a compatibility
// profile context, so immediate mode works). One window at a time.

// Starts SDL's video subsystem; false when no display can be had.
bool DisplayVideoInit();
// Starts video on the headless "offscreen" driver whatever the environment
// says (frame-exact capture); false with SDL's reason in *error.
bool DisplayVideoInitHeadless(const char** error);
// Stops the video subsystem again (after the window is closed).
void DisplayVideoQuit();
// True when SDL runs on a headless driver ("offscreen" or "dummy").
bool DisplayIsHeadless();
// True when that headless driver was asked for (SDL_VIDEODRIVER) rather than
// taken because no screen could be reached.
bool DisplayHeadlessRequested();

// Whether the display can switch to width x height full screen (with the
// given colour depth when the display reports one).
bool DisplayModeSupported(int width, int height, int bits);

// Creates the window with a client area of width x height. Full screen uses
// the display mode of that size; windowed gets a normal framed window.
bool DisplayCreateWindow(const char* title, int width, int height, bool fullScreen);
// Creates the window full screen at the desktop's own resolution, without a
// mode change.
bool DisplayCreateDesktopWindow(const char* title);
// Creates the window's GL context (colour, 16-bit depth, double buffer) and
// makes it current.
bool DisplayCreateContext(int colorBits);
bool DisplayMakeWindowCurrent();
void DisplayShowWindow();
void DisplaySwapBuffers();
// Presents in step with the display's refresh (true) or at once (false).
// False when the driver refuses; presenting then goes on as the driver does.
bool DisplaySetVsync(bool on);
void DisplaySetTitle(const char* title);
void DisplayShowCursor(bool visible);
// Undoes DisplayCreateWindow / DisplayCreateContext; safe with nothing open.
void DisplayDestroyWindow();
bool DisplayHasWindow();
void DisplayClientSize(int* width, int* height);

// A second GL context that shares textures and other objects with the
// window's. It draws on the same window surface (the caller binds its own
// framebuffer object). Null on failure.
typedef void* DisplayGLContext;
DisplayGLContext DisplayCreateSharedContext();
bool DisplayMakeCurrent(DisplayGLContext context);
DisplayGLContext DisplayWindowContext();
void DisplayDeleteContext(DisplayGLContext context);

// Windows and contexts made from here on have an OpenGL ES 2.0 context
// (true) or a compatibility-profile one (false, the default).
void DisplayUseES2Contexts(bool on);
bool DisplayUsesES2Contexts();

// Told whenever a context is made current and before one is deleted, so a
// renderer can keep state per context. Null: nobody is told.
struct DisplayContextListener {
  void (*madeCurrent)(DisplayGLContext context);
  void (*deleting)(DisplayGLContext context);
};
void DisplaySetContextListener(const DisplayContextListener* listener);

// GL entry point lookup. On Mesa this returns a stub for any name, so only
// call into an extension the driver lists (DisplayHasExtension).
void* DisplayGetProcAddress(const char* name);
bool DisplayHasExtension(const char* name);
