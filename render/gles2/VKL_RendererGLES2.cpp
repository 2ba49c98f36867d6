// The gles2 back end: fixed-function state kept per context on the CPU and
// drawn with generated shaders; what OpenGL ES 2.0 has itself (blending,
// depth, stencil, scissor, textures, clearing) goes straight to it.
#include "render/gles2/VKL_RendererGLES2.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/VKL_Display.h"
#include "render/gles2/VKL_GLES2Backend.h"
#include "render/gles2/VKL_GLES2BlurLayers.h"
#include "render/gles2/VKL_GLES2DepthProbe.h"

namespace {

// Up to four GL contexts keep separate CPU state, each found by its display handle.
constexpr int kContextCapacity = 4;
GLES2Context contexts[kContextCapacity];
// Slot 0 starts with a null handle, so CurrentContext loads nothing until MadeCurrent has given a
// slot a handle.
GLES2Context* current = &contexts[0];

// Reuses the slot that already holds the handle. Otherwise takes the first empty slot, or the last
// slot if none is empty, and resets it to GL's initial state before assigning it.
void MadeCurrent(DisplayGLContext handle) {
  GLES2Context* free = nullptr;
  for (GLES2Context& c : contexts) {
    if (c.handle == handle) {
      current = &c;
      return;
    }
    if (!free && !c.handle) free = &c;
  }
  if (!free) free = &contexts[kContextCapacity - 1];  // more contexts than the engine makes
  *free = GLES2Context{};
  free->handle = handle;
  current = free;
}

// Resets the slot, which also clears its handle, so MadeCurrent can hand the slot out again.
void Deleting(DisplayGLContext handle) {
  for (GLES2Context& c : contexts)
    if (c.handle == handle) c = GLES2Context{};
}

const DisplayContextListener kListener = {MadeCurrent, Deleting};

// Every entry point goes through here, so the current context's functions are loaded on first use.
GLES2Context& C() { return CurrentContext(); }

// Any mode other than GL_PROJECTION works on the model-view stack.
MatrixStack& Stack(GLES2Context& c) { return c.matrixMode == GL_PROJECTION ? c.projection : c.modelView; }
// The depth of a stack never drops below 1, so `depth - 1` is always a valid index.
RecordedMatrix& Top(GLES2Context& c) {
  MatrixStack& s = Stack(c);
  return s.entries[s.depth - 1];
}
// The product goes into a temporary first, because MultiplyMatrices reads `top` while building it.
void MultiplyTop(const Matrix4& m) {
  Matrix4& top = Top(C());
  const Matrix4 product = MultiplyMatrices(top, m);
  top = product;
}

void Copy(float* to, const float* from, int n) {
  for (int k = 0; k < n; ++k) to[k] = from[k];
}

// A zero-length vector is left as it is rather than divided by zero.
void Normalize3(float v[3]) {
  const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (length > 0.0f)
    for (int k = 0; k < 3; ++k) v[k] /= length;
}

// The material colours that follow the current colour while colour
// material is on.
bool Tracks(GLenum mode, GLenum name) {
  // GL_AMBIENT_AND_DIFFUSE tracks two colours; every other mode tracks only the colour it names.
  return mode == name || (mode == GL_AMBIENT_AND_DIFFUSE && (name == GL_AMBIENT || name == GL_DIFFUSE));
}

// Copies the current colour into the tracked material colours now, so the material state already
// holds what the vertex colour drives. It runs whenever the colour, the mode or the enable
// changes.
void TrackColor(GLES2Context& c) {
  LightingState& l = c.lighting;
  if (!l.colorMaterial) return;
  MaterialState& m = l.material;
  if (Tracks(l.colorMaterialMode, GL_AMBIENT)) Copy(m.ambient, c.color, 4);
  if (Tracks(l.colorMaterialMode, GL_DIFFUSE)) Copy(m.diffuse, c.color, 4);
  if (Tracks(l.colorMaterialMode, GL_SPECULAR)) Copy(m.specular, c.color, 4);
  if (Tracks(l.colorMaterialMode, GL_EMISSION)) Copy(m.emission, c.color, 4);
}

// Returns the CPU flag behind a capability the back end emulates, or null. Light capabilities are
// checked first by their range; the texture ones belong to the active unit.
bool* EmulatedCap(GLES2Context& c, GLenum cap) {
  if (cap >= GL_LIGHT0 && cap < GL_LIGHT0 + kGLES2Lights) return &c.lighting.lights[cap - GL_LIGHT0].enabled;
  TextureUnitState& unit = c.units[c.activeUnit];
  switch (cap) {
    case GL_LIGHTING:
      return &c.lighting.lighting;
    case GL_COLOR_MATERIAL:
      return &c.lighting.colorMaterial;
    case GL_FOG:
      return &c.fog.enabled;
    case GL_NORMALIZE:
      return &c.normalize;
    case GL_RESCALE_NORMAL:
      return &c.rescaleNormal;
    case GL_RASTERIZER_DISCARD:
      return &c.rasterizerDiscard;
    case GL_ALPHA_TEST:
      return &c.alphaTest;  // the alpha function stays GL_ALWAYS
    case GL_TEXTURE_2D:
      return &unit.texture2D;
    case GL_TEXTURE_GEN_S:
      return &unit.genS;
    case GL_TEXTURE_GEN_T:
      return &unit.genT;
    default:
      return nullptr;
  }
}

// Only these five capabilities are forwarded to GL. Any cap that is neither emulated nor listed is
// ignored by SetCap and reads as GL_FALSE.
bool NativeCap(GLenum cap) {
  return cap == GL_BLEND || cap == GL_DEPTH_TEST || cap == GL_CULL_FACE || cap == GL_SCISSOR_TEST ||
         cap == GL_STENCIL_TEST;
}

void SetCap(GLenum cap, bool on) {
  GLES2Context& c = C();
  if (bool* flag = EmulatedCap(c, cap)) {
    *flag = on;
    // Enabling colour material copies the current colour at once. After disabling it, the material
    // keeps the last colour copied.
    if (cap == GL_COLOR_MATERIAL) TrackColor(c);
  } else if (NativeCap(cap)) {
    on ? glEnable(cap) : glDisable(cap);
  }
}

GLboolean IsEnabled(GLenum cap) {
  if (bool* flag = EmulatedCap(C(), cap)) return *flag ? GL_TRUE : GL_FALSE;
  return NativeCap(cap) ? glIsEnabled(cap) : GL_FALSE;
}

void SetColor(float r, float g, float b, float a) {
  GLES2Context& c = C();
  c.color[0] = r;
  c.color[1] = g;
  c.color[2] = b;
  c.color[3] = a;
  TrackColor(c);
}

// Light numbers outside GL_LIGHT0 to GL_LIGHT7 are ignored.
void Lightfv(GLenum number, GLenum name, const GLfloat* values) {
  GLES2Context& c = C();
  if (number < GL_LIGHT0 || number >= GL_LIGHT0 + kGLES2Lights) return;
  LightState& light = c.lighting.lights[number - GL_LIGHT0];
  // A reference to the top of the model-view stack, whatever the matrix mode is.
  const Matrix4& modelView = c.modelView.entries[c.modelView.depth - 1];
  switch (name) {
    case GL_AMBIENT:
      Copy(light.ambient, values, 4);
      break;
    case GL_DIFFUSE:
      Copy(light.diffuse, values, 4);
      break;
    case GL_SPECULAR:
      Copy(light.specular, values, 4);
      break;
    case GL_POSITION:
      // Kept in eye space, as the model-view matrix of this moment places it.
      TransformPoint(modelView, values, light.position);
      // Directional lights (w = 0) are kept as unit vectors; positional ones keep their
      // transformed w.
      if (light.position[3] == 0.0f) Normalize3(light.position);
      break;
    case GL_SPOT_DIRECTION: {
      AnalyseMatrix(&c.modelView.entries[c.modelView.depth - 1]);  // GL brings the record up to date here
      // With w = 0 the direction is turned by the model-view matrix but not moved by its
      // translation.
      const float direction[4] = {values[0], values[1], values[2], 0.0f};
      float eye[4];
      TransformPoint(modelView, direction, eye);
      Copy(light.spotDirection, eye, 3);
      Normalize3(light.spotDirection);
      break;
    }
    default:
      break;
  }
}

// Only the first matching name below takes effect. Bad light numbers are ignored.
void Lightf(GLenum number, GLenum name, GLfloat value) {
  GLES2Context& c = C();
  if (number < GL_LIGHT0 || number >= GL_LIGHT0 + kGLES2Lights) return;
  LightState& light = c.lighting.lights[number - GL_LIGHT0];
  // Values GL refuses (GL_INVALID_VALUE) leave the light as it was.
  if (name == GL_SPOT_EXPONENT && value >= 0.0f && value <= 128.0f) light.spotExponent = value;
  // Example: a cutoff of 120 is refused and the old value stays; 180, which means no cone, is
  // taken.
  if (name == GL_SPOT_CUTOFF && ((value >= 0.0f && value <= 90.0f) || value == 180.0f)) light.spotCutoff = value;
  // Negative attenuation factors are refused, so a negative value changes nothing.
  if (value < 0.0f) return;
  if (name == GL_CONSTANT_ATTENUATION) light.attenuation[0] = value;
  if (name == GL_LINEAR_ATTENUATION) light.attenuation[1] = value;
  if (name == GL_QUADRATIC_ATTENUATION) light.attenuation[2] = value;
}

// Colours that follow the vertex colour ignore glMaterial while colour
// material is on.
void Materialfv(GLenum face, GLenum name, const GLfloat* values) {
  // Only front material is kept, so a GL_BACK call is dropped.
  if (face != GL_FRONT && face != GL_FRONT_AND_BACK) return;
  LightingState& l = C().lighting;
  MaterialState& m = l.material;
  auto set = [&](GLenum which, float* to) {
    if (!(l.colorMaterial && Tracks(l.colorMaterialMode, which))) Copy(to, values, 4);
  };
  if (name == GL_AMBIENT || name == GL_AMBIENT_AND_DIFFUSE) set(GL_AMBIENT, m.ambient);
  if (name == GL_DIFFUSE || name == GL_AMBIENT_AND_DIFFUSE) set(GL_DIFFUSE, m.diffuse);
  if (name == GL_SPECULAR) set(GL_SPECULAR, m.specular);
  if (name == GL_EMISSION) set(GL_EMISSION, m.emission);
  // Shininess takes only the first value.
  if (name == GL_SHININESS) m.shininess = values[0];
}

// A back-face call is dropped. The new mode applies to the current colour at once if colour
// material is on.
void ColorMaterial(GLenum face, GLenum mode) {
  if (face != GL_FRONT && face != GL_FRONT_AND_BACK) return;
  GLES2Context& c = C();
  c.lighting.colorMaterialMode = mode;
  TrackColor(c);
}

void Fogf(GLenum name, GLfloat value) {
  FogState& f = C().fog;
  // The mode arrives as a float holding the enum and is cast back, for example GL_LINEAR.
  if (name == GL_FOG_MODE) f.mode = static_cast<GLenum>(value);
  if (name == GL_FOG_DENSITY) f.density = value;
  if (name == GL_FOG_START) f.start = value;
  if (name == GL_FOG_END) f.end = value;
}

// Saves the whole lighting state whatever the mask, and keeps the mask to decide on the restore.
// At depth 16 the push is dropped.
void PushAttrib(GLbitfield mask) {
  GLES2Context& c = C();
  if (c.attribDepth == kAttribDepth) return;
  c.attribStack[c.attribDepth] = c.lighting;
  c.attribMasks[c.attribDepth++] = mask;
}

void PopAttrib() {
  GLES2Context& c = C();
  if (c.attribDepth == 0) return;
  --c.attribDepth;
  // Only GL_LIGHTING_BIT restores anything; any other bits pop without effect.
  if (c.attribMasks[c.attribDepth] & GL_LIGHTING_BIT) c.lighting = c.attribStack[c.attribDepth];
}

void PushMatrix() {
  MatrixStack& s = Stack(C());
  // The stack is identified by its address. The projection stack stops at 4 entries although its
  // array holds 32.
  const int capacity = &s == &C().projection ? kProjectionDepth : kModelViewDepth;
  if (s.depth == capacity) return;
  // Analysing first means the copy gets the up-to-date type and inverse along with the matrix.
  AnalyseMatrix(&s.entries[s.depth - 1]);
  s.entries[s.depth] = s.entries[s.depth - 1];
  ++s.depth;
}

void PopMatrix() {
  MatrixStack& s = Stack(C());
  // The bottom entry is never popped.
  if (s.depth > 1) --s.depth;
}

void LookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centerX, GLdouble centerY, GLdouble centerZ,
            GLdouble upX, GLdouble upY, GLdouble upZ) {
  // GLU multiplies in its rotation as a general matrix, then translates.
  MultiplyTop(LookAtRotation(eyeX, eyeY, eyeZ, centerX, centerY, centerZ, upX, upY, upZ));
  RecordGeneral(&Top(C()));
  TranslateMatrix(&Top(C()), static_cast<float>(-eyeX), static_cast<float>(-eyeY), static_cast<float>(-eyeZ));
  RecordTranslation(&Top(C()));
}

