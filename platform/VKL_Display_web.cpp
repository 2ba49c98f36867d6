// The display in a browser: the page's canvas with one WebGL 2 context.
// A browser context shares nothing with another, so the engine's second
// context is a virtual one on the same WebGL context: making a context
// current stores the GL state the engine set in the one it leaves and puts
// back the state of the one it enters, as two real contexts keep theirs.
#include "platform/VKL_Display.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cstring>

#include "platform/VKL_GL.h"

namespace {
constexpr const char* kCanvas = "#canvas";
constexpr int kContextCapacity = 4;

EMSCRIPTEN_WEBGL_CONTEXT_HANDLE webgl = 0;
bool windowOpen = false;
// Virtual contexts: slot 0 is the window's; a handle is its slot number + 1.
bool slotUsed[kContextCapacity] = {};
int currentSlot = -1;
const DisplayContextListener* contextListener = nullptr;

DisplayGLContext HandleOf(int slot) { return reinterpret_cast<DisplayGLContext>(static_cast<intptr_t>(slot + 1)); }
int SlotOf(DisplayGLContext handle) { return static_cast<int>(reinterpret_cast<intptr_t>(handle)) - 1; }
}  // namespace

// The state a context keeps, stored per slot on the JavaScript side: what
// the engine and the gles2 back end set through WebGL between two switches.
EM_JS(void, vesk_gl_state_init, (), {
  var g = GLctx;
  Module.veskGLStates = [];
  Module.veskGLCaps = [g.BLEND, g.CULL_FACE, g.DEPTH_TEST, g.DITHER, g.POLYGON_OFFSET_FILL, g.SCISSOR_TEST,
                       g.STENCIL_TEST, g.SAMPLE_ALPHA_TO_COVERAGE, g.SAMPLE_COVERAGE];
  Module.veskGLSave = function() {
    var s = {caps : Module.veskGLCaps.map(function(c) { return g.isEnabled(c); })};
    var names = [
      'BLEND_SRC_RGB', 'BLEND_DST_RGB', 'BLEND_SRC_ALPHA', 'BLEND_DST_ALPHA', 'BLEND_EQUATION_RGB',
      'BLEND_EQUATION_ALPHA', 'BLEND_COLOR', 'DEPTH_FUNC', 'DEPTH_WRITEMASK', 'DEPTH_RANGE', 'DEPTH_CLEAR_VALUE',
      'COLOR_WRITEMASK', 'COLOR_CLEAR_VALUE', 'STENCIL_CLEAR_VALUE', 'VIEWPORT', 'SCISSOR_BOX', 'CULL_FACE_MODE',
      'FRONT_FACE', 'LINE_WIDTH', 'POLYGON_OFFSET_FACTOR', 'POLYGON_OFFSET_UNITS', 'STENCIL_FUNC', 'STENCIL_REF',
      'STENCIL_VALUE_MASK', 'STENCIL_FAIL', 'STENCIL_PASS_DEPTH_FAIL', 'STENCIL_PASS_DEPTH_PASS', 'STENCIL_WRITEMASK',
      'STENCIL_BACK_FUNC', 'STENCIL_BACK_REF', 'STENCIL_BACK_VALUE_MASK', 'STENCIL_BACK_FAIL',
      'STENCIL_BACK_PASS_DEPTH_FAIL', 'STENCIL_BACK_PASS_DEPTH_PASS', 'STENCIL_BACK_WRITEMASK',
      'FRAMEBUFFER_BINDING', 'RENDERBUFFER_BINDING', 'ACTIVE_TEXTURE', 'CURRENT_PROGRAM', 'ARRAY_BUFFER_BINDING',
      'PACK_ALIGNMENT', 'UNPACK_ALIGNMENT'
    ];
    names.forEach(function(n) { s[n] = g.getParameter(g[n]); });
    s.textures = [];
    for (var unit = 0; unit < 2; ++unit) {
      g.activeTexture(g.TEXTURE0 + unit);
      s.textures.push(g.getParameter(g.TEXTURE_BINDING_2D));
    }
    g.activeTexture(s.ACTIVE_TEXTURE);
    s.attribs = [];
    for (var i = 0; i < 8; ++i)
      s.attribs.push({on : g.getVertexAttrib(i, g.VERTEX_ATTRIB_ARRAY_ENABLED),
                      value : g.getVertexAttrib(i, g.CURRENT_VERTEX_ATTRIB)});
    return s;
  };
  Module.veskGLRestore = function(s) {
    Module.veskGLCaps.forEach(function(c, k) { if (s.caps[k]) g.enable(c); else g.disable(c); });
    g.blendFuncSeparate(s.BLEND_SRC_RGB, s.BLEND_DST_RGB, s.BLEND_SRC_ALPHA, s.BLEND_DST_ALPHA);
    g.blendEquationSeparate(s.BLEND_EQUATION_RGB, s.BLEND_EQUATION_ALPHA);
    g.blendColor(s.BLEND_COLOR[0], s.BLEND_COLOR[1], s.BLEND_COLOR[2], s.BLEND_COLOR[3]);
    g.depthFunc(s.DEPTH_FUNC);
    g.depthMask(s.DEPTH_WRITEMASK);
    g.depthRange(s.DEPTH_RANGE[0], s.DEPTH_RANGE[1]);
    g.clearDepth(s.DEPTH_CLEAR_VALUE);
    var m = s.COLOR_WRITEMASK;
    g.colorMask(m[0], m[1], m[2], m[3]);
    var c = s.COLOR_CLEAR_VALUE;
    g.clearColor(c[0], c[1], c[2], c[3]);
    g.clearStencil(s.STENCIL_CLEAR_VALUE);
    g.viewport(s.VIEWPORT[0], s.VIEWPORT[1], s.VIEWPORT[2], s.VIEWPORT[3]);
    g.scissor(s.SCISSOR_BOX[0], s.SCISSOR_BOX[1], s.SCISSOR_BOX[2], s.SCISSOR_BOX[3]);
    g.cullFace(s.CULL_FACE_MODE);
    g.frontFace(s.FRONT_FACE);
    g.lineWidth(s.LINE_WIDTH);
    g.polygonOffset(s.POLYGON_OFFSET_FACTOR, s.POLYGON_OFFSET_UNITS);
    g.stencilFuncSeparate(g.FRONT, s.STENCIL_FUNC, s.STENCIL_REF, s.STENCIL_VALUE_MASK);
    g.stencilOpSeparate(g.FRONT, s.STENCIL_FAIL, s.STENCIL_PASS_DEPTH_FAIL, s.STENCIL_PASS_DEPTH_PASS);
    g.stencilMaskSeparate(g.FRONT, s.STENCIL_WRITEMASK);
    g.stencilFuncSeparate(g.BACK, s.STENCIL_BACK_FUNC, s.STENCIL_BACK_REF, s.STENCIL_BACK_VALUE_MASK);
    g.stencilOpSeparate(g.BACK, s.STENCIL_BACK_FAIL, s.STENCIL_BACK_PASS_DEPTH_FAIL, s.STENCIL_BACK_PASS_DEPTH_PASS);
    g.stencilMaskSeparate(g.BACK, s.STENCIL_BACK_WRITEMASK);
    g.bindFramebuffer(g.FRAMEBUFFER, s.FRAMEBUFFER_BINDING);
    g.bindRenderbuffer(g.RENDERBUFFER, s.RENDERBUFFER_BINDING);
    for (var unit = 0; unit < 2; ++unit) {
      g.activeTexture(g.TEXTURE0 + unit);
      g.bindTexture(g.TEXTURE_2D, s.textures[unit]);
    }
    g.activeTexture(s.ACTIVE_TEXTURE);
    g.useProgram(s.CURRENT_PROGRAM);
    g.bindBuffer(g.ARRAY_BUFFER, s.ARRAY_BUFFER_BINDING);
    g.pixelStorei(g.PACK_ALIGNMENT, s.PACK_ALIGNMENT);
    g.pixelStorei(g.UNPACK_ALIGNMENT, s.UNPACK_ALIGNMENT);
    s.attribs.forEach(function(a, i) {
      if (a.on) g.enableVertexAttribArray(i); else g.disableVertexAttribArray(i);
      g.vertexAttrib4fv(i, a.value);
    });
  };
  // A new context starts from the state of a fresh one.
  Module.veskGLFresh = Module.veskGLSave();
});

