#include "fx2d/VKL_FrameDistortion.h"

#include "platform/VKL_GL.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "support/HeadlessGL.h"
#include "render/VKL_Renderer.h"

namespace {

std::unique_ptr<FrameDistortion> NewDistortion(int cols, int rows) {
  auto distortion = std::make_unique<FrameDistortion>();
  distortion->Setup(0, 0, 640, 480, cols, rows);
  return distortion;
}

// Fixes the wave sample the next Update takes (the cursor is at 0 after
// Setup).
void SetWaveSample(FrameDistortion* distortion, float amplitude, float frequency) {
  distortion->wave.x[0][distortion->wave.cursor[0]] = amplitude;
  distortion->wave.y[0][distortion->wave.cursor[0]] = frequency;
}

}  // namespace

TEST(FrameDistortion, SquareGridHasRowsOfVerticesWithTheirOwnTextureCoordinates) {
  auto d = NewDistortion(64, 64);
  ASSERT_EQ(d->QuadRows(), 63);
  ASSERT_EQ(d->QuadCols(), 63);
  const double rowStep = 128.0 / 63.0;
  for (int index = 0; index < 64 * 64; ++index) {
    const int row = index / 64, col = index % 64;
    const GridVertex& v = d->vertices[index];
    ASSERT_EQ(v.index, index);
    ASSERT_FLOAT_EQ(v.x, 2.0f * col) << index;
    ASSERT_NEAR(v.y, -row * rowStep, 1e-3) << index;
    ASSERT_EQ(v.z, 0.0f);
    ASSERT_NEAR(v.u, 1.0 - col / 63.0, 1e-5) << index;
    ASSERT_NEAR(v.v, row / 63.0, 1e-5) << index;
    ASSERT_EQ(d->restVertices[index].x, v.x);
    ASSERT_EQ(d->restVertices[index].y, v.y);
    ASSERT_FALSE(v.touched);
  }
  // u is exactly 1 at the left column and 0 at the right one, on every row.
  for (int row = 0; row < 64; ++row) {
    EXPECT_EQ(d->vertices[row * 64].u, 1.0f) << row;
    EXPECT_NEAR(d->vertices[row * 64 + 63].u, 0.0f, 1e-6) << row;
  }
  for (int i : {0, 17, 62}) {
    for (int j : {0, 40, 62}) {
      const int32_t* c = d->quads[i][j].corner;
      EXPECT_EQ(c[0], i * 64 + j);
      EXPECT_EQ(c[1], (i + 1) * 64 + j);
      EXPECT_EQ(c[2], (i + 1) * 64 + j + 1);
      EXPECT_EQ(c[3], i * 64 + j + 1);
    }
  }
}

TEST(FrameDistortion, SetupBuildsAFoldedWaveFromTheInitValues) {
  auto d = std::make_unique<FrameDistortion>();
  EXPECT_FLOAT_EQ(d->ampX, 5.89f);
  EXPECT_FLOAT_EQ(d->ampY, 0.3f);
  EXPECT_EQ(d->kind, 3);
  EXPECT_FLOAT_EQ(d->scale, 0.9f);
  EXPECT_EQ(d->mode, 0);
  d->Init(2.0f, 0.5f, 4);  // (A cos t, B sin t)
  d->wave.cursor[0] = 7;
  d->Setup(0, 0, 640, 480, 8, 8);
  EXPECT_TRUE(d->wave.fold);
  EXPECT_EQ(d->wave.step, 1);
  EXPECT_EQ(d->wave.cursor[0], 0);
  EXPECT_FLOAT_EQ(d->wave.x[0][0], 2.0f);
  // Entry 300 lies past a quarter turn: the negative cosine is folded.
  const double t = 300 * 0.012272186953125;
  EXPECT_NEAR(d->wave.x[0][300], -2.0 * std::cos(t), 1e-5);
  EXPECT_NEAR(d->wave.y[0][300], -0.5 * std::sin(t), 1e-5);
}