// The values of emulated state, as floats, and how many there are; 0 for
// state GL keeps itself.
int EmulatedQuery(GLenum name, float* values) {
  GLES2Context& c = C();
  auto set = [&](const float* from, int n) {
    Copy(values, from, n);
    return n;
  };
  auto one = [&](float value) { return set(&value, 1); };
  switch (name) {
    case GL_MODELVIEW_MATRIX:
      return set(c.modelView.entries[c.modelView.depth - 1].m, 16);
    case GL_PROJECTION_MATRIX:
      return set(c.projection.entries[c.projection.depth - 1].m, 16);
    case GL_MODELVIEW_STACK_DEPTH:
      return one(static_cast<float>(c.modelView.depth));
    case GL_MATRIX_MODE:
      return one(static_cast<float>(c.matrixMode));
    case GL_FOG_MODE:
      return one(static_cast<float>(c.fog.mode));
    case GL_FOG_COLOR:
      return set(c.fog.color, 4);
    case GL_FOG_DENSITY:
      return one(c.fog.density);
    case GL_FOG_START:
      return one(c.fog.start);
    case GL_FOG_END:
      return one(c.fog.end);
    case GL_CURRENT_COLOR:
      return set(c.color, 4);
    case GL_CURRENT_NORMAL:
      return set(c.normal, 3);
    case GL_CURRENT_TEXTURE_COORDS: {
      // The r and q coordinates read 0 and 1, since only s and t are stored.
      const float coords[4] = {c.units[c.activeUnit].coord[0], c.units[c.activeUnit].coord[1], 0.0f, 1.0f};
      return set(coords, 4);
    }
    case GL_SHADE_MODEL:
      // Always smooth, since ShadeModel is ignored.
      return one(static_cast<float>(GL_SMOOTH));
    case GL_PERSPECTIVE_CORRECTION_HINT:
      return one(static_cast<float>(c.perspectiveHint));
    case GL_BLEND_SRC:
      return one(static_cast<float>(c.blendSource));  // ES 2.0 knows only the _RGB and _ALPHA names
    case GL_BLEND_DST:
      return one(static_cast<float>(c.blendDestination));
    case GL_SAMPLER_BINDING:
      return one(0.0f);  // ES 2.0 has no sampler objects
    default:
      return 0;
  }
}

