#pragma once
// The shader programs that stand in for fixed-function drawing: one program
// per combination of the state that changes the code (lights on, colour
// material, fog mode, texture units and their coordinate generation),
// generated as GLSL ES 1.00 and kept once made.
#include <cstdint>
#include <string>

#include "render/gles2/VKL_GLES2Functions.h"

// Vertex attribute slots, bound by name before linking.
enum GLES2Attribute : GLuint { kAttribPosition = 0, kAttribNormal, kAttribColor, kAttribTex0, kAttribTex1 };

enum class NormalHandling : uint8_t { kAsIs, kRescale, kNormalize };
enum class TexCoordSource : uint8_t { kOff, kGiven, kSphereMap, kEyePlanes };

struct ProgramKey {
  bool lighting = false;
  uint8_t lightMask = 0;           // lights switched on, when lighting
  GLenum colorMaterial = GL_NONE;  // the material colour the vertex colour drives
  GLenum fog = GL_NONE;            // GL_LINEAR, GL_EXP, GL_EXP2 or none
  NormalHandling normals = NormalHandling::kAsIs;
  TexCoordSource units[2] = {TexCoordSource::kOff, TexCoordSource::kOff};

  bool operator==(const ProgramKey&) const = default;
};

struct ProgramUniforms {
  GLint mvp, modelView, normalMatrix, normalScale;
  GLint ambient, diffuse, specular, emission, shininess, modelAmbient;
  GLint lightAmbient, lightDiffuse, lightSpecular, lightPosition, spotDirection, spot, attenuation;
  GLint fogColor, fog;
};

struct GLES2Program {
  ProgramKey key;
  GLuint name = 0;
  ProgramUniforms uniforms{};
};

// Compiles and links a program whose attributes take slots 0, 1, ... in the
// order named; 0 when the driver refuses it (its log goes to the notice).
GLuint LinkNamedProgram(const GLES2Functions& gl, const std::string& vertex, const std::string& fragment,
                        const char* const* attributes, int attributeCount);

// Compiles and links the program for `key`; name 0 when the driver refuses
// it (the log goes to the notice).
GLES2Program BuildProgram(const GLES2Functions& gl, const ProgramKey& key);

// A program that draws its positions (already in clip space) in one colour;
// for the renderer's own use (the depth probe). Its colour's location goes
// to *colorLocation.
GLuint BuildFlatProgram(const GLES2Functions& gl, GLint* colorLocation);
