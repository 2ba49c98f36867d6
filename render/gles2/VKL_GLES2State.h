#pragma once
// The fixed-function state the gles2 back end keeps on the CPU for one GL
// context, with OpenGL's initial values.
#include <cstdint>

#include "platform/VKL_GL.h"
#include "render/gles2/VKL_GLES2Functions.h"
#include "render/gles2/VKL_GLES2MatrixRecord.h"
#include "render/gles2/VKL_GLES2Shaders.h"

constexpr int kGLES2Lights = 8;
constexpr int kGLES2Units = 2;
constexpr int kModelViewDepth = 32;
constexpr int kProjectionDepth = 4;
constexpr int kAttribDepth = 16;
constexpr int kProgramCapacity = 64;

struct LightState {
  bool enabled = false;
  float ambient[4] = {0, 0, 0, 1};
  float diffuse[4] = {0, 0, 0, 1};
  float specular[4] = {0, 0, 0, 1};
  float position[4] = {0, 0, 1, 0};     // eye space
  float spotDirection[3] = {0, 0, -1};  // eye space
  float spotExponent = 0.0f;
  float spotCutoff = 180.0f;
  float attenuation[3] = {1, 0, 0};
};

struct MaterialState {
  float ambient[4] = {0.2f, 0.2f, 0.2f, 1.0f};
  float diffuse[4] = {0.8f, 0.8f, 0.8f, 1.0f};
  float specular[4] = {0, 0, 0, 1};
  float emission[4] = {0, 0, 0, 1};
  float shininess = 0.0f;
};

// What glPushAttrib(GL_LIGHTING_BIT) saves.
struct LightingState {
  bool lighting = false;
  bool colorMaterial = false;
  GLenum colorMaterialMode = GL_AMBIENT_AND_DIFFUSE;
  // Light 0 starts white, the others black.
  LightState lights[kGLES2Lights] = {{false, {0, 0, 0, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}}};
  MaterialState material;  // front; the engine lights front faces only
  float modelAmbient[4] = {0.2f, 0.2f, 0.2f, 1.0f};
};

struct FogState {
  bool enabled = false;
  GLenum mode = GL_EXP;
  float density = 1.0f;
  float start = 0.0f;
  float end = 1.0f;
  float color[4] = {0, 0, 0, 0};
};

struct TextureUnitState {
  bool texture2D = false;
  bool sphereS = false;  // GL_TEXTURE_GEN_S on with the sphere-map mode
  bool sphereT = false;
  bool genS = false;
  bool genT = false;
  GLint genModeS = GL_EYE_LINEAR;
  GLint genModeT = GL_EYE_LINEAR;
  GLuint bound = 0;
  float coord[2] = {0, 0};  // current texture coordinates
};

struct ClientArray {
  bool enabled = false;
  GLint size = 4;
  GLsizei stride = 0;
  const float* pointer = nullptr;
};

struct MatrixStack {
  RecordedMatrix entries[kModelViewDepth];
  int depth = 1;  // entries[depth - 1] is the top
};

struct GLES2Context {
  void* handle = nullptr;
  bool ready = false;  // functions loaded, buffer made
  GLES2Functions gl;
  GLuint vertexBuffer = 0;
  GLES2Program programs[kProgramCapacity];
  int programCount = 0;
  GLuint flatProgram = 0;
  GLint flatColor = -1;
  struct {
    GLuint program = 0;
    GLuint below = 0;  // texture: what lay below the view
    GLint mvp = -1, belowView = -1, color = -1, count = -1;
  } blur;  // the one-pass motion-blur layers

  MatrixStack modelView;
  MatrixStack projection;
  GLenum matrixMode = GL_MODELVIEW;

  LightingState lighting;
  LightingState attribStack[kAttribDepth];
  GLbitfield attribMasks[kAttribDepth] = {};
  int attribDepth = 0;
  FogState fog;
  bool borderClamp = false;  // GL_OES_texture_border_clamp
  bool normalize = false;
  bool rescaleNormal = false;
  bool rasterizerDiscard = false;
  bool alphaTest = false;

  TextureUnitState units[kGLES2Units];
  int activeUnit = 0;
  int clientUnit = 0;

  GLint packAlignment = 4;
  GLenum blendSource = GL_ONE;
  GLenum blendDestination = GL_ZERO;
  GLenum perspectiveHint = GL_DONT_CARE;
  float color[4] = {1, 1, 1, 1};
  float normal[3] = {0, 0, 1};

  ClientArray vertexArray;
  ClientArray normalArray;
  ClientArray colorArray;
  ClientArray texCoordArrays[kGLES2Units];
};