// Names the back end does not emulate go to GL.
void GetFloatv(GLenum name, GLfloat* values) {
  if (!EmulatedQuery(name, values)) glGetFloatv(name, values);
}

// Emulated state in the caller's type; false for state GL keeps itself.
template <typename T>
bool EmulatedQueryAs(GLenum name, T* values) {
  // 16 floats hold the largest emulated answer, a matrix. Enum values come back through the float
  // cast.
  GLfloat f[16] = {};
  const int n = EmulatedQuery(name, f);
  for (int k = 0; k < n; ++k) values[k] = static_cast<T>(f[k]);
  return n > 0;
}

// ES 2.0 has no double queries: GL's own state comes back as one float.
void GetDoublev(GLenum name, GLdouble* values) {
  if (EmulatedQueryAs(name, values)) return;
  GLfloat f[16] = {};
  glGetFloatv(name, f);
  // Only the first element is copied, so for GL_VIEWPORT just x would come back.
  values[0] = f[0];
}

void GetIntegerv(GLenum name, GLint* values) {
  // Answered before the emulated lookup, and never sent to GL.
  if (name == GL_READ_BUFFER) {
    *values = GL_BACK;  // ES 2.0 reads the buffer being drawn
    return;
  }
  if (!EmulatedQueryAs(name, values)) glGetIntegerv(name, values);
}

