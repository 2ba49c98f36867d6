/*
 * Turns a ProgramKey into GLSL ES 1.00 source, compiles and links it, and looks up its uniform
 * locations. VertexSource and FragmentSource each start from a fixed head and append only the
 * lines the key's fields call for, so the two heads must declare the same varyings. BuildProgram
 * binds the five vertex attributes to slots 0 to 4 in name order through LinkNamedProgram, which
 * BuildFlatProgram also uses with a single attribute. When a step fails, the driver's log goes to
 * a notice and the program name is 0.
 */
#include "render/gles2/VKL_GLES2Shaders.h"

#include <cstdio>
#include <string>

#include "platform/VKL_Notify.h"

namespace {

// Caption of every notice NotifyLog raises.
const char kCaption[] = "VKL Renderer";

// Every uniform is declared whatever the key. Code the key leaves out never reads some of them,
// and lookups for those can then give -1.
const char kVertexHead[] = R"(#version 100
precision highp float;
attribute vec4 aPosition;
attribute vec3 aNormal;
attribute vec4 aColor;
attribute vec2 aTex0;
attribute vec2 aTex1;
uniform mat4 uMVP;
uniform mat4 uModelView;
uniform mat3 uNormalMatrix;
uniform float uNormalScale;
uniform vec4 uAmbient;
uniform vec4 uDiffuse;
uniform vec4 uSpecular;
uniform vec4 uEmission;
uniform float uShininess;
uniform vec4 uModelAmbient;
uniform vec4 uLightAmbient[8];
uniform vec4 uLightDiffuse[8];
uniform vec4 uLightSpecular[8];
uniform vec4 uLightPosition[8];
uniform vec3 uSpotDirection[8];
uniform vec2 uSpot[8];
uniform vec3 uAttenuation[8];
varying vec4 vColor;
varying vec2 vTex0;
varying vec2 vTex1;
varying float vFog;
vec2 SphereMap(vec3 eye, vec3 n) {
  vec3 r = reflect(normalize(eye), n);
  float m = 2.0 * sqrt(r.x * r.x + r.y * r.y + (r.z + 1.0) * (r.z + 1.0));
  return r.xy / m + 0.5;
}
)";

// One light's share, as the fixed-function pipeline lights a vertex: the
// direction to the light, distance attenuation and the spot cone for
// positional lights, and the half-vector specular term of a distant viewer.
const char kLightFunction[] = R"(vec3 Light(vec4 position, vec4 lightAmbient, vec4 lightDiffuse, vec4 lightSpecular,
           vec3 spotDirection, vec2 spot, vec3 attenuation, vec3 eye, vec3 n, vec4 ambient, vec4 diffuse,
           vec4 specular) {
  vec3 toLight = position.xyz;
  float factor = 1.0;
  if (position.w != 0.0) {
    vec3 d = position.xyz - eye;
    float distance = length(d);
    toLight = d / distance;
    factor = 1.0 / (attenuation.x + attenuation.y * distance + attenuation.z * distance * distance);
    if (spot.y > -2.0) {
      float cosine = dot(-toLight, spotDirection);
      float cone = spot.x == 0.0 ? 1.0 : pow(max(cosine, 0.0), spot.x);
      factor *= cosine >= spot.y ? cone : 0.0;
    }
  }
  float nDotL = max(dot(n, toLight), 0.0);
  float nDotH = max(dot(n, normalize(toLight + vec3(0.0, 0.0, 1.0))), 0.0);
  float shine = uShininess == 0.0 ? 1.0 : (nDotH > 0.0 ? pow(nDotH, uShininess) : 0.0);
  float highlight = nDotL > 0.0 ? shine : 0.0;
  return factor * (lightAmbient.rgb * ambient.rgb + nDotL * lightDiffuse.rgb * diffuse.rgb +
                   highlight * lightSpecular.rgb * specular.rgb);
}
)";

// Texture reads at full precision: a sampler's default (lowp) lets the
// compiler work in half floats, and colours then round unlike fixed function.
const char kFragmentHead[] = R"(#version 100
precision highp float;
precision highp sampler2D;
uniform sampler2D uTexture0;
uniform sampler2D uTexture1;
uniform vec4 uFogColor;
uniform vec4 uFog;
varying vec4 vColor;
varying vec2 vTex0;
varying vec2 vTex1;
varying float vFog;
)";

// Chooses the vertex colour or the material uniform for one material term. With mode
// GL_AMBIENT_AND_DIFFUSE, the ambient and diffuse lines read aColor and the specular line reads
// uSpecular. The `both != GL_NONE` test keeps a mode of GL_NONE from matching the GL_NONE passed
// for specular and emission.
std::string MaterialLine(const char* name, const char* uniform, GLenum mode, GLenum tracked, GLenum both) {
  const bool fromVertex = mode == tracked || (both != GL_NONE && mode == both);
  return std::string("  vec4 ") + name + " = " + (fromVertex ? "aColor" : uniform) + ";\n";
}

