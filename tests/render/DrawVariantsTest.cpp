#include "platform/VKL_GL.h"

#include <vector>

#include "platform/VKL_Display.h"
#include "render/RenderFixture.h"
#include "render/VKL_DrawObject.h"
#include "scene3d/VKL_Extensions.h"
#include "render/VKL_Renderer.h"

namespace {

// How one object is set up and the colour its centre shows (unlit, over
// black). Vertex 0 of the square is red and the others green, so a variant
// that sends the first vertex's colour fills the square red.
struct VariantCase {
  const char* name;
  int fillerType;
  int transpType;
  bool smooth;
  int blendMode;
  float ambient[3];
  float opacity;
  int r, g, b;
};

const VariantCase kVariantCases[] = {
    {"textured smooth: first vertex colour", 20, 301, true, -1, {0, 0, 0}, 1, 255, 0, 0},
    {"textured flat: first vertex colour", 20, 301, false, -1, {0, 0, 0}, 1, 255, 0, 0},
    {"environment coloured: first vertex colour", 30, 301, false, -1, {0, 0, 0}, 1, 255, 0, 0},
    {"environment smooth: colour sent before it", 30, 301, true, -1, {0, 0, 0}, 1, 0, 0, 255},
    {"material coloured: ambient 0.8 truncates to black", 40, 301, true, 6, {0.8f, 0.8f, 0.8f}, 1, 0, 0, 0},
    {"material coloured: ambient 1.0 stays 1", 40, 301, true, 6, {1.0f, 0.5f, 1.0f}, 1, 255, 0, 255},
    {"material coloured flat draws nothing", 40, 301, false, 6, {1, 1, 1}, 1, 0, 0, 0},
    {"transparent smooth: ambient and opacity", 20, 302, true, 3, {1.0f, 0.5f, 0.0f}, 0.5f, 128, 64, 0},
    {"unknown filler type draws nothing", 99, 301, true, -1, {1, 1, 1}, 1, 0, 0, 0},
};

void PrintTo(const VariantCase& c, std::ostream* os) { *os << c.name; }

class VariantColours : public RenderTest, public ::testing::WithParamInterface<VariantCase> {
 protected:
  // One square, vertex 0 red and the others green, set up as the case says.
  void SetUpObject();
};

}  // namespace

void VariantColours::SetUpObject() {
  const VariantCase& c = GetParam();
  AddCameras(scene, 1);
  AddObjects(scene, {{{0, 0, 0, 3}}});
  SceneObject& o = scene.objects[0];
  SetVertexColours(o, 0, 1, 0, 1);
  o.vertices[0].color[0] = 1;
  o.vertices[0].color[1] = 0;
  o.fillerType = c.fillerType;
  o.transpType = c.transpType;
  o.smoothShading = c.smooth;
  o.blendMode = c.blendMode;
  for (int k = 0; k < 3; ++k) o.material->ambient[k] = c.ambient[k];
  o.material->opacity = c.opacity;
}

TEST_P(VariantColours, CentreShowsTheColourTheVariantSends) {
  const VariantCase& c = GetParam();
  SetUpObject();
  gfx.Color4f(0, 0, 1, 1);  // what a variant that sends no colour inherits
  Frame();
  EXPECT_RGB_NEAR(Rgb(32, 32), c.r, c.g, c.b);
}

// With the rasteriser off the faces are not sent, but the values the next
// object inherits are those a drawn frame leaves.
TEST_P(VariantColours, WithTheRasteriserOffTheSameCurrentValuesAreLeft) {
  SetUpObject();
  auto current = [] {
    std::vector<float> v(16);
    gfx.GetFloatv(GL_CURRENT_COLOR, &v[0]);
    gfx.GetFloatv(GL_CURRENT_NORMAL, &v[4]);
    gfx.GetFloatv(GL_CURRENT_TEXTURE_COORDS, &v[8]);
    glGetMaterialfv(GL_FRONT, GL_DIFFUSE, &v[12]);
    return v;
  };
  auto inherited = [] {
    glColor3f(0, 0, 1);
    glNormal3f(0, 1, 0);
    gfx.TexCoord2f(0.5f, 0.5f);
  };
  inherited();
  Frame();
  const std::vector<float> drawn = current();
  inherited();
  gfx.Enable(GL_RASTERIZER_DISCARD);
  Frame();
  gfx.Disable(GL_RASTERIZER_DISCARD);
  EXPECT_EQ(current(), drawn);
}