const GLubyte* GetString(GLenum name) {
  // The extensions the engine asks for by name are the ones emulated here.
  static const char kExtensions[] = "GL_ARB_multitexture";
  // Any other name goes to GL.
  if (name == GL_EXTENSIONS) return reinterpret_cast<const GLubyte*>(kExtensions);
  return glGetString(name);
}

void APIENTRY ActiveTexture(GLenum unit) {
  GLES2Context& c = C();
  // The unsigned difference cast to int makes units below GL_TEXTURE0 negative. Those, and
  // GL_TEXTURE2 or above, are ignored.
  const int index = static_cast<int>(unit - GL_TEXTURE0);
  if (index < 0 || index >= kGLES2Units) return;
  c.activeUnit = index;
  // Forwarded so that GL binds textures to the same unit the CPU state tracks.
  c.gl.activeTexture(unit);
}

void APIENTRY ClientActiveTexture(GLenum unit) {
  const int index = static_cast<int>(unit - GL_TEXTURE0);
  // Kept on the CPU only; it chooses which texture-coordinate array the pointer calls set.
  if (index >= 0 && index < kGLES2Units) C().clientUnit = index;
}

void APIENTRY MultiTexCoord2f(GLenum unit, GLfloat s, GLfloat t) {
  const int index = static_cast<int>(unit - GL_TEXTURE0);
  if (index < 0 || index >= kGLES2Units) return;
  // Stored for the named unit, whatever unit is active.
  float* coord = C().units[index].coord;
  coord[0] = s;
  coord[1] = t;
}