EM_JS(void, vesk_gl_state_switch, (int from, int to), {
  if (from >= 0) Module.veskGLStates[from] = Module.veskGLSave();
  Module.veskGLRestore(Module.veskGLStates[to] || Module.veskGLFresh);
});

EM_JS(void, vesk_gl_state_forget, (int slot), { delete Module.veskGLStates[slot]; });

EM_JS(void, vesk_canvas_set_title, (const char* text), { document.title = UTF8ToString(text); });

EM_JS(void, vesk_canvas_show_cursor, (bool visible), {
  var canvas = document.getElementById('canvas');
  if (canvas) canvas.style.cursor = visible ? 'auto' : 'none';
});

bool DisplayVideoInit() { return true; }

bool DisplayVideoInitHeadless(const char** error) {
  *error = "";
  return true;
}

void DisplayVideoQuit() { DisplayDestroyWindow(); }
bool DisplayIsHeadless() { return false; }
bool DisplayHeadlessRequested() { return false; }

// The page decides how the canvas fills the screen; the frame keeps its size.
bool DisplayModeSupported(int, int, int) { return true; }

bool DisplayCreateWindow(const char*, int width, int height, bool) {
  if (emscripten_set_canvas_element_size(kCanvas, width, height) != EMSCRIPTEN_RESULT_SUCCESS) return false;
  windowOpen = true;
  return true;
}

