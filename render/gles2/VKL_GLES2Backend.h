#pragma once
// What the gles2 back end's files share: the current context's state, the
// drawing of vertices and the bookkeeping of textures.
#include "render/gles2/VKL_GLES2State.h"

// The state of the context that is current (made ready on first use).
GLES2Context& CurrentContext();

// One vertex as the shaders take it.
struct GLES2Vertex {
  float position[4];
  float normal[3];
  float color[4];
  float tex0[2];
  float tex1[2];
};

// Draws vertices with the program of the current state; GL_QUADS become
// triangles. Nothing is drawn while rasterizer discard is on.
void DrawVertices(GLES2Context& context, GLenum primitive, const GLES2Vertex* vertices, int count);

// Immediate mode: vertices collect between Begin and End and go out at End.
void ImmediateBegin(GLenum primitive);
void ImmediateVertex(GLES2Context& context, float x, float y, float z);
void ImmediateEnd();

// Draws the enabled client arrays, with the current values where an array
// is off.
void DrawClientArrays(GLES2Context& context, GLenum primitive, GLint first, GLsizei count);

// The part of a vertex the current values give (normal, colour, texture
// coordinates).
void FillCurrentAttributes(const GLES2Context& context, GLES2Vertex* vertex);

// Texture bookkeeping: fixed-function GL draws without a unit whose texture
// is incomplete, where a shader would sample black, so the back end follows
// what each texture holds. Textures are shared by every context.
void NoteTextureImage(GLuint name, GLint level);
void NoteTextureMipmaps(GLuint name);
void NoteTextureMinFilter(GLuint name, GLint filter);
void ForgetTextures(GLsizei count, const GLuint* names);
bool TextureComplete(GLuint name);

// Uploads an RGB picture to the bound texture with every smaller level,
// each made from the one before by averaging 2 x 2 texels; sides that are
// not powers of two are first rescaled to the nearest ones.
void UploadMipmapsRGB(GLsizei width, GLsizei height, const void* pixels);
