/*
 * Turns fixed-function style draws into OpenGL ES 2.0 draws. Vertices come from two places:
 * immediate mode, where ImmediateBegin, ImmediateVertex and ImmediateEnd gather them in a
 * file-level vector, and client arrays, which DrawClientArrays reads element by element. Each
 * vertex is stored as a GLES2Vertex that carries the current normal, colour and two texture
 * coordinates. DrawVertices splits quads into triangles and picks a shader program by a key built
 * from the lighting, fog, texture-coordinate and normal state; programs are cached in the context.
 * It then loads uniforms from the matrix stacks and lighting and fog state, streams the vertices
 * into the context's vertex buffer and draws them.
 */
#include <cmath>
#include <cstddef>
#include <vector>

#include "render/gles2/VKL_GLES2Backend.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Holds the vertices since the last ImmediateBegin, which clears it. ImmediateEnd does not clear
// it. It lives at file level, so every context shares it.
std::vector<GLES2Vertex> immediate;
GLenum immediatePrimitive = GL_TRIANGLES;
// Scratch space that QuadsAsTriangles reuses. The pointer it returns stays valid only until its
// next call.
std::vector<GLES2Vertex> quadTriangles;

void Copy(float* to, const float* from, int n) {
  for (int k = 0; k < n; ++k) to[k] = from[k];
}

// Normals are needed for lighting and for sphere-map texture coordinates on either of the two
// units.
bool ReadsNormals(const ProgramKey& key) {
  return key.lighting || key.units[0] == TexCoordSource::kSphereMap || key.units[1] == TexCoordSource::kSphereMap;
}

// A unit whose texturing is off, or whose bound texture is incomplete, gets kOff. Generation must
// be on for both S and T, otherwise the given coordinates are used. A sphere map needs both S and
// T in sphere mode, so S sphere with T eye-plane gives kEyePlanes.
TexCoordSource SourceOf(const TextureUnitState& unit) {
  if (!unit.texture2D || !TextureComplete(unit.bound)) return TexCoordSource::kOff;
  if (!unit.genS || !unit.genT) return TexCoordSource::kGiven;
  return unit.sphereS && unit.sphereT ? TexCoordSource::kSphereMap : TexCoordSource::kEyePlanes;
}

// Fields stay at their defaults when the matching feature is off. For example, enabled lights with
// lighting off do not lead to a separate program. Normalize takes precedence over rescale.
ProgramKey KeyOf(const GLES2Context& c) {
  ProgramKey key;
  const LightingState& l = c.lighting;
  key.lighting = l.lighting;
  if (l.lighting) {
    for (int i = 0; i < kGLES2Lights; ++i)
      if (l.lights[i].enabled) key.lightMask = static_cast<uint8_t>(key.lightMask | (1u << i));
    if (l.colorMaterial) key.colorMaterial = l.colorMaterialMode;
  }
  if (c.fog.enabled) key.fog = c.fog.mode;
  for (int u = 0; u < kGLES2Units; ++u) key.units[u] = SourceOf(c.units[u]);
  if (ReadsNormals(key))
    key.normals =
        c.normalize ? NormalHandling::kNormalize : (c.rescaleNormal ? NormalHandling::kRescale : NormalHandling::kAsIs);
  return key;
}

// This is a linear search by key. A failed build returns nullptr, and DrawVertices then skips the
// draw.
const GLES2Program* ProgramFor(GLES2Context& c, const ProgramKey& key) {
  for (int i = 0; i < c.programCount; ++i)
    if (c.programs[i].key == key) return &c.programs[i];
  GLES2Program program = BuildProgram(c.gl, key);
  if (!program.name) return nullptr;
  // A full cache starts again; programs are cheap to make compared with a
  // frame, and the show uses far fewer combinations than it holds.
  if (c.programCount == kProgramCapacity) c.programCount = 0;
  c.programs[c.programCount] = program;
  return &c.programs[c.programCount++];
}