bool DisplayCreateDesktopWindow(const char* title) {
  int width = 0, height = 0;
  emscripten_get_canvas_element_size(kCanvas, &width, &height);
  return DisplayCreateWindow(title, width, height, true);
}

// WebGL 2: its renderbuffers hold 8-bit colour with a packed depth and
// stencil, as the engine's render target asks. Depth and stencil as the
// desktop's window has them; no antialiasing and no alpha, which it lacks.
bool DisplayCreateContext(int) {
  if (!windowOpen) return false;
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.majorVersion = 2;
  attributes.minorVersion = 0;
  attributes.alpha = false;
  attributes.depth = true;
  attributes.stencil = true;
  attributes.antialias = false;
  attributes.premultipliedAlpha = false;
  attributes.preserveDrawingBuffer = false;
  webgl = emscripten_webgl_create_context(kCanvas, &attributes);
  if (webgl <= 0) return false;
  if (emscripten_webgl_make_context_current(webgl) != EMSCRIPTEN_RESULT_SUCCESS) return false;
  emscripten_webgl_enable_extension(webgl, "EXT_texture_filter_anisotropic");
  vesk_gl_state_init();
  slotUsed[0] = true;
  currentSlot = 0;
  if (contextListener) contextListener->madeCurrent(HandleOf(0));
  return true;
}

bool DisplayMakeWindowCurrent() { return DisplayMakeCurrent(HandleOf(0)); }
void DisplayShowWindow() {}

// The browser presents the canvas when the frame's callback returns.
void DisplaySwapBuffers() {}

bool DisplaySetVsync(bool) { return true; }
void DisplaySetTitle(const char* title) { vesk_canvas_set_title(title); }
void DisplayShowCursor(bool visible) { vesk_canvas_show_cursor(visible); }

void DisplayDestroyWindow() {
  if (webgl > 0) emscripten_webgl_destroy_context(webgl);
  webgl = 0;
  windowOpen = false;
  for (bool& used : slotUsed) used = false;
  currentSlot = -1;
}

bool DisplayHasWindow() { return windowOpen; }

void DisplayClientSize(int* width, int* height) { emscripten_get_canvas_element_size(kCanvas, width, height); }

DisplayGLContext DisplayCreateSharedContext() {
  if (webgl <= 0) return nullptr;
  for (int slot = 1; slot < kContextCapacity; ++slot) {
    if (slotUsed[slot]) continue;
    slotUsed[slot] = true;
    vesk_gl_state_forget(slot);
    return HandleOf(slot);
  }
  return nullptr;
}

bool DisplayMakeCurrent(DisplayGLContext context) {
  const int slot = SlotOf(context);
  if (webgl <= 0 || slot < 0 || slot >= kContextCapacity || !slotUsed[slot]) return false;
  if (slot != currentSlot) vesk_gl_state_switch(currentSlot, slot);
  currentSlot = slot;
  if (contextListener) contextListener->madeCurrent(context);
  return true;
}

DisplayGLContext DisplayWindowContext() { return webgl > 0 ? HandleOf(0) : nullptr; }

void DisplayDeleteContext(DisplayGLContext context) {
  const int slot = SlotOf(context);
  if (slot <= 0 || slot >= kContextCapacity || !slotUsed[slot]) return;
  if (contextListener) contextListener->deleting(context);
  slotUsed[slot] = false;
  vesk_gl_state_forget(slot);
}

// The browser has no ES 1 contexts: every context is ES 2.0 class.
void DisplayUseES2Contexts(bool) {}
bool DisplayUsesES2Contexts() { return true; }

void DisplaySetContextListener(const DisplayContextListener* listener) { contextListener = listener; }

void* DisplayGetProcAddress(const char* name) { return emscripten_webgl_get_proc_address(name); }

bool DisplayHasExtension(const char* name) {
  const char* list = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  if (!list) return false;
  const size_t length = std::strlen(name);
  for (const char* at = std::strstr(list, name); at; at = std::strstr(at + 1, name)) {
    const bool starts = at == list || at[-1] == ' ';
    const bool ends = at[length] == '\0' || at[length] == ' ';
    if (starts && ends) return true;
  }
  return false;
}