// Returns these three entry points under their ARB names; any other name gives null.
void* ProcAddress(const char* name) {
  if (std::strcmp(name, "glActiveTextureARB") == 0) return reinterpret_cast<void*>(ActiveTexture);
  if (std::strcmp(name, "glClientActiveTextureARB") == 0) return reinterpret_cast<void*>(ClientActiveTexture);
  if (std::strcmp(name, "glMultiTexCoord2fARB") == 0) return reinterpret_cast<void*>(MultiTexCoord2f);
  return nullptr;
}

// ES 2.0 needs the internal format to equal the format, so the legacy counts 3 and 4 and the sized
// RGB8 and RGBA8 become GL_RGB and GL_RGBA.
GLint ESFormat(GLint internalFormat) {
  if (internalFormat == 3 || internalFormat == GL_RGB8) return GL_RGB;
  if (internalFormat == 4 || internalFormat == GL_RGBA8) return GL_RGBA;
  return internalFormat;
}

void TexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint border,
                GLenum format, GLenum type, const void* pixels) {
  glTexImage2D(target, level, ESFormat(internalFormat), width, height, border, format, type, pixels);
  // The image is credited to the texture bound on the active unit. Only level 0 counts for
  // completeness.
  NoteTextureImage(C().units[C().activeUnit].bound, level);
}

// GL_CLAMP is the border clamp for texture coordinates within 0-1, the
// engine's; the border colour is GL's black in both.
void TexParameteri(GLenum target, GLenum name, GLint value) {
  // borderClamp is set once per context, when the context is loaded.
  if (value == GL_CLAMP) value = C().borderClamp ? GL_CLAMP_TO_BORDER : GL_CLAMP_TO_EDGE;
  glTexParameteri(target, name, value);
  // The filter is recorded so that TextureComplete knows whether mipmaps are needed.
  if (name == GL_TEXTURE_MIN_FILTER) NoteTextureMinFilter(C().units[C().activeUnit].bound, value);
}

void BindTexture(GLenum target, GLuint name) {
  GLES2Context& c = C();
  glBindTexture(target, name);
  // Remembered per unit, so that uploads and parameters can be credited to the right texture name.
  c.units[c.activeUnit].bound = name;
}

void PixelStorei(GLenum name, GLint value) {
  // Mirrored because ReadPixels sets its own alignment and must restore the caller's.
  if (name == GL_PACK_ALIGNMENT) C().packAlignment = value;
  glPixelStorei(name, value);
}