// kOff writes zero coordinates; FragmentSource then samples no texture for that unit. kEyePlanes
// takes the eye-space x and y directly.
std::string TexCoordLine(int unit, TexCoordSource source) {
  const std::string out = "  vTex" + std::to_string(unit) + " = ";
  switch (source) {
    case TexCoordSource::kGiven:
      return out + "aTex" + std::to_string(unit) + ";\n";
    case TexCoordSource::kSphereMap:
      return out + "SphereMap(eye.xyz, n);\n";
    case TexCoordSource::kEyePlanes:
      return out + "eye.xy;\n";
    case TexCoordSource::kOff:
      break;
  }
  return out + "vec2(0.0);\n";
}

// Light i's uniforms by a constant index, which every GLSL ES compiler takes.
std::string LightCall(int i) {
  // Appended, not joined with +: GCC 12 warns wrongly (-Wrestrict) of the join.
  std::string k = "[";
  // The index goes in as a literal, so that `[3]` rather than a loop variable indexes each uniform
  // array.
  k += std::to_string(i);
  k += "]";
  return "  color += Light(uLightPosition" + k + ", uLightAmbient" + k + ", uLightDiffuse" + k + ", uLightSpecular" +
         k + ", uSpotDirection" + k + ", uSpot" + k + ", uAttenuation" + k +
         ", eye.xyz, n, ambient, diffuse, specular);\n";
}

// Builds main() in a fixed order: eye position, clip position, the normal and its handling, the
// colour, the fog distance, then both texture coordinates. `eye` and `n` must come first, because
// Light, SphereMap and the fog line read them.
std::string VertexSource(const ProgramKey& key) {
  std::string s = kVertexHead;
  if (key.lighting) s += kLightFunction;
  s += "void main() {\n  vec4 eye = uModelView * aPosition;\n  gl_Position = uMVP * aPosition;\n";
  s += "  gl_PointSize = 1.0;\n  vec3 n = uNormalMatrix * aNormal;\n";
  // kNormalize and kRescale exclude each other, so at most one of these lines is added.
  if (key.normals == NormalHandling::kNormalize) s += "  n = normalize(n);\n";
  if (key.normals == NormalHandling::kRescale) s += "  n = n * uNormalScale;\n";
  if (key.lighting) {
    const GLenum mode = key.colorMaterial;
    s += MaterialLine("ambient", "uAmbient", mode, GL_AMBIENT, GL_AMBIENT_AND_DIFFUSE);
    s += MaterialLine("diffuse", "uDiffuse", mode, GL_DIFFUSE, GL_AMBIENT_AND_DIFFUSE);
    s += MaterialLine("specular", "uSpecular", mode, GL_SPECULAR, GL_NONE);
    s += MaterialLine("emission", "uEmission", mode, GL_EMISSION, GL_NONE);
    // The lit colour starts from emission plus the ambient material times the scene ambient; then
    // each enabled light adds its share.
    s += "  vec3 color = emission.rgb + ambient.rgb * uModelAmbient.rgb;\n";
    // Bit i of lightMask adds a call for light i. A mask of 0x05 calls Light for lights 0 and 2
    // only.
    for (int i = 0; i < 8; ++i)
      if (key.lightMask & (1u << i)) s += LightCall(i);
    // Alpha comes from the diffuse material, as in fixed-function lighting, and not from the
    // summed light.
    s += "  vColor = clamp(vec4(color, diffuse.a), 0.0, 1.0);\n";
  } else {
    s += "  vColor = clamp(aColor, 0.0, 1.0);\n";
  }
  // Fog distance is the eye-space depth, taken as positive.
  s += "  vFog = abs(eye.z);\n";
  s += TexCoordLine(0, key.units[0]);
  s += TexCoordLine(1, key.units[1]);
  return s + "}\n";
}

// Each texture unit modulates what the one before it gave; fog then blends
// in its colour by the factor of its mode, computed as fixed-function GL
// computes it so both round alike (uFog: the linear scale and offset, and
// the density over ln 2 and over the square root of ln 2).
std::string FragmentSource(const ProgramKey& key) {
  std::string s = kFragmentHead;
  s += "void main() {\n  vec4 c = vColor;\n";
  if (key.units[0] != TexCoordSource::kOff) s += "  c *= texture2D(uTexture0, vTex0);\n";
  if (key.units[1] != TexCoordSource::kOff) s += "  c *= texture2D(uTexture1, vTex1);\n";
  // Linear example: with uFog.x = -0.1, uFog.y = 1.0 and vFog = 4, f = 0.6, so the result is 60%
  // surface colour and 40% fog colour.
  if (key.fog == GL_LINEAR) s += "  float f = vFog * uFog.x + uFog.y;\n";
  if (key.fog == GL_EXP) s += "  float f = exp2(-(vFog * uFog.z));\n";
  if (key.fog == GL_EXP2) s += "  float t = vFog * uFog.w;\n  float f = exp2(-(t * t));\n";
  // The clamp holds f within 0 to 1 for every mode before the blend, so fog never overshoots its
  // colour.
  if (key.fog != GL_NONE) s += "  f = clamp(f, 0.0, 1.0);\n  c.rgb = uFogColor.rgb * (1.0 - f) + c.rgb * f;\n";
  return s + "  gl_FragColor = c;\n}\n";
}

