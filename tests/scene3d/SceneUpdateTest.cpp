#include <gtest/gtest.h>

#include <cmath>

#include "scene3d/SceneUpdateFixtures.h"
#include "scene3d/V3DFixtures.h"
#include "support/HeadlessGL.h"
#include "render/VKL_Renderer.h"

namespace {
const float kPi = 3.14159265358979f;

// A moving point per frame f: (f, 2f, 3f) as the file stores it.
std::vector<V3DPoint> Ramp(int count, float scale = 1.0f) {
  std::vector<V3DPoint> keys;
  for (int f = 0; f < count; ++f) keys.push_back({scale * f, 2.0f * scale * f, 3.0f * scale * f});
  return keys;
}

// A scene of frameCount frames with one camera whose position, target and
// field of view follow tracks, and one object with a position track.
V3DScene TrackedScene(uint16_t frameCount) {
  V3DScene s;
  s.frameCount = frameCount;
  s.materials = {PlainMaterial()};
  V3DObject o = Triangle("Mover");
  o.positionTrack = Ramp(frameCount + 1, 10.0f);
  s.objects = {o};
  V3DCamera c = Camera("Camera01");
  c.positionTrack = Ramp(frameCount + 1);
  c.rotationTrack.assign(frameCount + 1, V3DRotation{0, 0, 1, 0});
  c.targetTrack = Ramp(frameCount + 1, -1.0f);
  std::vector<float> fov;
  for (int f = 0; f <= frameCount; ++f) fov.push_back(kPi / 180.0f * (30.0f + f));
  c.fovTrack = fov;
  s.cameras = {c};
  return s;
}
}  // namespace

TEST(SceneUpdate, SceneTimeWrapsByDirection) {
  const struct {
    bool forward;
    int32_t step;
    float from;
    float expected;
  } cases[] = {
      {true, 1, 97.0f, 98.0f},
      {true, 1, 98.0f, 6.0f},    // past frameCount - 2: loopStartFrame + 1
      {true, 3, 96.5f, 6.0f},
      {false, 1, 3.0f, 2.0f},
      {false, 1, 1.5f, 98.0f},   // 0.5 is below 1: frameCount - 2, whatever the loop start
      {true, -2, 2.0f, 98.0f},   // a negative step plays backward and wraps as backward play does
      {false, -1, 98.0f, 6.0f},  // and the other way round
  };
  for (const auto& c : cases) {
    Scene3D scene;
    scene.frameCount = 100;
    scene.loopStartFrame = 5;
    scene.playForward = c.forward;
    scene.frameStep = c.step;
    scene.currentFrame = c.from;
    scene.SceneUpdate();
    EXPECT_FLOAT_EQ(scene.currentFrame, c.expected) << c.forward << " " << c.step << " " << c.from;
  }
}

TEST(SceneUpdate, CameraAndObjectTakeTheKeysOfTheTruncatedFrame) {
  Scene3D scene;
  ASSERT_EQ(Load(scene, TrackedScene(10)), "");
  scene.currentFrame = 2.7f;
  scene.SceneUpdate();  // 3.7: frame 3
  const SceneCamera& c = scene.cameras[0];
  // Key 3 is (3, 6, 9) in the file, held as (3, 9, -6).
  EXPECT_FLOAT_EQ(c.position[0], 3.0f);
  EXPECT_FLOAT_EQ(c.position[1], 9.0f);
  EXPECT_FLOAT_EQ(c.position[2], -6.0f);
  EXPECT_FLOAT_EQ(c.target[1], -9.0f);
  EXPECT_NEAR(c.fov, 33.0f, 1e-4);
  EXPECT_FLOAT_EQ(scene.objects[0].position[0], 30.0f);
  EXPECT_FLOAT_EQ(scene.objects[0].position[1], 90.0f);
}

TEST(SceneUpdate, ShortScenesKeepTheFrameOnTheTracks) {
  // One frame: backward play wraps to frameCount - 2 = -1, which shows
  // frame 0; forward play wraps to frame 1. Neither may read before or past
  // the tracks.
  for (bool forward : {true, false}) {
    Scene3D scene;
    ASSERT_EQ(Load(scene, TrackedScene(1)), "");
    scene.playForward = forward;
    for (int i = 0; i < 4; ++i) scene.SceneUpdate();
    const float expected = forward ? 1.0f : 0.0f;
    EXPECT_FLOAT_EQ(scene.cameras[0].position[0], expected) << forward;
    EXPECT_FLOAT_EQ(scene.objects[0].position[0], 10.0f * expected) << forward;
  }
}