void SetLightUniforms(const GLES2Context& c, const ProgramUniforms& u) {
  const LightingState& l = c.lighting;
  const MaterialState& m = l.material;
  c.gl.uniform4fv(u.ambient, 1, m.ambient);
  c.gl.uniform4fv(u.diffuse, 1, m.diffuse);
  c.gl.uniform4fv(u.specular, 1, m.specular);
  c.gl.uniform4fv(u.emission, 1, m.emission);
  c.gl.uniform1f(u.shininess, m.shininess);
  c.gl.uniform4fv(u.modelAmbient, 1, l.modelAmbient);
  // The sizes fit up to eight lights: 32 floats is four per light, 24 is three per light and 16 is
  // two per light.
  float ambient[32], diffuse[32], specular[32], position[32], direction[24], spot[16], attenuation[24];
  for (int i = 0; i < kGLES2Lights; ++i) {
    const LightState& light = l.lights[i];
    Copy(ambient + 4 * i, light.ambient, 4);
    Copy(diffuse + 4 * i, light.diffuse, 4);
    Copy(specular + 4 * i, light.specular, 4);
    Copy(position + 4 * i, light.position, 4);
    Copy(direction + 3 * i, light.spotDirection, 3);
    Copy(attenuation + 3 * i, light.attenuation, 3);
    // Each light gets one vec2 in `spot`: its exponent, then the cosine of its cutoff. For
    // example, a 60-degree cutoff stores 0.5.
    spot[2 * i] = light.spotExponent;
    // -2 stands for the 180-degree cutoff: no cone at all.
    spot[2 * i + 1] = light.spotCutoff == 180.0f ? -2.0f : std::cos(static_cast<float>(light.spotCutoff * kPi / 180.0));
  }
  c.gl.uniform4fv(u.lightAmbient, kGLES2Lights, ambient);
  c.gl.uniform4fv(u.lightDiffuse, kGLES2Lights, diffuse);
  c.gl.uniform4fv(u.lightSpecular, kGLES2Lights, specular);
  c.gl.uniform4fv(u.lightPosition, kGLES2Lights, position);
  c.gl.uniform3fv(u.spotDirection, kGLES2Lights, direction);
  c.gl.uniform2fv(u.spot, kGLES2Lights, spot);
  c.gl.uniform3fv(u.attenuation, kGLES2Lights, attenuation);
}

void SetFogUniforms(const GLES2Context& c, const ProgramUniforms& u) {
  const FogState& f = c.fog;
  // Linear fog becomes scale * z + offset, where offset = end * -scale. With start 10 and end 50,
  // scale is -0.025 and offset is 1.25, so z = 30 gives 0.5. When start equals end, scale is 1 to
  // avoid dividing by zero.
  const float scale = f.end == f.start ? 1.0f : static_cast<float>(-1.0f / (f.end - f.start));
  const double kLog2E = 1.4426950408889634074;          // 1 / ln 2
  const double kOneOverSqrtLn2 = 1.201122408786449815;  // 1 / sqrt(ln 2)
  // These make exp2(-(v2 * z)) equal exp(-density * z) and exp2(-(v3 * z)^2) equal exp(-(density *
  // z)^2).
  const float values[4] = {scale, f.end * -scale, static_cast<float>(f.density * kLog2E),
                           static_cast<float>(f.density * kOneOverSqrtLn2)};
  c.gl.uniform4fv(u.fogColor, 1, f.color);
  c.gl.uniform4fv(u.fog, 1, values);
}

void SetUniforms(const GLES2Context& c, const GLES2Program& program) {
  const ProgramUniforms& u = program.uniforms;
  // The top of each stack sits at depth - 1, so both depths must be at least 1. The inverse used
  // for normals comes from the AnalyseMatrix call in DrawVertices.
  const RecordedMatrix& modelView = c.modelView.entries[c.modelView.depth - 1];
  const Matrix4& projection = c.projection.entries[c.projection.depth - 1];
  // Projection times model-view, so the model-view is applied first.
  const Matrix4 mvp = MultiplyMatrices(projection, modelView);
  c.gl.uniformMatrix4fv(u.mvp, 1, GL_FALSE, mvp.m);
  c.gl.uniformMatrix4fv(u.modelView, 1, GL_FALSE, modelView.m);
  // Normal uniforms are loaded only for programs that read normals, which matches the key that
  // built them.
  if (ReadsNormals(program.key)) {
    float normal[9];
    RecordedNormalMatrix(modelView, normal);
    c.gl.uniformMatrix3fv(u.normalMatrix, 1, GL_FALSE, normal);
    c.gl.uniform1f(u.normalScale, RecordedNormalRescale(modelView));
  }
  if (program.key.lighting) SetLightUniforms(c, u);
  if (program.key.fog != GL_NONE) SetFogUniforms(c, u);
}

// Points all five attributes into the interleaved buffer bound to GL_ARRAY_BUFFER. The offsets are
// byte offsets, so the buffer must be bound before this call.
void PointAttributes(const GLES2Functions& gl) {
  const GLsizei stride = sizeof(GLES2Vertex);
  struct Slot {
    GLuint index;
    GLint size;
    size_t offset;
  };
  const Slot slots[] = {{kAttribPosition, 4, offsetof(GLES2Vertex, position)},
                        {kAttribNormal, 3, offsetof(GLES2Vertex, normal)},
                        {kAttribColor, 4, offsetof(GLES2Vertex, color)},
                        {kAttribTex0, 2, offsetof(GLES2Vertex, tex0)},
                        {kAttribTex1, 2, offsetof(GLES2Vertex, tex1)}};
  for (const Slot& slot : slots) {
    gl.enableVertexAttribArray(slot.index);
    gl.vertexAttribPointer(slot.index, slot.size, GL_FLOAT, GL_FALSE, stride,
                           reinterpret_cast<const void*>(slot.offset));
  }
}

