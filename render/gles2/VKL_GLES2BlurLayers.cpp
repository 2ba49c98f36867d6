/*
 * Draws the motion-blur layers on a GLES2 context. When the state matches what the shader
 * reproduces, one pass copies the window below the viewport into unit 1 and blends every layer in
 * the fragment shader; otherwise each layer becomes a quad sent through DrawVertices. The program
 * and the copy texture are made once per context, on first use. Either path ends by leaving the
 * current colour and unit 0 coordinate that immediate mode would leave.
 */
#include "render/gles2/VKL_GLES2BlurLayers.h"

#include <vector>

#include "render/gles2/VKL_GLES2Backend.h"

namespace {

// Position plus six vec4 attributes makes seven, within the eight vertex attributes and eight
// varying vectors every GLES2 implementation must offer; each vec4 carries two layers'
// coordinates.
constexpr int kOnePassLayers = 12;  // six vec4 attributes and varyings
constexpr int kTexPairs = kOnePassLayers / 2;

// The vertex shader only transforms the position and passes the packed pairs on. In the fragment
// shader, Bytes gives c x 255 rounded, ties to even: c = 0.5 gives 127.5, which becomes 128. Times
// on 255 and 255 gives (65025 + 254 + 128) / 256 = 255.5, floored to 255. Each step is d = s x s /
// 255 + d x (255 - sa) / 255, the blend GL_SRC_COLOR, GL_ONE_MINUS_SRC_ALPHA.
const char kVertex[] = R"(#version 100
precision highp float;
attribute vec4 aPosition;
attribute vec4 aTex0;
attribute vec4 aTex1;
attribute vec4 aTex2;
attribute vec4 aTex3;
attribute vec4 aTex4;
attribute vec4 aTex5;
uniform mat4 uMVP;
varying vec4 vTex[6];
void main() {
  gl_Position = uMVP * aPosition;
  vTex[0] = aTex0;
  vTex[1] = aTex1;
  vTex[2] = aTex2;
  vTex[3] = aTex3;
  vTex[4] = aTex4;
  vTex[5] = aTex5;
}
)";

// The blending of each layer done as the rasteriser does it on 8-bit
// channels: the fragment's colour to whole numbers by scaling with 255/256
// (uToByte) and rounding at 1/256 steps, ties to even; products x * y / 255
// as (xy + (xy >> 8) + 128) >> 8; sums saturating at 255.
const char kFragment[] = R"(#version 100
precision highp float;
precision highp sampler2D;
uniform sampler2D uFrame;
uniform sampler2D uBelow;
uniform vec4 uBelowView;
uniform vec4 uColor[12];
uniform int uCount;
uniform float uToByte;
varying vec4 vTex[6];
vec4 Bytes(vec4 c) {
  vec4 r = c * uToByte * 256.0;
  vec4 s = floor(r + 0.5);
  return s - vec4(equal(s - r, vec4(0.5))) * mod(s, 2.0);
}
vec3 Times(vec3 x, vec3 y) {
  vec3 p = x * y;
  return floor((p + floor(p / 256.0) + 128.0) / 256.0);
}
void main() {
  vec3 d = floor(texture2D(uBelow, (gl_FragCoord.xy - uBelowView.xy) / uBelowView.zw).rgb * 255.0 + 0.5);
  for (int k = 0; k < 12; ++k) {
    if (k >= uCount) break;
    vec4 pair = vTex[k / 2];
    vec2 uv = k - 2 * (k / 2) == 0 ? pair.xy : pair.zw;
    vec4 s = Bytes(clamp(uColor[k] * texture2D(uFrame, uv), 0.0, 1.0));
    d = min(Times(s.rgb, s.rgb) + Times(d, vec3(255.0 - s.a)), 255.0);
  }
  gl_FragColor = vec4(d / 255.0, 1.0);
}
)";

// Seven vec4s per vertex: the position, then pair p holds layer 2p in xy and layer 2p + 1 in zw.
struct BlurVertex {
  float position[4];
  float tex[kTexPairs][4];
};