TEST(SceneUpdate, SceneWithoutCamerasMovesOnlyItsTime) {
  Scene3D scene;
  scene.frameCount = 20;
  AddObjects(scene, {"Box01"});
  SceneObject& o = scene.objects[0];
  MakeKeys(o, scene.frameCount);
  o.posAnimated = 1;
  o.posKeyCount = 21;
  o.keys[1].position[0] = 5.0f;
  o.ownClockEnabled = true;
  o.ownClockEnd = 10;
  scene.lightCount = 1;
  scene.lights = new SceneLight[1];
  scene.lights[0].posAnimated = 1;
  scene.lights[0].posKeys = new FrameKey[21];
  scene.lights[0].posKeyCount = 21;
  scene.SceneUpdate();
  EXPECT_EQ(scene.currentFrame, 1.0f);
  EXPECT_EQ(o.position[0], 0.0f);
  EXPECT_EQ(o.ownClockFrame, 0);
  EXPECT_EQ(scene.lights[0].glowSpinA, 0.0f);
}

TEST(SceneUpdate, WrappedPositionTrackSetsTheFrameOfEveryLaterTrack) {
  SceneObject o;
  MakeMesh(o, 3, 1);
  const int32_t frameCount = 200;
  MakeKeys(o, frameCount);
  o.posAnimated = o.rotAnimated = o.scaleAnimated = o.morphAnimated = 1;
  o.posKeyCount = 50;
  o.rotKeyCount = o.scaleKeyCount = 150;
  MorphVertex blocks[201][3];
  for (int f = 0; f < 201; ++f) {
    o.keys[f].position[0] = static_cast<float>(f);
    o.keys[f].rotation = AxisAngle{0.0f, 1.0f, 0.0f, static_cast<float>(f)};
    o.keys[f].scale[2] = static_cast<float>(f);
    for (MorphVertex& v : blocks[f]) v = MorphVertex{static_cast<float>(f), 0.0f, 0.0f};
    o.keys[f].morph = blocks[f];
  }
  o.ObjectUpdate(120, frameCount);
  EXPECT_EQ(o.position[0], 20.0f);
  EXPECT_EQ(o.rotation.angle, 20.0f);
  EXPECT_EQ(o.rotation.y, 1.0f);
  EXPECT_EQ(o.scale[2], 20.0f);
  EXPECT_EQ(o.vertices[2].position[0], 20.0f);
}

TEST(SceneUpdate, RotationKeysAccumulateAndRestartWhenTheTrackWraps) {
  SceneObject o;
  MakeKeys(o, 10);
  o.rotAnimated = 1;
  o.rotKeyCount = 4;
  for (int f = 0; f < 4; ++f) o.keys[f].rotation = AxisAngle{1.0f, 0.0f, 0.0f, 10.0f};
  o.firstRotation = o.keys[0].rotation;
  for (int f : {1, 2, 3}) o.ObjectUpdate(f, 10);
  EXPECT_FLOAT_EQ(o.rotation.angle, 30.0f);
  o.ObjectUpdate(5, 10);  // past the track: the first key's angle, then this key's increment
  EXPECT_FLOAT_EQ(o.rotation.angle, 20.0f);
  EXPECT_EQ(o.rotation.x, 1.0f);
}

TEST(SceneUpdate, OwnClockLoopsOrStopsAndDrivesTheTracks) {
  for (bool loops : {true, false}) {
    SceneObject o;
    MakeKeys(o, 30);
    o.posAnimated = 1;
    o.posKeyCount = 31;
    for (int f = 0; f < 31; ++f) o.keys[f].position[1] = static_cast<float>(f);
    o.ownClockEnabled = true;
    o.ownClockStart = o.ownClockFrame = 10;
    o.ownClockEnd = 20;
    o.ownClockLoops = loops;
    std::vector<int32_t> frames;
    for (int i = 0; i < 12; ++i) {
      o.ObjectUpdate(3, 30);  // the scene frame does not count
      frames.push_back(static_cast<int32_t>(o.position[1]));
    }
    const std::vector<int32_t> looping = {11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 10, 11};
    const std::vector<int32_t> stopping = {11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 20, 20};
    EXPECT_EQ(frames, loops ? looping : stopping);
  }
}