// Quads split as the fixed-function rasteriser splits them: (0, 1, 3) and
// (1, 2, 3), the last vertex last in both.
const GLES2Vertex* QuadsAsTriangles(const GLES2Vertex* vertices, int* count) {
  // Vertices left over after the last full group of four are dropped. For example, 10 vertices
  // give 2 quads and 12 triangle vertices.
  const int quads = *count / 4;
  quadTriangles.resize(static_cast<size_t>(quads) * 6);
  const int order[6] = {0, 1, 3, 1, 2, 3};
  for (int q = 0; q < quads; ++q)
    for (int k = 0; k < 6; ++k) quadTriangles[static_cast<size_t>(q) * 6 + k] = vertices[q * 4 + order[k]];
  *count = quads * 6;
  return quadTriangles.data();
}

// Reads element i of a client array as `n` floats (missing ones from
// `fill`).
void ReadArray(const ClientArray& array, GLint i, int n, const float* fill, float* out) {
  // A stride of 0 means tightly packed, so a size of 3 gives 12 bytes. Components are always read
  // as floats.
  const GLsizei stride = array.stride ? array.stride : static_cast<GLsizei>(array.size * sizeof(float));
  const float* from =
      reinterpret_cast<const float*>(reinterpret_cast<const char*>(array.pointer) + static_cast<ptrdiff_t>(i) * stride);
  // For example, a position array of size 3 read as 4 floats takes w = 1 from the origin fill.
  for (int k = 0; k < n; ++k) out[k] = k < array.size ? from[k] : fill[k];
}

}  // namespace

void FillCurrentAttributes(const GLES2Context& c, GLES2Vertex* v) {
  Copy(v->normal, c.normal, 3);
  Copy(v->color, c.color, 4);
  Copy(v->tex0, c.units[0].coord, 2);
  Copy(v->tex1, c.units[1].coord, 2);
}

void DrawVertices(GLES2Context& c, GLenum primitive, const GLES2Vertex* vertices, int count) {
  // The analysis runs even when nothing is drawn, so the recorded type and inverse stay current.
  AnalyseMatrix(&c.modelView.entries[c.modelView.depth - 1]);  // as GL does before any draw
  if (c.rasterizerDiscard || count <= 0) return;
  if (primitive == GL_QUADS) {
    vertices = QuadsAsTriangles(vertices, &count);
    primitive = GL_TRIANGLES;
    // Fewer than four vertices make no quad, so nothing is drawn.
    if (count == 0) return;
  }
  const GLES2Program* program = ProgramFor(c, KeyOf(c));
  if (!program) return;
  c.gl.useProgram(program->name);
  SetUniforms(c, *program);
  c.gl.bindBuffer(GL_ARRAY_BUFFER, c.vertexBuffer);
  // The whole vertex set is uploaded again on every draw.
  c.gl.bufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(GLES2Vertex)), vertices, GL_STREAM_DRAW);
  PointAttributes(c.gl);
  glDrawArrays(primitive, 0, count);
}

void ImmediateBegin(GLenum primitive) {
  immediatePrimitive = primitive;
  immediate.clear();
}

void ImmediateVertex(GLES2Context& c, float x, float y, float z) {
  GLES2Vertex v;
  v.position[0] = x;
  v.position[1] = y;
  v.position[2] = z;
  v.position[3] = 1.0f;
  FillCurrentAttributes(c, &v);
  immediate.push_back(v);
}

void ImmediateEnd() {
  // Draws into CurrentContext(), not into a context passed in. The vertices remain in `immediate`
  // until the next ImmediateBegin.
  DrawVertices(CurrentContext(), immediatePrimitive, immediate.data(), static_cast<int>(immediate.size()));
}

void DrawClientArrays(GLES2Context& c, GLenum primitive, GLint first, GLsizei count) {
  // Nothing is drawn unless the vertex array is enabled.
  if (!c.vertexArray.enabled || count <= 0) return;
  // Static scratch space that is reused across calls.
  static std::vector<GLES2Vertex> vertices;
  vertices.resize(static_cast<size_t>(count));
  // Missing position and colour components are filled from (0, 0, 0, 1). Missing normal and
  // texture-coordinate components are filled from the current values.
  const float origin[4] = {0, 0, 0, 1};
  for (GLsizei k = 0; k < count; ++k) {
    GLES2Vertex& v = vertices[static_cast<size_t>(k)];
    FillCurrentAttributes(c, &v);
    // Covers elements first through first + count - 1.
    const GLint i = first + k;
    ReadArray(c.vertexArray, i, 4, origin, v.position);
    if (c.normalArray.enabled) ReadArray(c.normalArray, i, 3, c.normal, v.normal);
    if (c.colorArray.enabled) ReadArray(c.colorArray, i, 4, origin, v.color);
    if (c.texCoordArrays[0].enabled) ReadArray(c.texCoordArrays[0], i, 2, c.units[0].coord, v.tex0);
    if (c.texCoordArrays[1].enabled) ReadArray(c.texCoordArrays[1], i, 2, c.units[1].coord, v.tex1);
  }
  DrawVertices(c, primitive, vertices.data(), count);
}
