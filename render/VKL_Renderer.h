#pragma once
// The one way the engine draws: a table of calls that a back end fills at
// start. `gl1` passes them to fixed-function OpenGL (the reference); `gles2`
// keeps the fixed-function state on the CPU and draws with shaders and
// vertex buffers. The calls keep OpenGL's names (without the prefix), enums
// and meaning, so the engine reads as GL code whichever back end runs.
#include "platform/VKL_GL.h"

enum class RendererKind { kGL1, kGLES2 };

// One layer of the motion-blur composite: its colour and its texture
// coordinates at the view's corners, counter-clockwise from bottom left.
struct BlurLayer {
  float color[4];
  float texCoords[4][2];
};

struct Renderer {
  // Capabilities and fixed state.
  void (*Enable)(GLenum cap);
  void (*Disable)(GLenum cap);
  GLboolean (*IsEnabled)(GLenum cap);
  void (*BlendFunc)(GLenum source, GLenum destination);
  void (*DepthMask)(GLboolean on);
  void (*DepthFunc)(GLenum func);
  void (*CullFace)(GLenum face);
  void (*ShadeModel)(GLenum mode);
  void (*PolygonMode)(GLenum face, GLenum mode);
  void (*LineWidth)(GLfloat width);
  void (*Hint)(GLenum target, GLenum mode);
  void (*Scissor)(GLint x, GLint y, GLsizei width, GLsizei height);
  void (*Viewport)(GLint x, GLint y, GLsizei width, GLsizei height);
  void (*StencilFunc)(GLenum func, GLint ref, GLuint mask);
  void (*StencilOp)(GLenum fail, GLenum depthFail, GLenum pass);
  void (*ClearStencil)(GLint value);
  void (*ClearDepth)(GLdouble value);
  void (*ClearColor)(GLfloat r, GLfloat g, GLfloat b, GLfloat a);
  void (*Clear)(GLbitfield mask);
  void (*PushAttrib)(GLbitfield mask);
  void (*PopAttrib)();
  void (*Finish)();

  // Matrices.
  void (*MatrixMode)(GLenum mode);
  void (*LoadIdentity)();
  void (*PushMatrix)();
  void (*PopMatrix)();
  void (*Rotatef)(GLfloat angle, GLfloat x, GLfloat y, GLfloat z);
  void (*Translatef)(GLfloat x, GLfloat y, GLfloat z);
  void (*Scalef)(GLfloat x, GLfloat y, GLfloat z);
  void (*Ortho)(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear, GLdouble zFar);
  void (*Perspective)(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar);
  void (*LookAt)(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centerX, GLdouble centerY, GLdouble centerZ,
                 GLdouble upX, GLdouble upY, GLdouble upZ);

  // Queries.
  void (*GetFloatv)(GLenum name, GLfloat* values);
  void (*GetDoublev)(GLenum name, GLdouble* values);
  void (*GetIntegerv)(GLenum name, GLint* values);
  void (*GetBooleanv)(GLenum name, GLboolean* values);
  const GLubyte* (*GetString)(GLenum name);
  // An extension entry point the back end offers (null when it has none).
  void* (*ProcAddress)(const char* name);

  // Lighting, material and fog.
  void (*Lightf)(GLenum light, GLenum name, GLfloat value);
  void (*Lightfv)(GLenum light, GLenum name, const GLfloat* values);
  void (*Materialfv)(GLenum face, GLenum name, const GLfloat* values);
  void (*Materiali)(GLenum face, GLenum name, GLint value);
  void (*ColorMaterial)(GLenum face, GLenum mode);
  void (*Fogf)(GLenum name, GLfloat value);
  void (*Fogfv)(GLenum name, const GLfloat* values);

  // Textures.
  void (*GenTextures)(GLsizei count, GLuint* names);
  void (*DeleteTextures)(GLsizei count, const GLuint* names);
  void (*BindTexture)(GLenum target, GLuint name);
  void (*TexParameteri)(GLenum target, GLenum name, GLint value);
  void (*TexParameterf)(GLenum target, GLenum name, GLfloat value);
  void (*TexImage2D)(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint border,
                     GLenum format, GLenum type, const void* pixels);
  // Uploads an RGB picture with its whole chain of smaller levels.
  void (*Build2DMipmapsRGB)(GLsizei width, GLsizei height, const void* pixels);
  void (*CopyTexImage2D)(GLenum target, GLint level, GLenum internalFormat, GLint x, GLint y, GLsizei width,
                         GLsizei height, GLint border);
  void (*TexEnvf)(GLenum target, GLenum name, GLfloat value);
  void (*TexGeni)(GLenum coord, GLenum name, GLint value);
  void (*TexGenf)(GLenum coord, GLenum name, GLfloat value);
  void (*PixelStorei)(GLenum name, GLint value);

  // Immediate mode.
  void (*Begin)(GLenum primitive);
  void (*End)();
  void (*Vertex2f)(GLfloat x, GLfloat y);
  void (*Vertex3f)(GLfloat x, GLfloat y, GLfloat z);
  void (*Vertex3i)(GLint x, GLint y, GLint z);
  void (*Vertex3fv)(const GLfloat* v);
  void (*TexCoord2f)(GLfloat s, GLfloat t);
  void (*TexCoord2fv)(const GLfloat* v);
  void (*TexCoord3fv)(const GLfloat* v);
  void (*Color4f)(GLfloat r, GLfloat g, GLfloat b, GLfloat a);
  void (*Color4fv)(const GLfloat* v);
  void (*Normal3fv)(const GLfloat* v);

  // Vertex arrays in the caller's memory.
  void (*EnableClientState)(GLenum array);
  void (*DisableClientState)(GLenum array);
  void (*VertexPointer)(GLint size, GLenum type, GLsizei stride, const void* pointer);
  void (*ColorPointer)(GLint size, GLenum type, GLsizei stride, const void* pointer);
  void (*NormalPointer)(GLenum type, GLsizei stride, const void* pointer);
  void (*TexCoordPointer)(GLint size, GLenum type, GLsizei stride, const void* pointer);
  void (*DrawArrays)(GLenum primitive, GLint first, GLsizei count);

  // Reading pixels.
  void (*ReadBuffer)(GLenum buffer);
  void (*ReadPixels)(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void* pixels);
  // The motion-blur composite: each layer a quad (x0, y0) (x1, y0) (x1, y1)
  // (x0, y1) of the bound texture, blended over the ones before it with the
  // current blend function, in order.
  void (*DrawBlurLayers)(const BlurLayer* layers, int count, float x0, float y0, float x1, float y1);
  // Whether the depth buffer at window pixel (x, y) holds a depth nearer
  // than `depth` (window depth, 0 to 1).
  bool (*DepthIsNearer)(GLint x, GLint y, double depth);
};

// The calls of the back end in use.
extern Renderer gfx;

// Fills `gfx` with a back end's calls; the gl1 back end is in place until
// this is called.
void SelectRenderer(RendererKind kind);
RendererKind SelectedRenderer();

// "gl1" or "gles2"; false for any other name.
bool RendererKindFromName(const char* name, RendererKind* kind);
const char* RendererName(RendererKind kind);