// Every condition is something the shader does not model: another blend function or blending off,
// fog, lighting, a texture on unit 1 (the pass uses unit 1 for the copy), texture generation on
// unit 0, or an incomplete frame texture, which fixed-function GL would skip.
bool OnePassAllowed(const GLES2Context& c, int count) {
  const TextureUnitState& frame = c.units[0];
  return count <= kOnePassLayers && c.blendSource == GL_SRC_COLOR && c.blendDestination == GL_ONE_MINUS_SRC_ALPHA &&
         glIsEnabled(GL_BLEND) && !c.fog.enabled && !c.lighting.lighting && !c.units[1].texture2D && frame.texture2D &&
         !frame.genS && !frame.genT && TextureComplete(frame.bound) && !c.rasterizerDiscard;
}

// If linking fails, c.blur.program stays 0 and the next call tries again, drawing layer by layer
// meanwhile.
bool ReadyProgram(GLES2Context& c) {
  if (c.blur.program) return true;
  const char* attributes[] = {"aPosition", "aTex0", "aTex1", "aTex2", "aTex3", "aTex4", "aTex5"};
  // DrawOnePass feeds attribute indices 0 to 6 in the order of this list.
  c.blur.program = LinkNamedProgram(c.gl, kVertex, kFragment, attributes, 7);
  if (!c.blur.program) return false;
  c.blur.mvp = c.gl.getUniformLocation(c.blur.program, "uMVP");
  c.blur.belowView = c.gl.getUniformLocation(c.blur.program, "uBelowView");
  c.blur.color = c.gl.getUniformLocation(c.blur.program, "uColor");
  c.blur.count = c.gl.getUniformLocation(c.blur.program, "uCount");
  c.gl.useProgram(c.blur.program);
  // The samplers are fixed once: the frame is unit 0 and the copy of the window below is unit 1.
  c.gl.uniform1i(c.gl.getUniformLocation(c.blur.program, "uFrame"), 0);
  c.gl.uniform1i(c.gl.getUniformLocation(c.blur.program, "uBelow"), 1);
  // A uniform, so that the compiler cannot fold the two scalings into one.
  c.gl.uniform1f(c.gl.getUniformLocation(c.blur.program, "uToByte"), 255.0f / 256.0f);
  // The copy texture is created together with the program, so it exists whenever the program does.
  glGenTextures(1, &c.blur.below);
  return true;
}

// What lies below the view now, in texture unit 1.
void CopyBelow(const GLES2Context& c, const GLint view[4]) {
  // Leaves unit 1 active with the copy bound; DrawOnePass puts both back afterwards.
  c.gl.activeTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, c.blur.below);
  // Nearest filtering with no mipmaps and edge clamping keeps a viewport-sized texture usable in
  // GLES2 even when its sides are not powers of two, and gives each fragment exactly its own
  // pixel.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, view[0], view[1], view[2], view[3], 0);
}