// ES 2.0 reads RGBA bytes; RGB rows are packed from them at the pack
// alignment. Depth cannot be read (see DepthIsNearer).
void ReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void* pixels) {
  // Other types, and formats other than RGBA or RGB, leave `pixels` untouched.
  if (type != GL_UNSIGNED_BYTE) return;
  if (format == GL_RGBA) {
    glReadPixels(x, y, width, height, format, type, pixels);
    return;
  }
  if (format != GL_RGB) return;
  // The staging buffer is kept between calls and grows to fit the largest read.
  static std::vector<uint8_t> rgba;
  rgba.resize(static_cast<size_t>(width) * height * 4);
  const GLint alignment = C().packAlignment;
  // With 4-byte texels, RGBA rows at alignment 4 have no padding, which the repacking loop relies
  // on.
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glPixelStorei(GL_PACK_ALIGNMENT, alignment);
  // The destination row length: width 5 at alignment 4 gives 15 bytes rounded up to 16.
  const size_t row = (static_cast<size_t>(width) * 3 + alignment - 1) / alignment * alignment;
  uint8_t* out = static_cast<uint8_t*>(pixels);
  for (GLsizei r = 0; r < height; ++r)
    for (GLsizei k = 0; k < width; ++k)
      for (int ch = 0; ch < 3; ++ch)
        out[static_cast<size_t>(r) * row + static_cast<size_t>(k) * 3 + ch] =
            rgba[(static_cast<size_t>(r) * width + k) * 4 + ch];
}

// The type argument is dropped before this call, and every array is read as floats.
void SetPointer(ClientArray& array, GLint size, GLsizei stride, const void* pointer) {
  array.size = size;
  array.stride = stride;
  array.pointer = static_cast<const float*>(pointer);
}

ClientArray* ArrayOf(GLES2Context& c, GLenum name) {
  switch (name) {
    case GL_VERTEX_ARRAY:
      return &c.vertexArray;
    case GL_NORMAL_ARRAY:
      return &c.normalArray;
    case GL_COLOR_ARRAY:
      return &c.colorArray;
    case GL_TEXTURE_COORD_ARRAY:
      // The texture-coordinate array belongs to the client unit, not the active one.
      return &c.texCoordArrays[c.clientUnit];
    default:
      return nullptr;
  }
}

// Depth is cleared with the stencil beside it: a packed depth-stencil
// buffer then clears whole words instead of keeping the stencil bits of
// each one (the software rasteriser's slowest clear). No stencil value
// outlives a depth clear in use: the outline fill clears its own first.
void Clear(GLbitfield mask) {
  if (mask & GL_DEPTH_BUFFER_BIT) mask |= GL_STENCIL_BUFFER_BIT;
  // While rasterizer discard is on, clears are skipped.
  if (!C().rasterizerDiscard) glClear(mask);
}