// snprintf truncates the text to fit 1200 bytes, caption excluded.
void NotifyLog(const char* what, const char* log) {
  char text[1200];
  std::snprintf(text, sizeof text, "%s: %s", what, log);
  Notify(kCaption, text, NotifyKind::Information);
}

// Returns 0 if compilation fails, after sending the log to a notice and deleting the shader;
// otherwise returns the shader name.
GLuint CompileShader(const GLES2Functions& gl, GLenum type, const std::string& source) {
  GLuint shader = gl.createShader(type);
  const char* text = source.c_str();
  gl.shaderSource(shader, 1, &text, nullptr);
  gl.compileShader(shader);
  GLint ok = GL_FALSE;
  gl.getShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) return shader;
  char log[1024] = "";
  gl.getShaderInfoLog(shader, sizeof log, nullptr, log);
  NotifyLog("A shader did not compile", log);
  gl.deleteShader(shader);
  return 0;
}

}  // namespace

// Slot i goes to attributes[i]; the binding must come before linkProgram to take effect.
GLuint LinkNamedProgram(const GLES2Functions& gl, const std::string& vertex, const std::string& fragment,
                        const char* const* attributes, int attributeCount) {
  GLuint vs = CompileShader(gl, GL_VERTEX_SHADER, vertex);
  GLuint fs = CompileShader(gl, GL_FRAGMENT_SHADER, fragment);
  // If either stage failed, the other is deleted too and no program object is made.
  if (!vs || !fs) {
    if (vs) gl.deleteShader(vs);
    if (fs) gl.deleteShader(fs);
    return 0;
  }
  GLuint program = gl.createProgram();
  gl.attachShader(program, vs);
  gl.attachShader(program, fs);
  for (int i = 0; i < attributeCount; ++i) gl.bindAttribLocation(program, static_cast<GLuint>(i), attributes[i]);
  gl.linkProgram(program);
  // Deleting the attached shaders only flags them; GL frees them along with the program.
  gl.deleteShader(vs);
  gl.deleteShader(fs);
  GLint ok = GL_FALSE;
  gl.getProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok == GL_TRUE) return program;
  char log[1024] = "";
  gl.getProgramInfoLog(program, sizeof log, nullptr, log);
  NotifyLog("A shader program did not link", log);
  gl.deleteProgram(program);
  return 0;
}

namespace {

// The lookups must follow the field order of ProgramUniforms, because the braces fill its fields
// by position. Light arrays are looked up by their bare names, which locate element 0.
ProgramUniforms Locate(const GLES2Functions& gl, GLuint program) {
  auto at = [&](const char* name) { return gl.getUniformLocation(program, name); };
  return ProgramUniforms{at("uMVP"),
                         at("uModelView"),
                         at("uNormalMatrix"),
                         at("uNormalScale"),
                         at("uAmbient"),
                         at("uDiffuse"),
                         at("uSpecular"),
                         at("uEmission"),
                         at("uShininess"),
                         at("uModelAmbient"),
                         at("uLightAmbient"),
                         at("uLightDiffuse"),
                         at("uLightSpecular"),
                         at("uLightPosition"),
                         at("uSpotDirection"),
                         at("uSpot"),
                         at("uAttenuation"),
                         at("uFogColor"),
                         at("uFog")};
}

}  // namespace

// Attribute order here matches the GLES2Attribute slots (position 0 up to tex1 4). On failure the
// returned program has name 0 and zeroed uniforms.
GLES2Program BuildProgram(const GLES2Functions& gl, const ProgramKey& key) {
  GLES2Program program;
  program.key = key;
  const char* attributes[] = {"aPosition", "aNormal", "aColor", "aTex0", "aTex1"};
  program.name = LinkNamedProgram(gl, VertexSource(key), FragmentSource(key), attributes, 5);
  if (!program.name) return program;
  program.uniforms = Locate(gl, program.name);
  // Sampler units are set once here, since uniform values stay with the program. This leaves the
  // new program in use.
  gl.useProgram(program.name);
  gl.uniform1i(gl.getUniformLocation(program.name, "uTexture0"), 0);
  gl.uniform1i(gl.getUniformLocation(program.name, "uTexture1"), 1);
  return program;
}

// Its position goes straight to gl_Position, with no matrix applied.
GLuint BuildFlatProgram(const GLES2Functions& gl, GLint* colorLocation) {
  const char vertex[] =
      "#version 100\nattribute vec4 aPosition;\n"
      "void main() {\n  gl_Position = aPosition;\n  gl_PointSize = 1.0;\n}\n";
  const char fragment[] =
      "#version 100\nprecision highp float;\nuniform vec4 uColor;\n"
      "void main() {\n  gl_FragColor = uColor;\n}\n";
  const char* attributes[] = {"aPosition"};
  GLuint program = LinkNamedProgram(gl, vertex, fragment, attributes, 1);
  *colorLocation = program ? gl.getUniformLocation(program, "uColor") : -1;
  return program;
}