TEST(FrameDistortion, GridSidesAreLimitedToTheTables) {
  struct Case {
    int cols, rows;
    int expectCols, expectRows, expectQuads;
  };
  const Case cases[] = {
      {70, 90, 66, 66, 65 * 65}, {66, 66, 66, 66, 65 * 65}, {1, 5, 1, 5, 0},
      {0, 0, 0, 0, 0},           {-4, 3, 0, 3, 0},          {2, 2, 2, 2, 1},
  };
  for (const Case& c : cases) {
    auto d = NewDistortion(c.cols, c.rows);
    EXPECT_EQ(d->cols, c.expectCols) << c.cols << " x " << c.rows;
    EXPECT_EQ(d->rows, c.expectRows) << c.cols << " x " << c.rows;
    EXPECT_EQ(d->QuadRows() * d->QuadCols(), c.expectQuads) << c.cols << " x " << c.rows;
    d->Update();  // an empty grid still walks its wave
    EXPECT_EQ(d->wave.cursor[0], 1);
  }
  auto largest = NewDistortion(200, 200);
  EXPECT_EQ(largest->vertices[FrameDistortion::kMaxVertices - 1].index, FrameDistortion::kMaxVertices - 1);
}

TEST(FrameDistortion, UpdateMovesEachVertexByTheFirstQuadThatHoldsIt) {
  struct Case {
    int mode;
    float amplitude, frequency, scale;
  };
  const Case cases[] = {
      {0, 2.0f, 0.3f, 0.5f}, {1, 2.0f, 0.3f, 0.5f}, {2, -1.5f, 0.7f, 0.9f},
      {0, 0.0f, 0.4f, 0.9f},  // no amplitude: the grid stays at rest
      {5, 3.0f, 0.2f, 1.0f},  // an unknown formula does not move it
  };
  for (const Case& c : cases) {
    auto d = NewDistortion(8, 8);
    d->mode = c.mode;
    d->scale = c.scale;
    SetWaveSample(d.get(), c.amplitude, c.frequency);
    d->Update();
    EXPECT_EQ(d->wave.cursor[0], 1);
    const double w = c.amplitude * c.scale;
    for (int row = 0; row < 8; ++row) {
      for (int col = 0; col < 8; ++col) {
        // Quads are visited row by row, so the first one holding a vertex is
        // the one above and to the left of it, where there is one.
        const double i = std::max(row - 1, 0), j = std::max(col - 1, 0);
        double ox = 0, oy = 0, oz = 0;
        if (c.mode == 0) {
          ox = oy = w * std::sin(i * c.frequency);
          oz = w * std::cos(j * c.frequency);
        } else if (c.mode == 1) {
          ox = w * std::cos(i * c.frequency);
          oy = w * std::sin(i * c.frequency);
          oz = w * std::sin(j * c.frequency);
        } else if (c.mode == 2) {
          ox = w * std::sin(i * c.frequency);
          oy = w * std::cos(i * c.frequency);
          oz = w * std::cos(j * c.frequency) - ox;
        }
        const GridVertex& rest = d->restVertices[row * 8 + col];
        const GridVertex& v = d->vertices[row * 8 + col];
        ASSERT_TRUE(v.touched);
        ASSERT_NEAR(v.x, rest.x + ox, 1e-4) << "mode " << c.mode << " vertex " << row << "," << col;
        ASSERT_NEAR(v.y, rest.y + oy, 1e-4) << "mode " << c.mode << " vertex " << row << "," << col;
        ASSERT_NEAR(v.z, rest.z + oz, 1e-4) << "mode " << c.mode << " vertex " << row << "," << col;
      }
    }
  }
}

class FrameDistortionDraw : public testing::Test {
 protected:
  static constexpr int kSize = 64;

