/*
 * Drives Scene3D::SetObjectProperty, which takes an object name, a property name and a float, and
 * checks which field each name writes, how floats become integer fields, which of several matching
 * objects are reached, how making an object transparent rearranges drawOrder, and the side effects
 * on vertices and on the GL line width. Scenes come from AddObjects in SceneUpdateFixtures.h,
 * which gives each object a 3-vertex, one-face mesh and an identity drawOrder. Most tests set a
 * property and then read the object's fields back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "scene3d/SceneUpdateFixtures.h"
#include "support/HeadlessGL.h"
#include "render/VKL_Renderer.h"

namespace {
// Copies the first objectCount entries of drawOrder into a vector so whole orders can be compared
// with EXPECT_EQ.
std::vector<uint32_t> DrawOrder(const Scene3D& scene) {
  return std::vector<uint32_t>(scene.drawOrder, scene.drawOrder + scene.objectCount);
}
}  // namespace

TEST(SceneProperties, EachNameSetsItsField) {
  // Integer fields truncate (10.7 gives 10, 2.9 gives 2). Some names ignore the value or test it
  // exactly: BILLBOARD sets opacity 0.8 for a value of 0, NOMAT turns the material off for 1.0 but
  // not for 1.5, FILLER_TYPE 70 sets detailAlpha to 0.3 while 70.5 leaves the default 0.4, and
  // TRANSP_TYPE 0 sets both transpType 302 and blendMode 0.
  const struct {
    const char* property;
    float value;
    std::function<float(const SceneObject&)> field;
    float expected;
  } cases[] = {
      {"ALPHA_FUNCTION", 10.7f, [](const SceneObject& o) { return o.blendMode; }, 10},
      {"ALPHA_FUNCTION", -1.0f, [](const SceneObject& o) { return o.blendMode; }, -1},
      {"ALPHA_FUNCTION_ARB1", 3.0f, [](const SceneObject& o) { return o.secondBlendMode; }, 3},
      {"ALPHA_ARB0", 0.9f, [](const SceneObject& o) { return o.layerAlpha0; }, 0.9f},
      {"ALPHA_ARB1", 0.4f, [](const SceneObject& o) { return o.layerAlpha1; }, 0.4f},
      {"EFFECT_ARB0", 2.9f, [](const SceneObject& o) { return o.effect0; }, 2},
      {"EFFECT_ARB1", 4.0f, [](const SceneObject& o) { return o.effect1; }, 4},
      {"COMBINE_RBA0", 1.0f, [](const SceneObject& o) { return o.combineMode; }, 1},
      {"BUMP_MODE", 0.0f, [](const SceneObject& o) { return o.bumpMode; }, 0},
      {"OPACITY", 0.5f, [](const SceneObject& o) { return o.opacity; }, 0.5f},
      {"LINE_WIDTH", 1.0f, [](const SceneObject& o) { return o.lineWidth; }, 1.0f},
      {"MAT_RANGE", 2.0f, [](const SceneObject& o) { return o.matRange; }, 2},
      {"BUMP_LIGHT_ID", 3.0f, [](const SceneObject& o) { return o.bumpLightId; }, 3},
      {"BILLBOARD", 0.0f, [](const SceneObject& o) { return o.opacity; }, 0.8f},
      {"NOMAT", 1.0f, [](const SceneObject& o) { return o.useMaterial; }, 0},
      {"NOMAT", 1.5f, [](const SceneObject& o) { return o.useMaterial; }, 1},
      {"USESMASK", 0.0f, [](const SceneObject& o) { return o.usesMask; }, 1},
      {"FILLER_TYPE", 30.0f, [](const SceneObject& o) { return o.fillerType; }, 30},
      {"FILLER_TYPE", 70.0f, [](const SceneObject& o) { return o.detailAlpha; }, 0.3f},
      {"FILLER_TYPE", 70.5f, [](const SceneObject& o) { return o.detailAlpha; }, 0.4f},
      {"HIDDEN_TYPE", 0.0f, [](const SceneObject& o) { return o.hidden; }, 1},
      {"RENDER_TYPE", 7.0f, [](const SceneObject& o) { return o.renderType; }, 7},
      {"SHADER_TYPE", 5.0f, [](const SceneObject& o) { return o.shaderType; }, 5},
      {"TRANSP_TYPE", 0.0f, [](const SceneObject& o) { return o.transpType; }, 302},
      {"TRANSP_TYPE", 0.0f, [](const SceneObject& o) { return o.blendMode; }, 0},
      {"ORIENT_TYPE", 5.0f, [](const SceneObject& o) { return o.orientType; }, 5},
      // Names are compared byte by byte: other spellings change nothing.
      {"render_type", 7.0f, [](const SceneObject& o) { return o.renderType; }, 3},
      {"OPACITY ", 0.5f, [](const SceneObject& o) { return o.opacity; }, 1.0f},
      // Values no integer holds give the nearest one, not a wild value.
      {"RENDER_TYPE", std::numeric_limits<float>::quiet_NaN(), [](const SceneObject& o) { return o.renderType; }, 0},
      {"MAT_RANGE", 1e20f, [](const SceneObject& o) { return o.matRange; }, 2147483647.0f},
  };
  // A fresh scene for each case, so no earlier case's change can leak into the field being read.
  for (const auto& c : cases) {
    Scene3D scene;
    AddObjects(scene, {"Box01"});
    scene.SetObjectProperty("Box01", c.property, c.value);
    EXPECT_FLOAT_EQ(c.field(scene.objects[0]), c.expected) << c.property << " " << c.value;
  }
}

TEST(SceneProperties, SceneHandledNamesStopAtTheFirstMatchRenderNamesReachEveryMatch) {
  Scene3D scene;
  AddObjects(scene, {"Plane01", "Plane01", "Plane02"});
  // OPACITY reaches only the first "Plane01"; the second keeps the default 1.0.
  scene.SetObjectProperty("Plane01", "OPACITY", 0.5f);
  EXPECT_EQ(scene.objects[0].opacity, 0.5f);
  EXPECT_EQ(scene.objects[1].opacity, 1.0f);
  scene.SetObjectProperty("Plane01", "LINE_WIDTH", 0.5f);  // the one scene-handled name that goes on
  EXPECT_EQ(scene.objects[1].lineWidth, 0.5f);
  // HIDDEN_TYPE reaches both "Plane01" objects but not "Plane02".
  scene.SetObjectProperty("Plane01", "HIDDEN_TYPE", 0.0f);
  EXPECT_TRUE(scene.objects[0].hidden);
  EXPECT_TRUE(scene.objects[1].hidden);
  EXPECT_FALSE(scene.objects[2].hidden);
  // The value does not choose the state: 1.0 flips hidden back just as 0.0 set it.
  scene.SetObjectProperty("Plane01", "HIDDEN_TYPE", 1.0f);  // each call toggles
  EXPECT_FALSE(scene.objects[0].hidden);
}

TEST(SceneProperties, ObjectsMatchByFullNameOrFirstEightCharacters) {
  Scene3D scene;
  AddObjects(scene, {"GAMUT", "GAMUT01", "Sphere01a", "Sphere01b", "Sphere0"});
  // The 5-character "GAMUT" matches only itself, not "GAMUT01"; the 8-character "Sphere01" matches
  // both "Sphere01a" and "Sphere01b" but not "Sphere0". Untouched objects keep the default render
  // type 3.
  scene.SetObjectProperty("GAMUT", "RENDER_TYPE", 2.0f);
  scene.SetObjectProperty("Sphere01", "RENDER_TYPE", 4.0f);
  std::vector<int32_t> types;
  for (uint32_t i = 0; i < scene.objectCount; ++i) types.push_back(scene.objects[i].renderType);
  EXPECT_EQ(types, (std::vector<int32_t>{2, 3, 4, 4, 3}));
}

TEST(SceneProperties, TransparentObjectsSwapWithTheLastOpaqueOne) {
  Scene3D scene;
  AddObjects(scene, {"A", "B", "C", "D"});
  // B sits at position 1 and the last opaque object in drawing order is D at position 3, so the
  // two swap: {0, 3, 2, 1}.
  scene.SetObjectProperty("B", "TRANSP_TYPE", 0.0f);
  EXPECT_EQ(DrawOrder(scene), (std::vector<uint32_t>{0, 3, 2, 1}));
  // D now sits at position 1 and the last opaque object is C at position 2, so they swap: {0, 2,
  // 3, 1}.
  scene.SetObjectProperty("D", "TRANSP_TYPE", 0.0f);
  EXPECT_EQ(DrawOrder(scene), (std::vector<uint32_t>{0, 2, 3, 1}));
  // Any property set to 40 reorders too, even one that changes nothing.
  scene.SetObjectProperty("A", "no_such_property", 40.0f);
  // A at position 0 swaps with C, the last opaque object, at position 1.
  EXPECT_EQ(DrawOrder(scene), (std::vector<uint32_t>{2, 0, 3, 1}));
  // 39 is not 40, so nothing moves.
  scene.SetObjectProperty("C", "FILLER_TYPE", 39.0f);
  EXPECT_EQ(DrawOrder(scene), (std::vector<uint32_t>{2, 0, 3, 1}));
}

TEST(SceneProperties, WithNoOpaqueObjectBehindTheFirstPlaceTheNextMatchIsTried) {
  Scene3D scene;
  AddObjects(scene, {"Glass", "Glass", "Pane", "Wall"});
  scene.objects[2].transpType = 302;
  scene.objects[3].transpType = 302;
  // The last opaque object in drawing order is object 1: object 0 takes its
  // place, and the operation ends with object 1 still opaque.
  scene.SetObjectProperty("Glass", "TRANSP_TYPE", 0.0f);
  EXPECT_EQ(DrawOrder(scene), (std::vector<uint32_t>{1, 0, 2, 3}));
  EXPECT_EQ(scene.objects[1].transpType, 301);
  // Now only position 0 holds an opaque object: nothing moves, and the
  // second "Glass" is made transparent as well.
  scene.SetObjectProperty("Glass", "TRANSP_TYPE", 0.0f);
  // Neither call moved Pane or Wall, which were already transparent.
  EXPECT_EQ(DrawOrder(scene), (std::vector<uint32_t>{1, 0, 2, 3}));
  EXPECT_EQ(scene.objects[1].transpType, 302);
}

TEST(SceneProperties, OrientTypeTakesTheAbsoluteOffsetFromThePivotEachTime) {
  Scene3D scene;
  AddObjects(scene, {"Sprite"}, 1);
  SceneObject& o = scene.objects[0];
  o.position[0] = 10.0f;
  o.position[1] = -5.0f;
  SetPosition(o.vertices[0], 4.0f, -9.0f, 2.0f);
  // Each call sets every coordinate to its absolute distance from the object's position, except z.
  // Worked: from (4, -9) with position (10, -5), |4 - 10| = 6 and |-9 + 5| = 4; the second call,
  // from (6, 4), gives |6 - 10| = 4 and |4 + 5| = 9.
  scene.SetObjectProperty("Sprite", "ORIENT_TYPE", 5.0f);
  EXPECT_EQ(o.vertices[0].position[0], 6.0f);
  EXPECT_EQ(o.vertices[0].position[1], 4.0f);
  EXPECT_EQ(o.vertices[0].position[2], 2.0f);
  scene.SetObjectProperty("Sprite", "ORIENT_TYPE", 5.0f);
  EXPECT_EQ(o.vertices[0].position[0], 4.0f);
  EXPECT_EQ(o.vertices[0].position[1], 9.0f);
}

TEST(SceneProperties, FillerTypeKeepsAnEarlierDetailAlpha) {
  Scene3D scene;
  AddObjects(scene, {"BACK"});
  // 70 sets detailAlpha to 0.3; the later 20 changes only fillerType.
  scene.SetObjectProperty("BACK", "FILLER_TYPE", 70.0f);
  scene.SetObjectProperty("BACK", "FILLER_TYPE", 20.0f);
  EXPECT_EQ(scene.objects[0].fillerType, 20);
  EXPECT_FLOAT_EQ(scene.objects[0].detailAlpha, 0.3f);
}

TEST(SceneProperties, RestoreMorphPutsTheBaseShapeBack) {
  Scene3D scene;
  AddObjects(scene, {"roots", "roots"}, 2);
  for (int k = 0; k < 2; ++k) {
    SetPosition(scene.objects[k].baseVertices[1], 1.0f, 2.0f, 3.0f);
    SetPosition(scene.objects[k].vertices[1], 7.0f, 7.0f, 7.0f);
  }
  // RESTORE_MORPH copies the base vertices back over the working ones.
  scene.SetObjectProperty("roots", "RESTORE_MORPH", 0.0f);
  EXPECT_EQ(scene.objects[0].vertices[1].position[0], 1.0f);
  EXPECT_EQ(scene.objects[0].vertices[1].position[2], 3.0f);
  EXPECT_EQ(scene.objects[1].vertices[1].position[0], 7.0f);  // first match only
}

TEST(SceneProperties, LineWidthAboveOneSetsTheGLLineWidthToTwelve) {
  // A real GL context is needed because LINE_WIDTH can change the GL line width through gfx.
  HeadlessGL gl;
  ASSERT_TRUE(gl.ok());
  gfx.LineWidth(3.0f);
  Scene3D scene;
  AddObjects(scene, {"Wire"});
  // A width of exactly 1.0 leaves the GL width at the 3.0 set above.
  scene.SetObjectProperty("Wire", "LINE_WIDTH", 1.0f);
  float width = 0.0f;
  gfx.GetFloatv(GL_LINE_WIDTH, &width);
  EXPECT_EQ(width, 3.0f);
  scene.SetObjectProperty("Wire", "LINE_WIDTH", 1.5f);
  gfx.GetFloatv(GL_LINE_WIDTH, &width);
  EXPECT_EQ(width, 12.0f);
  EXPECT_EQ(scene.objects[0].lineWidth, 1.5f);
}

TEST(SceneProperties, AnEmptySceneOrAnObjectWithoutDrawOrderTakesNoHarm) {
  Scene3D empty;
  // An empty scene has no objects and no drawOrder; the call must simply return.
  empty.SetObjectProperty("Box01", "TRANSP_TYPE", 40.0f);
  Scene3D scene;
  AddObjects(scene, {"Box01"});
  delete[] scene.drawOrder;
  scene.drawOrder = nullptr;
  // Without a drawOrder the object is still made transparent; only the reordering is skipped.
  scene.SetObjectProperty("Box01", "TRANSP_TYPE", 0.0f);
  EXPECT_EQ(scene.objects[0].transpType, 302);
}