INSTANTIATE_TEST_SUITE_P(RenderTest, VariantColours, ::testing::ValuesIn(kVariantCases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(RenderTest, TransparentFlatSendsEachCornersOwnColour) {
  AddCameras(scene, 1);
  AddObjects(scene, {{{0, 0, 0, 6}}});
  SceneObject& o = scene.objects[0];
  o.transpType = 302;
  o.blendMode = 6;  // one, one: the colour as sent
  SetVertexColours(o, 0, 0, 0, 1);
  o.vertices[1].color[0] = 1;  // bottom right corner red
  o.vertices[3].color[2] = 1;  // top left corner blue
  Frame();
  std::vector<int> nearRight = Rgb(32 + 18, 32 - 18);
  std::vector<int> nearLeft = Rgb(32 - 18, 32 + 18);
  EXPECT_GT(nearRight[0], 180);
  EXPECT_LT(nearRight[2], 40);
  EXPECT_GT(nearLeft[2], 180);
  EXPECT_LT(nearLeft[0], 40);
}

TEST_F(RenderTest, SubMaterialsZeroOneZeroBindTheirSlots) {
  AddCameras(scene, 1);
  AddObjects(scene, {{{-6, 0, 0, 2, 0}, {0, 0, 0, 2, 1}, {6, 0, 0, 2, 0}}});
  SceneObject& o = scene.objects[0];
  SceneMaterial& m = *o.material;
  m.multi = true;
  m.subMaterialCount = 2;
  AddSolidTexture(scene, m, 0, 0, {255, 0, 0});
  AddSolidTexture(scene, m, 1, 1, {0, 0, 255});
  SetVertexColours(o, 1, 1, 1, 1);
  for (bool smooth : {true, false}) {
    o.smoothShading = smooth;
    Frame();
    EXPECT_RGB_NEAR(Rgb(32 - 19, 32), 255, 0, 0);
    EXPECT_RGB_NEAR(Rgb(32, 32), 0, 0, 255);
    EXPECT_RGB_NEAR(Rgb(32 + 19, 32), 255, 0, 0);
  }
}

TEST_F(RenderTest, SubMaterialIdIsTakenModulo256) {
  AddCameras(scene, 1);
  AddObjects(scene, {{{-6, 0, 0, 2, 1}, {0, 0, 0, 2, 256}}});
  SceneObject& o = scene.objects[0];
  SceneMaterial& m = *o.material;
  m.multi = true;
  m.subMaterialCount = 2;
  AddSolidTexture(scene, m, 0, 0, {255, 0, 0});
  AddSolidTexture(scene, m, 1, 1, {0, 0, 255});
  SetVertexColours(o, 1, 1, 1, 1);
  Frame();
  EXPECT_RGB_NEAR(Rgb(32 - 19, 32), 0, 0, 255);
  EXPECT_RGB_NEAR(Rgb(32, 32), 255, 0, 0);  // 256 binds slot 0 again
}

TEST_F(RenderTest, BillboardHalfSizeComesFromTruncatedDepths) {
  AddCameras(scene, 1);
  AddObjects(scene, {{{0, 0, 0, 1}}});
  SceneObject& o = scene.objects[0];
  o.orientType = 5;
  o.opacity = 1.0f;
  o.sourceVertices[0].position[2] = 3.7f;
  o.sourceVertices[1].position[2] = -1.2f;
  Frame();
  // h = |3 - 1| = 2 units, 6.4 pixels from the centre at depth 0.
  EXPECT_RGB_NEAR(Rgb(32 + 5, 32), 255, 255, 255);
  EXPECT_RGB_NEAR(Rgb(32 - 5, 32 + 5), 255, 255, 255);
  EXPECT_RGB_NEAR(Rgb(32 + 8, 32), 0, 0, 0);
  EXPECT_RGB_NEAR(Rgb(32, 32 - 8), 0, 0, 0);
}

TEST_F(RenderTest, BillboardFacesTheCameraAtItsPivot) {
  AddCameras(scene, 1);
  AddObjects(scene, {{{0, 0, 0, 1}}});
  SceneObject& o = scene.objects[0];
  o.orientType = 5;
  o.opacity = 0.5f;
  o.position[0] = 5;  // pivot, even without a position track
  o.rotAnimated = 1;  // rotation is ignored by the sprite
  o.rotation = {0, 1, 0, 80};
  o.sourceVertices[0].position[2] = 2.0f;
  o.sourceVertices[1].position[2] = 0.0f;
  Frame();
  EXPECT_RGB_NEAR(Rgb(32 + 16, 32), 128, 128, 128);  // source alpha, one
  EXPECT_RGB_NEAR(Rgb(32 + 16 + 5, 32), 128, 128, 128);
  EXPECT_RGB_NEAR(Rgb(32, 32), 0, 0, 0);
}

TEST_F(RenderTest, OutlineShowsOnlyOutsideTheSilhouette) {
  GLint stencilBits = 0;
  gfx.GetIntegerv(GL_STENCIL_BITS, &stencilBits);
  if (stencilBits == 0) GTEST_SKIP() << "no stencil buffer";
  AddCameras(scene, 1);
  AddObjects(scene, {{{0, 0, 0, 5}}});
  SceneObject& o = scene.objects[0];
  o.renderType = 7;
  SetVertexColours(o, 1, 0, 0, 1);
  Frame();
  // The square spans 16 pixels each side of the centre. Its six corners
  // pair up as bottom edge, diagonal and top edge: 15-pixel lines of white
  // at alpha 0.6 added over black, kept only outside the filled square.
  EXPECT_RGB_NEAR(Rgb(32, 32), 255, 0, 0);           // the diagonal stays hidden
  EXPECT_RGB_NEAR(Rgb(32, 32 + 14), 255, 0, 0);      // inside, next to the top edge
  EXPECT_RGB_NEAR(Rgb(32, 32 + 19), 153, 153, 153);  // outside the top edge
  EXPECT_RGB_NEAR(Rgb(32, 32 - 19), 153, 153, 153);  // outside the bottom edge
  EXPECT_RGB_NEAR(Rgb(32, 32 + 27), 0, 0, 0);
  EXPECT_FALSE(gfx.IsEnabled(GL_STENCIL_TEST));
}

TEST_F(RenderTest, TwoLayerFallbackWithoutSubMaterialsDrawsOnePass) {
  AddCameras(scene, 1);
  AddObjects(scene, {{{0, 0, 0, 3}}});
  SceneObject& o = scene.objects[0];
  o.fillerType = 50;
  o.multitextureReady = false;
  SetVertexColours(o, 1, 1, 1, 1);
  AddSolidTexture(scene, *o.material, 0, 0, {0, 255, 0});
  AddSolidTexture(scene, *o.material, 1, 1, {255, 0, 0});
  Frame();
  EXPECT_RGB_NEAR(Rgb(32, 32), 0, 255, 0);
  GLint func = 0;
  gfx.GetIntegerv(GL_DEPTH_FUNC, &func);
  EXPECT_EQ(func, GL_LESS);
}

TEST_F(RenderTest, TwoLayerFallbackAddsTheBlendedSecondLayer) {
  AddCameras(scene, 1);
  AddObjects(scene, {{{0, 0, 0, 3}}});
  SceneObject& o = scene.objects[0];
  o.fillerType = 50;
  o.multitextureReady = false;
  o.detailBlend = 51;  // source alpha, one
  o.detailAlpha = 0.5f;
  o.material->multi = true;
  o.material->subMaterialCount = 2;
  SetVertexColours(o, 1, 1, 1, 1);
  AddSolidTexture(scene, *o.material, 0, 0, {0, 255, 0});
  AddSolidTexture(scene, *o.material, 1, 1, {255, 0, 0});
  Frame();
  EXPECT_RGB_NEAR(Rgb(32, 32), 128, 255, 0);
}

TEST_F(RenderTest, DetailAddsTheSphereMappedLayerAndRestoresDepth) {
  AddCameras(scene, 1);
  AddObjects(scene, {{{0, 0, 0, 3}}});
  SceneObject& o = scene.objects[0];
  o.fillerType = 70;
  o.layerAlpha0 = 1.0f;
  o.layerAlpha1 = 0.5f;
  o.secondBlendMode = 0;  // source alpha, one
  o.material->multi = true;
  o.material->subMaterialCount = 2;
  SetVertexColours(o, 1, 1, 1, 1);
  AddSolidTexture(scene, *o.material, 0, 0, {0, 255, 0});
  AddSolidTexture(scene, *o.material, 1, 1, {255, 0, 0});
  Frame();
  EXPECT_RGB_NEAR(Rgb(32, 32), 128, 255, 0);
  EXPECT_TRUE(gfx.IsEnabled(GL_DEPTH_TEST));
  GLboolean depthWrites = GL_FALSE;
  gfx.GetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
  EXPECT_TRUE(depthWrites);

  o.material->multi = false;  // without sub-materials only the first pass
  Frame();
  EXPECT_RGB_NEAR(Rgb(32, 32), 0, 255, 0);
}

TEST_F(RenderTest, TwoLayerThroughTwoTextureUnitsMultipliesTheLayers) {
  if (!DisplayHasExtension("GL_ARB_multitexture")) GTEST_SKIP() << "no multitexture";
  glExtensions.ActiveTextureARB =
      reinterpret_cast<PFNGLACTIVETEXTUREARBPROC>(DisplayGetProcAddress("glActiveTextureARB"));
  glExtensions.MultiTexCoord2fARB =
      reinterpret_cast<PFNGLMULTITEXCOORD2FARBPROC>(DisplayGetProcAddress("glMultiTexCoord2fARB"));
  AddCameras(scene, 1);
  AddObjects(scene, {{{0, 0, 0, 3}}});
  SceneObject& o = scene.objects[0];
  o.fillerType = 50;
  o.multitextureReady = true;
  o.effect0 = 2;  // no sphere map on the second unit
  o.layerAlpha0 = 1.0f;
  SetVertexColours(o, 1, 1, 1, 1);
  AddSolidTexture(scene, *o.material, 0, 0, {255, 128, 255});
  AddSolidTexture(scene, *o.material, 1, 1, {128, 255, 255});
  Frame();
  EXPECT_RGB_NEAR(Rgb(32, 32), 128, 128, 255);
  // The second unit is switched off again after the object.
  glExtensions.ActiveTextureARB(GL_TEXTURE1_ARB);
  EXPECT_FALSE(gfx.IsEnabled(GL_TEXTURE_2D));
  glExtensions.ActiveTextureARB(GL_TEXTURE0_ARB);
  EXPECT_TRUE(gfx.IsEnabled(GL_TEXTURE_2D));
  glExtensions = GLExtensionEntryPoints();
}

TEST_F(RenderTest, BumpWithoutCombinersDrawsTheBaseTextureInTheLightColour) {
  AddCameras(scene, 1);
  AddObjects(scene, {{{0, 0, 0, 3}}});
  AddLights(scene, 1);
  SceneObject& o = scene.objects[0];
  o.fillerType = 41;
  o.bumpMode = 0;
  o.bumpLightId = 0;
  SetVertexColours(o, 1, 1, 1, 1);
  AddSolidTexture(scene, *o.material, 0, 0, {255, 255, 0});
  AddSolidTexture(scene, *o.material, 1, 1, {0, 0, 255});
  Frame();
  // Light at (0, 0, 10): encoded vector (0.5, 0.5, 1.0), times the base texture.
  EXPECT_RGB_NEAR(Rgb(32, 32), 128, 128, 0);
  EXPECT_NEAR(o.bumpLightVector[0], 0.5f, 1e-6f);
  EXPECT_NEAR(o.bumpLightVector[2], 1.0f, 1e-6f);
}

namespace {

// One variant drawn on its own: the depth state it must leave for the
// objects after it (a draw call in the middle of a primitive would be
// discarded and raise an error).
struct DepthCase {
  const char* name;
  int fillerType;
  int transpType;
  bool multi;  // sub-materials: the two-layer and detail variants add a second pass
  bool depthWrites;
};

const DepthCase kDepthCases[] = {
    {"textured", 20, 301, false, true},
    {"environment", 30, 301, false, true},
    {"material coloured", 40, 301, false, false},
    {"bump", 41, 301, false, true},
    {"two-layer fallback", 50, 301, false, true},
    {"two-layer fallback, second pass", 50, 301, true, true},
    {"detail", 70, 301, false, true},
    {"detail, second pass", 70, 301, true, true},
    {"transparent", 20, 302, false, false},
};

void PrintTo(const DepthCase& c, std::ostream* os) { *os << c.name; }

class VariantDepthState : public RenderTest, public ::testing::WithParamInterface<DepthCase> {};

}  // namespace

TEST_P(VariantDepthState, ObjectLeavesTheDepthStateForTheNextObject) {
  const DepthCase& c = GetParam();
  glExtensions = GLExtensionEntryPoints();  // no combiners: the bump variant draws its base texture
  AddCameras(scene, 1);
  AddObjects(scene, {{{0, 0, 0, 3}}});
  SceneObject& o = scene.objects[0];
  o.fillerType = c.fillerType;
  o.transpType = c.transpType;
  o.multitextureReady = false;
  o.secondBlendMode = 0;
  o.material->multi = c.multi;
  o.material->subMaterialCount = c.multi ? 2 : 0;
  Frame();
  // As the scene pass leaves it before each object.
  gfx.DepthFunc(GL_LESS);
  gfx.DepthMask(GL_FALSE);
  gfx.Enable(GL_DEPTH_TEST);
  while (glGetError() != GL_NO_ERROR) {
  }
  DrawObject(o);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_TRUE(gfx.IsEnabled(GL_DEPTH_TEST));
  GLboolean depthWrites = GL_FALSE;
  gfx.GetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
  EXPECT_EQ(depthWrites == GL_TRUE, c.depthWrites);
  GLint func = 0;
  gfx.GetIntegerv(GL_DEPTH_FUNC, &func);
  EXPECT_EQ(func, GL_LESS);
}

INSTANTIATE_TEST_SUITE_P(RenderTest, VariantDepthState, ::testing::ValuesIn(kDepthCases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// A detail object with a second layer is followed by a transparent one
// behind it: the depth test is back on, so the covered part stays hidden.
TEST_F(RenderTest, ObjectsAfterTheDetailSecondLayerAreDepthTested) {
  AddCameras(scene, 1);
  AddObjects(scene, {{{0, 0, 2, 3}}, {{0, 0, -2, 6}}});
  SceneObject& front = scene.objects[0];
  front.fillerType = 70;
  front.layerAlpha0 = 1.0f;
  front.layerAlpha1 = 0.0f;
  front.secondBlendMode = 0;  // source alpha, one: the second layer adds nothing
  front.material->multi = true;
  front.material->subMaterialCount = 2;
  SetVertexColours(front, 0, 1, 0, 1);
  SceneObject& back = scene.objects[1];
  back.transpType = 302;
  back.blendMode = 6;  // one, one
  SetVertexColours(back, 1, 0, 0, 1);  // flat transparent: each corner's own colour
  Frame();
  EXPECT_RGB_NEAR(Rgb(32, 32), 0, 255, 0);  // covered by the front square
  EXPECT_RGB_NEAR(Rgb(32 + 14, 32), 255, 0, 0);  // only the back square
}