// None of these lambdas capture anything, so each converts to the table's function pointer.
const Renderer kGLES2Table = {
    .Enable = [](GLenum cap) { SetCap(cap, true); },
    .Disable = [](GLenum cap) { SetCap(cap, false); },
    .IsEnabled = IsEnabled,
    .BlendFunc =
        [](GLenum source, GLenum destination) {
          // Mirrored for GL_BLEND_SRC and GL_BLEND_DST queries.
          C().blendSource = source;
          C().blendDestination = destination;
          glBlendFunc(source, destination);
        },
    .DepthMask = [](GLboolean on) { glDepthMask(on); },
    .DepthFunc = [](GLenum func) { glDepthFunc(func); },
    .CullFace = [](GLenum face) { glCullFace(face); },
    // Only smooth shading and filled polygons reach triangles in this engine
    // (the outlines are drawn as lines).
    .ShadeModel = [](GLenum) {},
    .PolygonMode = [](GLenum, GLenum) {},
    .LineWidth = [](GLfloat width) { glLineWidth(width); },
    .Hint =
        [](GLenum target, GLenum mode) {
          // Kept only for queries; nothing is sent to GL, and any other target is ignored.
          if (target == GL_PERSPECTIVE_CORRECTION_HINT) C().perspectiveHint = mode;
        },
    .Scissor = [](GLint x, GLint y, GLsizei width, GLsizei height) { glScissor(x, y, width, height); },
    .Viewport = [](GLint x, GLint y, GLsizei width, GLsizei height) { glViewport(x, y, width, height); },
    .StencilFunc = [](GLenum func, GLint ref, GLuint mask) { glStencilFunc(func, ref, mask); },
    .StencilOp = [](GLenum fail, GLenum depthFail, GLenum pass) { glStencilOp(fail, depthFail, pass); },
    .ClearStencil = [](GLint value) { glClearStencil(value); },
    .ClearDepth = [](GLdouble value) { C().gl.clearDepthf(static_cast<GLfloat>(value)); },
    .ClearColor = [](GLfloat r, GLfloat g, GLfloat b, GLfloat a) { glClearColor(r, g, b, a); },
    .Clear = Clear,
    .PushAttrib = PushAttrib,
    .PopAttrib = PopAttrib,
    .Finish = []() { glFinish(); },
    .MatrixMode = [](GLenum mode) { C().matrixMode = mode; },
    .LoadIdentity =
        []() {
          // The cast replaces only the matrix part; RecordIdentity then resets the record beside
          // it.
          static_cast<Matrix4&>(Top(C())) = IdentityMatrix();
          RecordIdentity(&Top(C()));
        },
    .PushMatrix = PushMatrix,
    .PopMatrix = PopMatrix,
    .Rotatef =
        [](GLfloat angle, GLfloat x, GLfloat y, GLfloat z) {
          // Rotation is multiplied in as a full matrix; translation and scale below change the top
          // in place.
          MultiplyTop(RotationMatrix(angle, x, y, z));
          RecordRotation(&Top(C()));
        },
    .Translatef =
        [](GLfloat x, GLfloat y, GLfloat z) {
          TranslateMatrix(&Top(C()), x, y, z);
          RecordTranslation(&Top(C()));
        },
    .Scalef =
        [](GLfloat x, GLfloat y, GLfloat z) {
          ScaleMatrix(&Top(C()), x, y, z);
          // The scale factors go to the record as well.
          RecordScale(&Top(C()), x, y, z);
        },
    .Ortho =
        [](GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear, GLdouble zFar) {
          // The double arguments are narrowed to float before the matrix is built.
          MultiplyTop(OrthoMatrix(static_cast<float>(left), static_cast<float>(right), static_cast<float>(bottom),
                                  static_cast<float>(top), static_cast<float>(zNear), static_cast<float>(zFar)));
          RecordOrtho(&Top(C()));
        },
    .Perspective =
        [](GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar) {
          MultiplyTop(PerspectiveMatrix(fovy, aspect, zNear, zFar));  // GLU: a general matrix multiplied in
          RecordGeneral(&Top(C()));
        },
    .LookAt = LookAt,
    .GetFloatv = GetFloatv,
    .GetDoublev = GetDoublev,
    .GetIntegerv = GetIntegerv,
    .GetBooleanv = [](GLenum name, GLboolean* values) { glGetBooleanv(name, values); },
    .GetString = GetString,
    .ProcAddress = ProcAddress,
    .Lightf = Lightf,
    .Lightfv = Lightfv,
    .Materialfv = Materialfv,
    .Materiali =
        [](GLenum face, GLenum name, GLint value) {
          // The integer goes in as the first of four floats with the rest zero. Shininess reads
          // only that first one; colour names would copy all four.
          const GLfloat values[4] = {static_cast<GLfloat>(value), 0, 0, 0};
          Materialfv(face, name, values);
        },
    .ColorMaterial = ColorMaterial,
    .Fogf = Fogf,
    .Fogfv =
        [](GLenum name, const GLfloat* values) {
          // Only the fog colour is taken from the vector form.
          if (name == GL_FOG_COLOR) Copy(C().fog.color, values, 4);
        },
    .GenTextures = [](GLsizei count, GLuint* names) { glGenTextures(count, names); },
    .DeleteTextures =
        [](GLsizei count, const GLuint* names) {
          // The facts are cleared first, so a reused name starts out incomplete.
          ForgetTextures(count, names);
          glDeleteTextures(count, names);
        },
    .BindTexture = BindTexture,
    .TexParameteri = TexParameteri,
    .TexParameterf = [](GLenum target, GLenum name, GLfloat value) { glTexParameterf(target, name, value); },
    .TexImage2D = TexImage2D,
    .Build2DMipmapsRGB =
        [](GLsizei width, GLsizei height, const void* pixels) {
          UploadMipmapsRGB(width, height, pixels);
          // The texture is marked as having both an image and every mipmap level.
          NoteTextureMipmaps(C().units[C().activeUnit].bound);
        },
    .CopyTexImage2D =
        [](GLenum target, GLint level, GLenum internalFormat, GLint x, GLint y, GLsizei width, GLsizei height,
           GLint border) {
          glCopyTexImage2D(target, level, internalFormat, x, y, width, height, border);
          // As with TexImage2D, only level 0 marks the image present.
          NoteTextureImage(C().units[C().activeUnit].bound, level);
        },
    // Every texture environment the engine sets is GL_MODULATE, GL's own.
    .TexEnvf = [](GLenum, GLenum, GLfloat) {},
    .TexGeni =
        [](GLenum coord, GLenum name, GLint value) {
          // A sphere-map mode sets the flag for S or T, and any other mode clears it.
          if (name != GL_TEXTURE_GEN_MODE) return;
          TextureUnitState& unit = C().units[C().activeUnit];
          (coord == GL_S ? unit.sphereS : unit.sphereT) = value == GL_SPHERE_MAP;
        },
    .TexGenf = [](GLenum, GLenum, GLfloat) {},
    .PixelStorei = PixelStorei,
    .Begin = ImmediateBegin,
    .End = ImmediateEnd,
    .Vertex2f = [](GLfloat x, GLfloat y) { ImmediateVertex(C(), x, y, 0.0f); },
    .Vertex3f = [](GLfloat x, GLfloat y, GLfloat z) { ImmediateVertex(C(), x, y, z); },
    .Vertex3i =
        [](GLint x, GLint y, GLint z) {
          ImmediateVertex(C(), static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
        },
    .Vertex3fv = [](const GLfloat* v) { ImmediateVertex(C(), v[0], v[1], v[2]); },
    .TexCoord2f = [](GLfloat s, GLfloat t) { MultiTexCoord2f(GL_TEXTURE0, s, t); },
    .TexCoord2fv = [](const GLfloat* v) { MultiTexCoord2f(GL_TEXTURE0, v[0], v[1]); },
    .TexCoord3fv = [](const GLfloat* v) { MultiTexCoord2f(GL_TEXTURE0, v[0], v[1]); },
    .Color4f = SetColor,
    .Color4fv = [](const GLfloat* v) { SetColor(v[0], v[1], v[2], v[3]); },
    .Normal3fv = [](const GLfloat* v) { Copy(C().normal, v, 3); },
    .EnableClientState =
        [](GLenum name) {
          // Unknown array names are ignored.
          if (ClientArray* array = ArrayOf(C(), name)) array->enabled = true;
        },
    .DisableClientState =
        [](GLenum name) {
          if (ClientArray* array = ArrayOf(C(), name)) array->enabled = false;
        },
    .VertexPointer = [](GLint size, GLenum, GLsizei stride,
                        const void* pointer) { SetPointer(C().vertexArray, size, stride, pointer); },
    .ColorPointer = [](GLint size, GLenum, GLsizei stride,
                       const void* pointer) { SetPointer(C().colorArray, size, stride, pointer); },
    .NormalPointer = [](GLenum, GLsizei stride,
                        const void* pointer) { SetPointer(C().normalArray, 3, stride, pointer); },
    .TexCoordPointer =
        [](GLint size, GLenum, GLsizei stride, const void* pointer) {
          GLES2Context& c = C();
          // The pointer goes to the array of the client unit.
          SetPointer(c.texCoordArrays[c.clientUnit], size, stride, pointer);
        },
    .DrawArrays = [](GLenum primitive, GLint first, GLsizei count) { DrawClientArrays(C(), primitive, first, count); },
    .ReadBuffer = [](GLenum) {},
    .ReadPixels = ReadPixels,
    .DrawBlurLayers = [](const BlurLayer* layers, int count, float x0, float y0, float x1,
                         float y1) { DrawBlurLayers(C(), layers, count, x0, y0, x1, y1); },
    .DepthIsNearer = [](GLint x, GLint y, double depth) { return ProbeDepthNearer(C(), x, y, depth); },
};

}  // namespace

GLES2Context& CurrentContext() {
  GLES2Context& c = *current;
  // Functions load lazily on the first use of a slot that has a handle. If loading fails, ready
  // stays false, the load is tried again on the next call, and the context is returned anyway.
  if (!c.ready && c.handle && LoadGLES2Functions(&c.gl)) {
    c.gl.genBuffers(1, &c.vertexBuffer);
    // Support for border clamp is checked once per context, for TexParameteri's GL_CLAMP mapping.
    c.borderClamp = DisplayHasExtension("GL_OES_texture_border_clamp");
    c.ready = true;
  }
  return c;
}

Renderer GLES2Renderer() {
  // The listener keeps `current` in step with the display's context switches and deletions.
  DisplaySetContextListener(&kListener);
  return kGLES2Table;
}