TEST(SceneUpdate, OwnClockOutsideTheTracksStaysInsideTheArrays) {
  // A clock before frame 0 shows frame 0; past the end of the scale and
  // morph tracks they start over, as the position and rotation tracks do.
  SceneObject o;
  MakeMesh(o, 3, 1);
  const int32_t frameCount = 10;
  MakeKeys(o, frameCount);
  o.scaleAnimated = o.morphAnimated = 1;
  o.scaleKeyCount = 5;
  MorphVertex blocks[11][3];
  for (int f = 0; f < 11; ++f) {
    if (f < 5) o.keys[f].scale[0] = 100.0f + f;
    for (MorphVertex& v : blocks[f]) v = MorphVertex{0.0f, static_cast<float>(f), 0.0f};
    o.keys[f].morph = blocks[f];
  }
  o.ownClockEnabled = true;
  o.ownClockStart = o.ownClockFrame = -3;
  o.ownClockEnd = 1000;
  o.ObjectUpdate(0, frameCount);  // clock -2
  EXPECT_EQ(o.scale[0], 100.0f);
  EXPECT_EQ(o.vertices[0].position[1], 0.0f);
  o.ownClockFrame = 36;
  o.ObjectUpdate(0, frameCount);  // clock 37
  EXPECT_EQ(o.scale[0], 102.0f);                // 37 mod 5
  EXPECT_EQ(o.vertices[0].position[1], 4.0f);  // 37 mod 11
}

TEST(SceneUpdate, LightFollowsItsTracksAimsItsSpotAndPulsesItsGlows) {
  HeadlessGL gl;
  ASSERT_TRUE(gl.ok());
  gfx.Disable(GL_LIGHT0);
  Scene3D scene;
  scene.frameCount = 10;
  scene.cameraCount = 1;
  scene.cameras = new SceneCamera[1];
  scene.lightCount = 2;
  scene.lights = new SceneLight[2];
  SceneLight& l = scene.lights[0];
  l.glNumber = GL_LIGHT0;
  l.enabled = l.hasTarget = true;
  l.posAnimated = l.targetAnimated = 1;
  l.posKeyCount = l.targetKeyCount = 11;
  l.posKeys = new FrameKey[11];
  l.targetKeys = new FrameKey[11];
  l.posKeys[1].position[0] = 50.0f;
  l.targetKeys[1].position[1] = 8.0f;
  l.position[1] = 2.0f;  // before the update: direction (0, 8 - 2, 0)
  l.glowGrowSpeed = 2.0f;
  l.glowShrinkSpeed = 3.0f;
  l.glowSizeA = 70.0f;
  l.glowLimitA = 71;  // grows to 72, past the limit: starts shrinking
  l.glowGrowingA = true;
  l.glowSizeB = 12.0f;
  l.glowMinB = 10.0f;  // shrinks to 9, below the minimum: starts growing
  l.glowGrowingB = false;
  SceneLight& still = scene.lights[1];  // no position track: not updated
  still.glNumber = GL_LIGHT1;
  still.enabled = true;

  scene.SceneUpdate();
  EXPECT_FLOAT_EQ(l.target[1], 8.0f);
  EXPECT_FLOAT_EQ(l.spotDirection[0], 0.0f);
  EXPECT_FLOAT_EQ(l.spotDirection[1], 1.0f);
  EXPECT_FLOAT_EQ(l.position[0], 50.0f);
  EXPECT_FLOAT_EQ(l.position[1], 0.0f);
  EXPECT_EQ(l.position[3], 1.0f);
  EXPECT_EQ(l.glowSpinA, 5.0f);
  EXPECT_EQ(l.glowSpinB, -3.0f);
  EXPECT_EQ(l.glowSizeA, 72.0f);
  EXPECT_FALSE(l.glowGrowingA);
  EXPECT_EQ(l.glowSizeB, 9.0f);
  EXPECT_TRUE(l.glowGrowingB);
  EXPECT_TRUE(gfx.IsEnabled(GL_LIGHT0));
  EXPECT_FALSE(gfx.IsEnabled(GL_LIGHT1));
  EXPECT_EQ(still.glowSpinA, 0.0f);

  // A frozen glow keeps its sizes; a target on the light keeps the direction.
  l.glowFrozen = true;
  l.targetKeys[2].position[0] = 50.0f;
  scene.SceneUpdate();
  EXPECT_EQ(l.glowSizeA, 72.0f);
  EXPECT_EQ(l.glowSpinA, 10.0f);
  EXPECT_FLOAT_EQ(l.spotDirection[1], 1.0f);
  EXPECT_FALSE(std::isnan(l.spotDirection[0]));
}
