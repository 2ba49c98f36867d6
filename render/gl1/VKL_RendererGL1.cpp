// The gl1 back end: every call goes straight to fixed-function OpenGL. It is
// the reference the other back end is held to, and the one in place at start.
#include "render/gl1/VKL_RendererGL1.h"

#include "platform/VKL_Display.h"

// The gl1 dispatch table. Each entry is a captureless lambda, which converts to a plain function
// pointer, and the designated initialisers must follow the member order of Renderer. Being
// constexpr, the whole table is fixed at compile time. Most entries forward their arguments
// unchanged; Perspective and LookAt go through GLU, and ProcAddress is the display's own lookup
// function rather than a wrapper.
constexpr Renderer kGL1Table = {
    .Enable = [](GLenum cap) { glEnable(cap); },
    .Disable = [](GLenum cap) { glDisable(cap); },
    .IsEnabled = [](GLenum cap) { return glIsEnabled(cap); },
    .BlendFunc = [](GLenum source, GLenum destination) { glBlendFunc(source, destination); },
    .DepthMask = [](GLboolean on) { glDepthMask(on); },
    .DepthFunc = [](GLenum func) { glDepthFunc(func); },
    .CullFace = [](GLenum face) { glCullFace(face); },
    .ShadeModel = [](GLenum mode) { glShadeModel(mode); },
    .PolygonMode = [](GLenum face, GLenum mode) { glPolygonMode(face, mode); },
    .LineWidth = [](GLfloat width) { glLineWidth(width); },
    .Hint = [](GLenum target, GLenum mode) { glHint(target, mode); },
    .Scissor = [](GLint x, GLint y, GLsizei width, GLsizei height) { glScissor(x, y, width, height); },
    .Viewport = [](GLint x, GLint y, GLsizei width, GLsizei height) { glViewport(x, y, width, height); },
    .StencilFunc = [](GLenum func, GLint ref, GLuint mask) { glStencilFunc(func, ref, mask); },
    .StencilOp = [](GLenum fail, GLenum depthFail, GLenum pass) { glStencilOp(fail, depthFail, pass); },
    .ClearStencil = [](GLint value) { glClearStencil(value); },
    .ClearDepth = [](GLdouble value) { glClearDepth(value); },
    .ClearColor = [](GLfloat r, GLfloat g, GLfloat b, GLfloat a) { glClearColor(r, g, b, a); },
    .Clear = [](GLbitfield mask) { glClear(mask); },
    .PushAttrib = [](GLbitfield mask) { glPushAttrib(mask); },
    .PopAttrib = []() { glPopAttrib(); },
    .Finish = []() { glFinish(); },
    .MatrixMode = [](GLenum mode) { glMatrixMode(mode); },
    .LoadIdentity = []() { glLoadIdentity(); },
    .PushMatrix = []() { glPushMatrix(); },
    .PopMatrix = []() { glPopMatrix(); },
    .Rotatef = [](GLfloat angle, GLfloat x, GLfloat y, GLfloat z) { glRotatef(angle, x, y, z); },
    .Translatef = [](GLfloat x, GLfloat y, GLfloat z) { glTranslatef(x, y, z); },
    .Scalef = [](GLfloat x, GLfloat y, GLfloat z) { glScalef(x, y, z); },
    .Ortho = [](GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear,
                GLdouble zFar) { glOrtho(left, right, bottom, top, zNear, zFar); },
    .Perspective = [](GLdouble fovy, GLdouble aspect, GLdouble zNear,
                      GLdouble zFar) { gluPerspective(fovy, aspect, zNear, zFar); },
    .LookAt = [](GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centerX, GLdouble centerY, GLdouble centerZ,
                 GLdouble upX, GLdouble upY,
                 GLdouble upZ) { gluLookAt(eyeX, eyeY, eyeZ, centerX, centerY, centerZ, upX, upY, upZ); },
    .GetFloatv = [](GLenum name, GLfloat* values) { glGetFloatv(name, values); },
    .GetDoublev = [](GLenum name, GLdouble* values) { glGetDoublev(name, values); },
    .GetIntegerv = [](GLenum name, GLint* values) { glGetIntegerv(name, values); },
    .GetBooleanv = [](GLenum name, GLboolean* values) { glGetBooleanv(name, values); },
    .GetString = [](GLenum name) { return glGetString(name); },
    .ProcAddress = DisplayGetProcAddress,
    .Lightf = [](GLenum light, GLenum name, GLfloat value) { glLightf(light, name, value); },
    .Lightfv = [](GLenum light, GLenum name, const GLfloat* values) { glLightfv(light, name, values); },
    .Materialfv = [](GLenum face, GLenum name, const GLfloat* values) { glMaterialfv(face, name, values); },
    .Materiali = [](GLenum face, GLenum name, GLint value) { glMateriali(face, name, value); },
    .ColorMaterial = [](GLenum face, GLenum mode) { glColorMaterial(face, mode); },
    .Fogf = [](GLenum name, GLfloat value) { glFogf(name, value); },
    .Fogfv = [](GLenum name, const GLfloat* values) { glFogfv(name, values); },
    .GenTextures = [](GLsizei count, GLuint* names) { glGenTextures(count, names); },
    .DeleteTextures = [](GLsizei count, const GLuint* names) { glDeleteTextures(count, names); },
    .BindTexture = [](GLenum target, GLuint name) { glBindTexture(target, name); },
    .TexParameteri = [](GLenum target, GLenum name, GLint value) { glTexParameteri(target, name, value); },
    .TexParameterf = [](GLenum target, GLenum name, GLfloat value) { glTexParameterf(target, name, value); },
    .TexImage2D =
        [](GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint border, GLenum format,
           GLenum type, const void* pixels) {
          // GL reads the pixels during this call, under whatever unpack settings PixelStorei has
          // left in place.
          glTexImage2D(target, level, internalFormat, width, height, border, format, type, pixels);
        },
    .Build2DMipmapsRGB =
        [](GLsizei width, GLsizei height, const void* pixels) {
          // Always fills GL_TEXTURE_2D with three-component RGB from unsigned bytes. GLU scales
          // sides that are not powers of two and builds every smaller level, which the gles2
          // UploadMipmapsRGB reproduces.
          gluBuild2DMipmaps(GL_TEXTURE_2D, 3, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels);
        },
    .CopyTexImage2D =
        [](GLenum target, GLint level, GLenum internalFormat, GLint x, GLint y, GLsizei width, GLsizei height,
           GLint border) { glCopyTexImage2D(target, level, internalFormat, x, y, width, height, border); },
    .TexEnvf = [](GLenum target, GLenum name, GLfloat value) { glTexEnvf(target, name, value); },
    .TexGeni = [](GLenum coord, GLenum name, GLint value) { glTexGeni(coord, name, value); },
    .TexGenf = [](GLenum coord, GLenum name, GLfloat value) { glTexGenf(coord, name, value); },
    .PixelStorei = [](GLenum name, GLint value) { glPixelStorei(name, value); },
    .Begin = [](GLenum primitive) { glBegin(primitive); },
    .End = []() { glEnd(); },
    .Vertex2f = [](GLfloat x, GLfloat y) { glVertex2f(x, y); },
    .Vertex3f = [](GLfloat x, GLfloat y, GLfloat z) { glVertex3f(x, y, z); },
    .Vertex3i = [](GLint x, GLint y, GLint z) { glVertex3i(x, y, z); },
    .Vertex3fv = [](const GLfloat* v) { glVertex3fv(v); },
    .TexCoord2f = [](GLfloat s, GLfloat t) { glTexCoord2f(s, t); },
    .TexCoord2fv = [](const GLfloat* v) { glTexCoord2fv(v); },
    .TexCoord3fv = [](const GLfloat* v) { glTexCoord3fv(v); },
    .Color4f = [](GLfloat r, GLfloat g, GLfloat b, GLfloat a) { glColor4f(r, g, b, a); },
    .Color4fv = [](const GLfloat* v) { glColor4fv(v); },
    .Normal3fv = [](const GLfloat* v) { glNormal3fv(v); },
    .EnableClientState = [](GLenum array) { glEnableClientState(array); },
    .DisableClientState = [](GLenum array) { glDisableClientState(array); },
    .VertexPointer = [](GLint size, GLenum type, GLsizei stride,
                        const void* pointer) { glVertexPointer(size, type, stride, pointer); },
    .ColorPointer = [](GLint size, GLenum type, GLsizei stride,
                       const void* pointer) { glColorPointer(size, type, stride, pointer); },
    .NormalPointer = [](GLenum type, GLsizei stride, const void* pointer) { glNormalPointer(type, stride, pointer); },
    .TexCoordPointer = [](GLint size, GLenum type, GLsizei stride,
                          const void* pointer) { glTexCoordPointer(size, type, stride, pointer); },
    .DrawArrays = [](GLenum primitive, GLint first, GLsizei count) { glDrawArrays(primitive, first, count); },
    .ReadBuffer = [](GLenum buffer) { glReadBuffer(buffer); },
    .ReadPixels = [](GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,
                     void* pixels) { glReadPixels(x, y, width, height, format, type, pixels); },
    .DrawBlurLayers =
        [](const BlurLayer* layers, int count, float x0, float y0, float x1, float y1) {
          // The corners go round the rectangle, so each layer's four vertices make one quad, and a
          // layer's texCoords[c] belongs to corner c.
          const float corners[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
          // All layers share one Begin/End pair. GL draws and blends the quads in order, so each
          // layer lands on the result of the ones before it. A count of zero gives an empty pair.
          glBegin(GL_QUADS);
          for (int k = 0; k < count; ++k) {
            // The colour is set once per layer, before its corners. After End, the last layer's
            // colour and its texCoords[3] stay current, and the gles2 DrawBlurLayers copies
            // exactly these into its context.
            glColor4fv(layers[k].color);
            for (int c = 0; c < 4; ++c) {
              glTexCoord2fv(layers[k].texCoords[c]);
              // glVertex2fv leaves z at 0 and w at 1.
              glVertex2fv(corners[c]);
            }
          }
          glEnd();
        },
    .DepthIsNearer =
        [](GLint x, GLint y, double depth) {
          // Reads one depth value at window pixel (x, y) and reports whether it is strictly below
          // depth, which means nearer under the usual smaller-is-nearer test. For example, stored
          // 0.4 and depth 0.5 give true; equal values give false, as do stored 0.6 and depth 0.5.
          float stored = 0.0f;
          glReadPixels(x, y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &stored);
          // stored is widened to double for the comparison.
          return stored < depth;
        },
};

// A read-only copy of the table. gfx, unlike it, is writable and may be given another back end's
// entries.
const Renderer kGL1Renderer = kGL1Table;
// constinit makes gfx constant-initialised, so it holds the gl1 entries before any dynamic
// initialiser runs, and calls made from other static initialisers find valid pointers.
constinit Renderer gfx = kGL1Table;
