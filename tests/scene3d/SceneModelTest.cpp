/*
 * Checks Scene3D and its object, camera and light records directly in memory, without files or GL:
 * constructor defaults, the two name-matching rules, the setters for clocks, morph state, camera
 * field of view, aspect ratio, frame stepping and flare visibility, morph preparation and material
 * binding. The local AddObjects gives each object a name and equal-sized working and base vertex
 * arrays but no faces or draw order, which is all these setters need. Tests write public fields
 * and arrays directly and then read back what each call changed.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "scene3d/VKL_Scene3D.h"

namespace {
// A scene with the named objects (each with the given vertex count) and
// cameras built in memory.
void AddObjects(Scene3D& scene, std::initializer_list<const char*> names, uint32_t vertexCount = 0) {
  // Copies at most sizeof name - 1 bytes of each name, so the last byte of the name array is never
  // written here.
  scene.objectCount = static_cast<uint32_t>(names.size());
  scene.objects = new SceneObject[names.size()];
  uint32_t i = 0;
  for (const char* n : names) {
    SceneObject& o = scene.objects[i++];
    std::strncpy(o.name, n, sizeof o.name - 1);
    o.vertexCount = vertexCount;
    // Working and base arrays get the same size; SetupMorph compares vertex counts between
    // objects.
    o.vertices = new MeshVertex[vertexCount];
    o.baseVertices = new MeshVertex[vertexCount];
  }
}
}  // namespace

TEST(SceneModel, DefaultsOfAFreshSceneAndObject) {
  Scene3D scene;
  EXPECT_EQ(scene.upVector[2], 1.0f);
  // All five counts start at zero.
  EXPECT_EQ(scene.objectCount + scene.cameraCount + scene.lightCount + scene.materialCount + scene.pathCount, 0u);
  SceneObject o;
  EXPECT_EQ(o.renderType, 3);
  EXPECT_EQ(o.fillerType, 20);
  EXPECT_EQ(o.transpType, 301);
  EXPECT_EQ(o.blendMode, -1);
  EXPECT_EQ(o.bumpMode, -1);
  EXPECT_EQ(o.layerAlpha0, -1.0f);
  EXPECT_EQ(o.matRange, 1);
  EXPECT_EQ(o.detailBlend, 53);
  EXPECT_FLOAT_EQ(o.detailAlpha, 0.4f);
  EXPECT_TRUE(o.useMaterial);
  SceneLight l;
  EXPECT_TRUE(l.inUse);
  EXPECT_TRUE(l.glowEnabled);
  EXPECT_FLOAT_EQ(l.spotExponent, 1.15f);
  EXPECT_EQ(l.spotCutoff, 90.0f);
}

TEST(SceneModel, NameRulesExactAndEightCharacterPrefix) {
  SceneObject o;
  std::strcpy(o.name, "Sphere01a");
  EXPECT_TRUE(o.HasName("Sphere01a"));
  // HasName is exact, so a prefix of the stored name fails.
  EXPECT_FALSE(o.HasName("Sphere01"));
  EXPECT_TRUE(o.MatchesName("Sphere01"));    // 8 characters: prefix
  EXPECT_TRUE(o.MatchesName("Sphere01zz"));  // first 8 equal
  EXPECT_FALSE(o.MatchesName("Sphere0"));    // shorter names match only themselves
  EXPECT_FALSE(o.MatchesName("sphere01"));   // case-sensitive
}

TEST(SceneModel, ObjectClockAndMorphStateUseTheExactRule) {
  Scene3D scene;
  AddObjects(scene, {"Sphere01", "Sphere01b", "Box"});
  // Only "Sphere01" itself is reached, not "Sphere01b". 10.7 and 20.2 are truncated to 10 and 20,
  // the clock frame starts at the start, and the last argument 1 turns looping on.
  scene.SetObjectClock("Sphere01", 10.7f, 20.2f, 1);
  EXPECT_TRUE(scene.objects[0].ownClockEnabled);
  EXPECT_EQ(scene.objects[0].ownClockStart, 10);
  EXPECT_EQ(scene.objects[0].ownClockFrame, 10);
  EXPECT_EQ(scene.objects[0].ownClockEnd, 20);
  EXPECT_TRUE(scene.objects[0].ownClockLoops);
  EXPECT_FALSE(scene.objects[1].ownClockEnabled);
  // Arguments 1, 0 make the morph active but not heading toward its target.
  scene.SetMorphState("Box", 1, 0);
  EXPECT_TRUE(scene.objects[2].morphActive);
  EXPECT_FALSE(scene.objects[2].morphTowardTarget);
  EXPECT_FALSE(scene.objects[0].morphActive);
}

TEST(SceneModel, CameraFovOnlyForIndicesInRange) {
  Scene3D scene;
  scene.cameraCount = 2;
  scene.cameras = new SceneCamera[2];
  // Index -1 and index 2 both lie outside 0 to cameraCount - 1, so both cameras keep the default
  // 90.
  for (int8_t index : {int8_t(-1), int8_t(2)}) scene.SetCameraFov(40.0f, index);
  EXPECT_EQ(scene.cameras[0].fov, 90.0f);
  EXPECT_EQ(scene.cameras[1].fov, 90.0f);
  scene.SetCameraFov(40.0f, 1);
  EXPECT_EQ(scene.cameras[1].fov, 40.0f);
}

TEST(SceneModel, AspectRatioLimits) {
  Scene3D scene;
  const struct {
    float ratio;
    float expected;
  } cases[] = {{0.1f, 1.3333f}, {24.0f, 1.3333f}, {23.9f, 23.9f}, {0.2f, 0.2f}, {-1.0f, 0.2f}};
  for (const auto& c : cases) {
    scene.SetAspectRatio(c.ratio);
    EXPECT_FLOAT_EQ(scene.aspectRatio, c.expected) << c.ratio;
  }
}

TEST(SceneModel, AdvanceAndRewindWrapNearTheLoopStart) {
  Scene3D scene;
  scene.frameCount = 100;
  scene.loopStartFrame = 5;
  scene.currentFrame = 97;
  // Stepping from 97 gives 98; the next step starts from 98, which is frameCount - 2, and wraps.
  scene.AdvanceFrames(1);
  EXPECT_EQ(scene.currentFrame, 98);
  scene.AdvanceFrames(1);
  EXPECT_EQ(scene.currentFrame, 6);  // past frameCount - 2: loopStartFrame + 1, not 0
  scene.currentFrame = 10;
  scene.RewindFrames(2);
  EXPECT_EQ(scene.currentFrame, 8);
  // From 8, a rewind of 1.5 falls below loopStartFrame + 2 = 7, so the frame becomes 6.
  scene.RewindFrames(1.5f);
  EXPECT_EQ(scene.currentFrame, 6);  // below loopStartFrame + 2
}

TEST(SceneModel, FlareVisibleOnlyForLightsWithAFlare) {
  Scene3D scene;
  scene.lightCount = 2;
  scene.lights = new SceneLight[2];
  scene.lights[1].hasFlare = true;
  // Indices -1 and 2 are ignored, and light 0 has no flare, so only light 1 changes.
  for (int32_t i : {-1, 0, 1, 2}) scene.SetLightFlareVisible(i, 1);
  EXPECT_FALSE(scene.lights[0].flareVisible);
  EXPECT_TRUE(scene.lights[1].flareVisible);
}

TEST(SceneModel, SetupMorphGivesWholeStepsTowardTheTarget) {
  Scene3D scene;
  AddObjects(scene, {"From", "To", "Small"}, 2);
  scene.objects[1].vertices[0].position[0] = 25.7f;
  scene.objects[1].vertices[1].position[1] = -9.0f;
  // With 10 steps the x step toward 25.7 is 2.57, kept as the whole 2. Preparing a morph does not
  // start it: morphActive stays false until SetMorphState.
  scene.SetupMorph("From", "To", 0, 10, 0);
  const SceneObject& from = scene.objects[0];
  ASSERT_TRUE(from.morphPrepared);
  EXPECT_EQ(from.morphTarget, &scene.objects[1]);
  EXPECT_TRUE(from.morphTowardTarget);
  EXPECT_EQ(from.morphSteps[0].x, 2.0f);
  EXPECT_EQ(from.morphSteps[1].y, 0.0f);  // 9 / 10 truncates to 0
  EXPECT_TRUE(from.morphMoving[0] && from.morphMoving[1]);
  EXPECT_FALSE(from.morphActive);

  delete[] scene.objects[2].vertices;  // a target with another vertex count is not prepared
  scene.objects[2].vertexCount = 1;
  scene.objects[2].vertices = new MeshVertex[1];
  scene.SetupMorph("To", "Small", 0, 10, 0);
  EXPECT_FALSE(scene.objects[1].morphPrepared);
  EXPECT_EQ(scene.objects[1].morphTarget, &scene.objects[2]);
  scene.SetupMorph("To", "From", 0, 0, 0);  // zero steps: not prepared
  EXPECT_FALSE(scene.objects[1].morphPrepared);
}

TEST(SceneModel, BindingAMaterialColoursVerticesAndResetsSubMaterials) {
  SceneObject o;
  o.vertexCount = 2;
  o.vertices = new MeshVertex[2];
  o.faceCount = 1;
  o.faces = new MeshFace[1];
  o.faces[0].subMaterial = 3;
  SceneMaterial m;
  m.diffuse[0] = 0.25f;
  m.diffuse[1] = 0.5f;
  m.diffuse[2] = 0.75f;
  m.diffuse[3] = 0.1f;
  m.multi = true;
  // A multi material leaves the face's sub-material index alone; binding the same material as
  // non-multi resets it to 0 and copies the diffuse colour into every vertex, with alpha forced to
  // 1 instead of the material's 0.1.
  o.BindMaterial(&m);
  EXPECT_EQ(o.faces[0].subMaterial, 3u);
  m.multi = false;
  o.BindMaterial(&m);
  EXPECT_EQ(o.material, &m);
  EXPECT_EQ(o.faces[0].subMaterial, 0u);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(o.vertices[i].color[1], 0.5f);
    EXPECT_EQ(o.vertices[i].color[3], 1.0f);
  }
}