  void SetUp() override {
    ASSERT_TRUE(gl.ok());
    // Frame picture, bottom row first as a captured frame: left half red,
    // right half green in the lower half; blue and grey in the upper half.
    std::vector<uint8_t> pixels;
    for (int row = 0; row < 16; ++row) {
      for (int col = 0; col < 16; ++col) {
        const bool left = col < 8, low = row < 8;
        const uint8_t rgb[3] = {static_cast<uint8_t>(left && low ? 200 : (!left && !low ? 100 : 0)),
                                static_cast<uint8_t>(!left && low ? 200 : (!left && !low ? 100 : 0)),
                                static_cast<uint8_t>(left && !low ? 200 : (!left && !low ? 100 : 0))};
        pixels.insert(pixels.end(), rgb, rgb + 3);
      }
    }
    gfx.GenTextures(1, &texture);
    gfx.BindTexture(GL_TEXTURE_2D, texture);
    gfx.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gfx.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gfx.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gfx.TexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 16, 16, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    gfx.Enable(GL_TEXTURE_2D);
    gfx.ClearColor(0.2f, 0.2f, 0.2f, 1.0f);
    gfx.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  void TearDown() override { gfx.DeleteTextures(1, &texture); }

  HeadlessGL gl{kSize, kSize};
  GLuint texture = 0;
  std::unique_ptr<FrameDistortion> distortion = NewDistortion(64, 64);
};

TEST_F(FrameDistortionDraw, GridAtRestAddsTheFrameUprightOverTheWholeScreen) {
  distortion->Draw();
  // The clear grey (51) plus the texel of the same quarter.
  EXPECT_EQ(gl.ReadPixel(12, 12), (std::vector<uint8_t>{251, 51, 51, 255}));
  EXPECT_EQ(gl.ReadPixel(52, 12), (std::vector<uint8_t>{51, 251, 51, 255}));
  EXPECT_EQ(gl.ReadPixel(12, 52), (std::vector<uint8_t>{51, 51, 251, 255}));
  EXPECT_EQ(gl.ReadPixel(52, 52), (std::vector<uint8_t>{151, 151, 151, 255}));
  for (int corner : {0, kSize - 1}) {
    EXPECT_NE(gl.ReadPixel(corner, corner)[0], 51) << "corner " << corner << " is covered too";
  }

  // State left for the caller to restore.
  GLboolean depthWrites = GL_TRUE;
  gfx.GetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
  EXPECT_FALSE(depthWrites);
  EXPECT_TRUE(gfx.IsEnabled(GL_BLEND));
  EXPECT_TRUE(gfx.IsEnabled(GL_DEPTH_TEST));
  EXPECT_TRUE(gfx.IsEnabled(GL_LIGHTING));
  EXPECT_TRUE(gfx.IsEnabled(GL_COLOR_MATERIAL));
  GLint source = 0, dest = 0, stackDepth = 0;
  gfx.GetIntegerv(GL_BLEND_SRC, &source);
  gfx.GetIntegerv(GL_BLEND_DST, &dest);
  gfx.GetIntegerv(GL_MODELVIEW_STACK_DEPTH, &stackDepth);
  EXPECT_EQ(source, GL_SRC_ALPHA);
  EXPECT_EQ(dest, GL_SRC_ALPHA);
  EXPECT_EQ(stackDepth, 1);
}

TEST_F(FrameDistortionDraw, DisplacedGridMovesThePicture) {
  // Mode 1 with frequency 0 shifts every vertex by (W S, 0, 0): 40 grid
  // units, which the half turn and the 1.22 stretch carry about 17% of the
  // screen to the left, leaving the right edge uncovered.
  distortion->mode = 1;
  distortion->scale = 1.0f;
  SetWaveSample(distortion.get(), 40.0f, 0.0f);
  distortion->Update();
  distortion->Draw();
  EXPECT_EQ(gl.ReadPixel(19, 12), (std::vector<uint8_t>{51, 251, 51, 255}));  // red at rest
  EXPECT_EQ(gl.ReadPixel(56, 12), (std::vector<uint8_t>{51, 51, 51, 255}));
}

// The grid drawn is the last update's, however many updates ran since the
// last draw, so the picture does not depend on the frame rate.
TEST_F(FrameDistortionDraw, EveryUpdatePlacesTheGridAnew) {
  SetWaveSample(distortion.get(), 1.0f, 0.0f);  // mode 0: z moves by 0.9
  distortion->Update();
  ASSERT_NEAR(distortion->vertices[100].z, 0.9f, 1e-6);
  SetWaveSample(distortion.get(), 2.0f, 0.0f);
  distortion->Update();  // no Draw in between
  EXPECT_NEAR(distortion->vertices[100].z, 1.8f, 1e-6);
  EXPECT_EQ(distortion->wave.cursor[0], 2);

  distortion->Draw();
  EXPECT_NEAR(distortion->vertices[100].z, 1.8f, 1e-6);
  SetWaveSample(distortion.get(), 3.0f, 0.0f);
  distortion->Update();
  EXPECT_NEAR(distortion->vertices[100].z, 2.7f, 1e-6);
}
