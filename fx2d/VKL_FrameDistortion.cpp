#include "fx2d/VKL_FrameDistortion.h"

#include "render/VKL_Renderer.h"

#include <algorithm>
#include <cmath>

namespace {
struct Offset {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
};

// Offset of quad (row, col) for wave amplitude w (already scaled) and
// frequency f.
Offset OffsetFor(int32_t mode, float w, float f, int32_t row, int32_t col) {
  const double across = static_cast<double>(row * f);
  const double along = static_cast<double>(col * f);
  Offset o;
  switch (mode) {
    case 0:
      o.x = o.y = static_cast<float>(w * std::sin(across));
      o.z = static_cast<float>(w * std::cos(along));
      break;
    case 1:
      o.x = static_cast<float>(w * std::cos(across));
      o.y = static_cast<float>(w * std::sin(across));
      o.z = static_cast<float>(w * std::sin(along));
      break;
    case 2:
      o.x = static_cast<float>(w * std::sin(across));
      o.y = static_cast<float>(w * std::cos(across));
      o.z = static_cast<float>(w * std::cos(along) - o.x);
      break;
    default: break;  // unknown formulas leave the grid at rest
  }
  return o;
}
}  // namespace

FrameDistortion::FrameDistortion() = default;
FrameDistortion::~FrameDistortion() = default;

void FrameDistortion::Init(float amplitudeA, float amplitudeB, uint8_t curveKind) {
  ampX = amplitudeA;
  ampY = amplitudeB;
  kind = curveKind;
}

void FrameDistortion::Setup(float newX, float newY, float newWidth, float newHeight, int32_t gridCols,
                            int32_t gridRows) {
  x = newX;
  y = newY;
  width = newWidth;
  height = newHeight;
  // The vertex and quad tables hold 66 x 66; larger sides would run past them.
  cols = std::clamp(gridCols, 0, kMaxSide);
  rows = std::clamp(gridRows, 0, kMaxSide);
  wave.EnableFold();
  wave.Build(ampX, ampY, 0, kind);
  wave.SetStep(1);
  // A side below 2 has no quads, and its steps would divide by zero.
  if (!HasGrid()) return;
  BuildVertices();
  BuildQuads();
}

// One pass with running values: x steps by 2 cols / rows and wraps past
// 2 cols - 2, y steps down by 2 cols / (cols - 1) at each wrap; u runs from
// 1 down to 0 along a row and v grows by one u step per row.
void FrameDistortion::BuildVertices() {
  const float dx = 2.0f * static_cast<float>(cols) / static_cast<float>(rows);
  const float du = 1.0f / static_cast<float>(cols - 1);
  const float dy = 2.0f * static_cast<float>(cols) / static_cast<float>(cols - 1);
  const float lastX = static_cast<float>(2 * cols - 2);
  float px = 0.0f;
  float py = 0.0f;
  float u = 1.0f;
  float v = 0.0f;
  for (int32_t d = 0; d < cols * rows; ++d) {
    GridVertex& rest = restVertices[d];
    GridVertex& drawn = vertices[d];
    rest.x = drawn.x = px;
    rest.y = drawn.y = py;
    rest.z = drawn.z = 0.0f;
    rest.touched = drawn.touched = false;
    drawn.index = d;
    drawn.u = u;
    drawn.v = v;
    u -= du;
    if (u < 0.0f) {
      u = 1.0f;
      v += du;
    }
    px += dx;
    if (px > lastX) {
      px = 0.0f;
      py -= dy;
    }
  }
}

void FrameDistortion::BuildQuads() {
  for (int32_t i = 0; i < rows - 1; ++i) {
    for (int32_t j = 0; j < cols - 1; ++j) {
      const int32_t top = i * cols + j;
      const int32_t below = (i + 1) * cols + j;
      quads[i][j] = Quad{{top, below, below + 1, top + 1}};
    }
  }
}

// Every update places the whole grid anew, so the grid drawn is the one of
// the last update whatever the number of frames drawn between updates.
void FrameDistortion::Update() {
  for (int32_t i = 0; i < QuadRows(); ++i) {
    for (int32_t j = 0; j < QuadCols(); ++j) {
      for (int32_t k : quads[i][j].corner) vertices[k].touched = false;
    }
  }
  float amplitude = 0.0f;
  float frequency = 0.0f;
  wave.Sample(0, &amplitude, &frequency);
  const float w = amplitude * scale;
  for (int32_t i = 0; i < QuadRows(); ++i) {
    for (int32_t j = 0; j < QuadCols(); ++j) {
      const Offset o = OffsetFor(mode, w, frequency, i, j);
      Displace(quads[i][j], o.x, o.y, o.z);
    }
  }
  wave.Advance(0);
}

// A vertex takes the offset of the first quad that reaches it.
void FrameDistortion::Displace(const Quad& quad, float ox, float oy, float oz) {
  for (int32_t k : quad.corner) {
    GridVertex& vertex = vertices[k];
    if (vertex.touched) continue;
    vertex.touched = true;
    vertex.x = restVertices[k].x + ox;
    vertex.y = restVertices[k].y + oy;
    vertex.z = restVertices[k].z + oz;
  }
}

void FrameDistortion::Draw() {
  gfx.Disable(GL_LIGHTING);
  gfx.Disable(GL_COLOR_MATERIAL);
  gfx.Clear(GL_DEPTH_BUFFER_BIT);
  gfx.DepthMask(GL_FALSE);
  gfx.Enable(GL_DEPTH_TEST);
  gfx.Disable(GL_TEXTURE_GEN_S);
  gfx.Disable(GL_TEXTURE_GEN_T);

  gfx.PushMatrix();
  gfx.MatrixMode(GL_PROJECTION);
  gfx.LoadIdentity();
  gfx.Perspective(40.0, 1.2, 0.1, 9000.0);
  gfx.MatrixMode(GL_MODELVIEW);
  gfx.LoadIdentity();
  gfx.Scalef(1.22f, 1.0f, 1.0f);
  gfx.Rotatef(180.0f, 0.0f, 0.0f, 1.0f);
  // Puts the grid (x from 0 right, y from 0 down) in front of the camera.
  const float n = static_cast<float>(rows);
  gfx.Translatef(n * -16.1f * 0.0625f, n * 16.0f * 0.0625f, n * -40.0f * 0.0625f);

  // Source alpha for both factors: with an opaque frame the grid adds.
  gfx.Enable(GL_BLEND);
  gfx.BlendFunc(GL_SRC_ALPHA, GL_SRC_ALPHA);
  gfx.Color4f(1.0f, 1.0f, 1.0f, 1.0f);
  gfx.Begin(GL_QUADS);
  for (int32_t i = 0; i < QuadRows(); ++i) {
    for (int32_t j = 0; j < QuadCols(); ++j) {
      for (int32_t k : quads[i][j].corner) {
        const GridVertex& vertex = vertices[k];
        gfx.TexCoord2f(vertex.u, vertex.v);
        gfx.Vertex3f(vertex.x, vertex.y, vertex.z);
      }
    }
  }
  gfx.End();

  gfx.PopMatrix();
  gfx.Enable(GL_COLOR_MATERIAL);
  gfx.Enable(GL_LIGHTING);
}