void DrawOnePass(GLES2Context& c, const BlurLayer* layers, int count, float x0, float y0, float x1, float y1) {
  GLint view[4];
  // The viewport gives both the region copied and the offset and size the shader uses to turn
  // gl_FragCoord into coordinates in the copy.
  glGetIntegerv(GL_VIEWPORT, view);
  CopyBelow(c, view);
  // The quad's two triangles as the fixed-function rasteriser splits it.
  const float corners[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  // Triangles 0-1-3 and 1-2-3, split along the diagonal from corner 1 to corner 3.
  const int order[6] = {0, 1, 3, 1, 2, 3};
  // Zero-filled, so z is 0 and the slots of layers past count are 0.
  BlurVertex vertices[6] = {};
  for (int v = 0; v < 6; ++v) {
    const int corner = order[v];
    vertices[v].position[0] = corners[corner][0];
    vertices[v].position[1] = corners[corner][1];
    vertices[v].position[3] = 1.0f;
    for (int k = 0; k < count; ++k) {
      // Layer k goes to pair k / 2, in xy when k is even and in zw when odd; layer 5, for example,
      // fills tex[2][2] and tex[2][3].
      vertices[v].tex[k / 2][2 * (k % 2)] = layers[k].texCoords[corner][0];
      vertices[v].tex[k / 2][2 * (k % 2) + 1] = layers[k].texCoords[corner][1];
    }
  }
  // All 12 colours are uploaded; the ones past count stay zero, and the shader stops at uCount
  // anyway.
  float colors[4 * kOnePassLayers] = {};
  for (int k = 0; k < count; ++k)
    for (int i = 0; i < 4; ++i) colors[4 * k + i] = layers[k].color[i];
  // The top entries of the projection and model-view stacks, multiplied as projection times
  // model-view.
  const Matrix4 mvp =
      MultiplyMatrices(c.projection.entries[c.projection.depth - 1], c.modelView.entries[c.modelView.depth - 1]);
  const float belowView[4] = {static_cast<float>(view[0]), static_cast<float>(view[1]), static_cast<float>(view[2]),
                              static_cast<float>(view[3])};
  c.gl.useProgram(c.blur.program);
  c.gl.uniformMatrix4fv(c.blur.mvp, 1, GL_FALSE, mvp.m);
  c.gl.uniform4fv(c.blur.belowView, 1, belowView);
  c.gl.uniform4fv(c.blur.color, kOnePassLayers, colors);
  c.gl.uniform1i(c.blur.count, count);
  c.gl.bindBuffer(GL_ARRAY_BUFFER, c.vertexBuffer);
  c.gl.bufferData(GL_ARRAY_BUFFER, sizeof vertices, vertices, GL_STREAM_DRAW);
  const GLsizei stride = sizeof(BlurVertex);
  // Offsets step 16 bytes per attribute: position at 0, tex[0] at 16, up to tex[5] at 96, in a
  // stride of 112 bytes.
  for (GLuint i = 0; i < 7; ++i) {
    c.gl.enableVertexAttribArray(i);
    c.gl.vertexAttribPointer(i, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(i * 4 * sizeof(float)));
  }
  // The shader writes the finished blend, so GL blending is off for the draw; it is turned back on
  // afterwards because OnePassAllowed required it to be on.
  glDisable(GL_BLEND);
  glDrawArrays(GL_TRIANGLES, 0, 6);
  glEnable(GL_BLEND);
  // Attributes 5 and 6 are turned off again, while 0 to 4 stay enabled.
  for (GLuint i = 5; i < 7; ++i) c.gl.disableVertexAttribArray(i);
  // Unit 1 is still active here, so this rebinds the texture the context records for it before the
  // context's own active unit is selected again.
  glBindTexture(GL_TEXTURE_2D, c.units[1].bound);
  c.gl.activeTexture(GL_TEXTURE0 + c.activeUnit);
}

void DrawLayerByLayer(GLES2Context& c, const BlurLayer* layers, int count, float x0, float y0, float x1, float y1) {
  const float corners[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  // Four vertices per layer: three layers give 12 vertices, drawn as three quads.
  std::vector<GLES2Vertex> quads(static_cast<size_t>(count) * 4);
  for (int k = 0; k < count; ++k) {
    for (int corner = 0; corner < 4; ++corner) {
      GLES2Vertex& v = quads[static_cast<size_t>(k) * 4 + corner];
      // The current normal, colour and coordinates fill the vertex first, so fields the layer does
      // not set keep the values immediate mode would use.
      FillCurrentAttributes(c, &v);
      v.position[0] = corners[corner][0];
      v.position[1] = corners[corner][1];
      v.position[2] = 0.0f;
      v.position[3] = 1.0f;
      for (int i = 0; i < 4; ++i) v.color[i] = layers[k].color[i];
      v.tex0[0] = layers[k].texCoords[corner][0];
      v.tex0[1] = layers[k].texCoords[corner][1];
    }
  }
  // One draw for all layers; blending applies them in order, as in the gl1 back end.
  DrawVertices(c, GL_QUADS, quads.data(), static_cast<int>(quads.size()));
}

}  // namespace

void DrawBlurLayers(GLES2Context& c, const BlurLayer* layers, int count, float x0, float y0, float x1, float y1) {
  // With nothing to draw, the current colour and coordinates are left untouched.
  if (count <= 0) return;
  if (OnePassAllowed(c, count) && ReadyProgram(c))
    DrawOnePass(c, layers, count, x0, y0, x1, y1);
  else
    DrawLayerByLayer(c, layers, count, x0, y0, x1, y1);
  // What immediate mode leaves: the last layer's colour and coordinates.
  const BlurLayer& last = layers[count - 1];
  for (int i = 0; i < 4; ++i) c.color[i] = last.color[i];
  // texCoords[3] belongs to the corner (x0, y1), the last vertex the gl1 back end sends.
  c.units[0].coord[0] = last.texCoords[3][0];
  c.units[0].coord[1] = last.texCoords[3][1];
}
