// The show's composition built on the sample show: every scene loaded into
// its slot without a notice, tuned, and the engine in its opening state.
#include <gtest/gtest.h>

#include <sstream>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/VKL_DemoEngine.h"
#include "platform/VKL_Display.h"
#include "support/HeadlessGL.h"
#include "support/ScratchDir.h"
#include "support/SuiteShow.h"
#include "tools/authoring/ShowMaker.h"
#include "render/VKL_Renderer.h"

namespace {
// The context size; Build passes 320.9 by 240.9 and the checks expect 320 and 240 back in
// viewports, distortions and flashes, so the engine must drop the fraction rather than round it.
constexpr int kWidth = 320;
constexpr int kHeight = 240;
// The slots the sample show fills; 6, 8 and 15 must stay empty, and the loops over fog, lights,
// particles and flares walk only these seven.
constexpr int kLoadedSlots[] = {0, 1, 2, 3, 4, 5, 7};

// Runs the test inside `dir`, and goes back afterwards.
class WorkingDirectory {
 public:
  // The member initializer runs before the body, so the old directory is saved before the change.
  explicit WorkingDirectory(const std::string& dir) : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  // Restoring here brings the directory back however the scope ends, including by an exception
  // from the engine.
  ~WorkingDirectory() { std::filesystem::current_path(previous_); }

 private:
  std::filesystem::path previous_;
};

// Linear scan by exact name; with duplicate names the first wins, and nullptr comes back when
// nothing matches.
const SceneObject* FindObject(const Scene3D& scene, const char* name) {
  for (uint32_t i = 0; i < scene.objectCount; ++i)
    if (std::strcmp(scene.objects[i].name, name) == 0) return &scene.objects[i];
  return nullptr;
}

// Each test gets a fresh headless context and engine, while the show files on disk are made once
// and shared by the whole suite.
class Composition : public testing::Test {
 protected:
  // One short sample show for the suite.
  static void SetUpTestSuite() { show_.Make(kMinShowSeconds); }
  // Runs after the last test, so every test sees the same show files.
  static void TearDownTestSuite() { show_.Drop(); }

  // Without a working context no engine call is made; the test stops here.
  void SetUp() override { ASSERT_TRUE(gl.ok()); }
  // Deletes only a separate target context the engine made; when it is the window's own context,
  // deleting it here would leave nothing for the window. This runs before the members are
  // destroyed, so the engine is still alive.
  void TearDown() override {
    const RenderTarget& target = engine->renderTarget;
    if (target.targetContext && target.targetContext != target.windowContext)
      DisplayDeleteContext(target.targetContext);
  }

  // Builds the show from the data in `dir`; returns the notices it gave.
  std::string Build(const std::string& dir) {
    // The engine opens its files by relative paths such as escena/vesk.v3d, so they are found
    // under `dir`; the old directory comes back when Build returns.
    WorkingDirectory inside(dir);
    // Set before the build, so the first test can expect detailMaps on in every loaded scene.
    engine->SetDetailMaps(true);
    // Everything the engine writes to stderr during the build becomes the return value; an empty
    // string means the show built without a notice.
    testing::internal::CaptureStderr();
    engine->BuildShow(kWidth + 0.9f, kHeight + 0.9f, 32);  // truncated to whole pixels
    // Removes only the driver's combiner lines, so any other notice still reaches the test.
    return WithoutCombinerComplaints(testing::internal::GetCapturedStderr());
  }

  // A driver without register combiners (Windows' opengl32 gives no entry
  // point for them) says so for every object: the driver's, not the show's.
  static std::string WithoutCombinerComplaints(const std::string& said) {
    // rfind(prefix, 0) returns 0 only when the line begins with the prefix, so only lines that
    // start with a combiner notice are dropped. Each kept line gets a newline back, even a last
    // line that had none.
    std::istringstream lines(said);
    std::string kept;
    for (std::string line; std::getline(lines, line);)
      if (line.rfind("Vkl error graver!: glCombiner", 0) != 0 && line.rfind("Vkl error graver!: glFinalCombiner", 0) != 0)
        kept += line + "\n";
    return kept;
  }

  // The target's start state is enabled only in the target's own context.
  static bool TargetContextCurrent() { return gfx.IsEnabled(GL_RESCALE_NORMAL); }

  // One show shared by every test; static inline lets it be defined in the class without a
  // separate definition.
  static inline SuiteShow show_;
  // Declared before the engine, so the context exists when the engine is constructed and is
  // destroyed after the engine is.
  HeadlessGL gl{kWidth, kHeight};
  std::unique_ptr<DemoEngine> engine = std::make_unique<DemoEngine>();
};

// An empty result from Build means no notice at all, once the driver's combiner complaints are
// removed.
TEST_F(Composition, SampleShowLoadsEverySceneIntoItsSlotWithoutNotice) {
  ASSERT_TRUE(show_.Made());
  EXPECT_EQ(Build(show_.Path()), "");
  for (int slot : kLoadedSlots) {
    SCOPED_TRACE("slot " + std::to_string(slot));
    const Scene3D& scene = engine->scenes[slot];
    EXPECT_STREQ(scene.LoadFault(), "");
    EXPECT_GT(scene.objectCount, 0u);
    EXPECT_TRUE(scene.detailMaps);
    EXPECT_EQ(scene.viewport[2], kWidth);
    EXPECT_EQ(scene.viewport[3], kHeight);
    EXPECT_NE(scene.textureNames[0], 0u);  // textures made in the target's shared context
  }
  // The slots outside kLoadedSlots must stay without objects.
  for (int slot : {6, 8, 15}) EXPECT_EQ(engine->scenes[slot].objectCount, 0u) << slot;
}

// All the values here come from the tuning applied after each scene file loads.
TEST_F(Composition, EachSceneGetsItsLightingFogNearPlaneLightsAndCameras) {
  ASSERT_TRUE(show_.Made());
  Build(show_.Path());
  const Scene3D* s = engine->scenes;
  // Scene-wide values, fog only in slot 1.
  EXPECT_FLOAT_EQ(s[5].glowBaseSize, 257.0f);
  EXPECT_FLOAT_EQ(s[4].fogBlue, 0.37f);
  EXPECT_FLOAT_EQ(s[0].fogDensity, 0.17f);
  for (int slot : kLoadedSlots) EXPECT_EQ(s[slot].fogEnabled, slot == 1) << slot;
  EXPECT_FLOAT_EQ(s[2].nearPlane, 4.5f);
  EXPECT_FLOAT_EQ(s[3].nearPlane, 1.5f);
  EXPECT_FLOAT_EQ(s[7].nearPlane, 4.05f);
  EXPECT_FLOAT_EQ(s[0].nearPlane, 0.5f);

  // Lights: switched on, in use, their spot and glow visibility as tuned.
  for (int slot : kLoadedSlots) {
    for (uint32_t i = 0; i < s[slot].lightCount; ++i) {
      EXPECT_TRUE(s[slot].lights[i].enabled) << slot << "/" << i;
      EXPECT_TRUE(s[slot].lights[i].inUse) << slot << "/" << i;
    }
  }
  EXPECT_FLOAT_EQ(s[4].lights[3].spotExponent, 7.0567f);
  EXPECT_FLOAT_EQ(s[4].lights[3].spotCutoff, 128.0f);
  EXPECT_FALSE(s[4].lights[3].glowVisible);
  EXPECT_TRUE(s[4].lights[4].glowVisible);
  EXPECT_FLOAT_EQ(s[4].lights[1].glowMinA, 30.16f);
  EXPECT_EQ(s[4].lights[1].glowLimitA, 100);
  for (uint32_t i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(s[3].lights[i].glowMinB, 135.19f) << i;
  EXPECT_FLOAT_EQ(s[3].lights[2].spotExponent, 1.05f);
  EXPECT_FALSE(s[5].lights[6].glowVisible);
  EXPECT_FLOAT_EQ(s[5].lights[6].spotExponent, 2.005f);
  EXPECT_FLOAT_EQ(s[1].lights[1].spotExponent, 10.60157f);
  EXPECT_FLOAT_EQ(s[7].lights[7].spotExponent, 1.667f);
  EXPECT_FLOAT_EQ(s[0].lights[5].spotExponent, 5.070567f);
  EXPECT_FLOAT_EQ(s[0].lights[0].glowMinA, 232.0f - 20.0f);  // the title scene's second state reset
  // Scene 1's light 2 carries the lens flare, switched on; no other light has one.
  for (int slot : kLoadedSlots)
    for (uint32_t i = 0; i < s[slot].lightCount; ++i)
      EXPECT_EQ(s[slot].lights[i].flareVisible && s[slot].lights[i].hasFlare, slot == 1 && i == 2) << slot << "/" << i;

  // Cameras: the tuned fields of view; slot 7 keeps those of its file.
  EXPECT_FLOAT_EQ(s[2].cameras[5].fov, 30.0f);
  EXPECT_FLOAT_EQ(s[3].cameras[0].fov, 120.0f);
  EXPECT_FLOAT_EQ(s[4].cameras[4].fov, 100.0f);
  EXPECT_FLOAT_EQ(s[5].cameras[3].fov, 60.0f);
  EXPECT_FLOAT_EQ(s[1].cameras[0].fov, 92.0f);
  EXPECT_FLOAT_EQ(s[0].cameras[7].fov, 10.0f);

  // Object render properties, by name; the title scene's lettering is "logo".
  struct Tuned {
    int slot;
    const char* object;
    int fillerType, renderType, transpType, blendMode;
    float opacity;
    bool hidden, useMaterial;
  };
  // Each row names an object in its slot's scene; FindObject must find it before its seven fields
  // are compared, and SCOPED_TRACE labels any failure with the object and slot.
  const Tuned tuned[] = {
      {2, "INNER", 40, 3, 301, 0, 1.0f, false, true},   {2, "Box01", 20, 3, 301, -1, 1.0f, true, true},
      {3, "GAMUT", 70, 3, 301, 10, 1.0f, false, false}, {3, "GAMUT01", 70, 7, 301, 0, 1.0f, false, true},
      {3, "GAMUT04", 70, 3, 301, 10, 1.0f, false, true}, {4, "roots01", 20, 3, 301, -1, 1.0f, true, true},
      {4, "roots04", 20, 3, 301, -1, 1.0f, false, true}, {4, "OUT01", 20, 3, 302, 0, 0.8f, false, false},
      {5, "CENTRE", 50, 3, 301, -1, 1.0f, false, true},  {1, "Box05", 50, 3, 301, -1, 1.0f, false, true},
      {7, "CD2", 20, 3, 302, 3, 0.6f, false, true},      {0, "h", 20, 3, 302, 0, 0.1f, false, true},
      {0, "bluezin01", 20, 3, 302, 10, 0.68f, false, true}, {0, "logo", 20, 3, 302, 0, 0.7f, false, true},
  };
  for (const Tuned& t : tuned) {
    SCOPED_TRACE(std::string(t.object) + " in slot " + std::to_string(t.slot));
    const SceneObject* o = FindObject(s[t.slot], t.object);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->fillerType, t.fillerType);
    EXPECT_EQ(o->renderType, t.renderType);
    EXPECT_EQ(o->transpType, t.transpType);
    EXPECT_EQ(o->blendMode, t.blendMode);
    EXPECT_FLOAT_EQ(o->opacity, t.opacity);
    EXPECT_EQ(o->hidden, t.hidden);
    EXPECT_EQ(o->useMaterial, t.useMaterial);
  }
  EXPECT_FLOAT_EQ(FindObject(s[3], "BACK")->layerAlpha0, 0.9f);
  EXPECT_FLOAT_EQ(FindObject(s[3], "GAMUT03")->detailAlpha, 0.3f);

  // The gamut runs its own clock over its first frame.
  const SceneObject* gamut = FindObject(s[3], "GAMUT");
  ASSERT_NE(gamut, nullptr);
  EXPECT_TRUE(gamut->ownClockEnabled);
  EXPECT_EQ(gamut->ownClockStart, 0);
  EXPECT_EQ(gamut->ownClockEnd, 1);
}

// Particle systems 0 to 5 sit on cave lights 0 to 5; the expected table holds what differs between
// them, and the loop checks what they share.
TEST_F(Composition, SceneFiveGetsSixHiddenParticleSystemsOnItsLights) {
  ASSERT_TRUE(show_.Made());
  Build(show_.Path());
  const Scene3D& cave = engine->scenes[5];
  EXPECT_TRUE(cave.particlesActive);
  struct Expected {
    int32_t mode;
    float size;
    bool strip;
  };
  const Expected expected[6] = {{1, 100, false}, {2, 40, true}, {1, 50, true},
                                {0, 50, true},   {0, 60, true}, {0, 50, true}};
  for (int k = 0; k < 6; ++k) {
    SCOPED_TRACE(k);
    const ParticleSystem& system = cave.particleSystems[k];
    EXPECT_TRUE(system.loaded);
    EXPECT_FALSE(system.visible);
    EXPECT_EQ(system.particleCount, 100);
    // Compared by address, so each system must point into this same scene's light array and not at
    // a copy.
    EXPECT_EQ(system.light, &cave.lights[k]);
    EXPECT_EQ(system.mode, expected[k].mode);
    EXPECT_FLOAT_EQ(system.size, expected[k].size);
    EXPECT_EQ(system.stripMode, expected[k].strip);
    EXPECT_TRUE(system.useWave);
    // Copied into vectors so that all three spread components are compared and printed together.
    EXPECT_EQ(std::vector<int32_t>(system.spread, system.spread + 3), std::vector<int32_t>({32, -32, -32}));
    EXPECT_FLOAT_EQ(system.baseAcceleration[2], 13.0f);
  }
  // Kind 2 of (2450, -2810): X = 2450 sin t, Y = -2810 cos t, so the first Y is -2810.
  EXPECT_FLOAT_EQ(cave.particleSystems[3].wave.y[0][0], -2810.0f);
  // Every system slot past the sixth, up to kParticleSlots, stays unloaded.
  for (int k = 6; k < kParticleSlots; ++k) EXPECT_FALSE(cave.particleSystems[k].loaded) << k;
  // No other loaded scene has its particles switched on.
  for (int slot : kLoadedSlots) EXPECT_EQ(engine->scenes[slot].particlesActive, slot == 5) << slot;
}

TEST_F(Composition, FrameDistortionsShakeAndFlashesAreSetUpOverTheScreen) {
  ASSERT_TRUE(show_.Made());
  Build(show_.Path());
  struct Distortion {
    float ampX, ampY;
    int kind, mode;
    float scale, alpha;
  };
  // Sized by kDistortionSlots; more rows than slots would not compile, and any slot without a row
  // would be expected to be all zeros.
  const Distortion expected[kDistortionSlots] = {{5.89f, 0.3f, 3, 0, 0.9f, 1.0f},
                                                 {0.13f, 0.3f, 4, 2, 20.6f, 0.7f},
                                                 {0.13f, -2.08f, 0, 2, 4.1f, 0.7f},
                                                 {-6.13f, -0.7f, 3, 1, 0.9f, 1.2f},
                                                 {-5.13f, -0.5f, 3, 2, 0.9f, 1.3f}};
  for (int k = 0; k < kDistortionSlots; ++k) {
    SCOPED_TRACE(k);
    const FrameDistortion& d = engine->distortions[k];
    EXPECT_FLOAT_EQ(d.ampX, expected[k].ampX);
    EXPECT_FLOAT_EQ(d.ampY, expected[k].ampY);
    EXPECT_EQ(d.kind, expected[k].kind);
    EXPECT_EQ(d.mode, expected[k].mode);
    EXPECT_FLOAT_EQ(d.scale, expected[k].scale);
    EXPECT_FLOAT_EQ(d.alpha, expected[k].alpha);
    // Every distortion uses a 64 by 64 grid over the whole 320 by 240 screen.
    EXPECT_EQ(d.cols, 64);
    EXPECT_EQ(d.rows, 64);
    EXPECT_FLOAT_EQ(d.width, kWidth);
    EXPECT_FLOAT_EQ(d.height, kHeight);
  }
  // The shake: x = 10 sin t, y = 12 cos t, 26 entries a step.
  float x = 0, y = 0;
  // At t = 0, y = 12 cos 0 = 12, so the first sample shows the Y amplitude; x = 10 sin 0 = 0 is
  // not checked.
  engine->shake.Sample(0, &x, &y);
  EXPECT_NEAR(y, 12.0f, 1e-4f);
  EXPECT_EQ(engine->shake.step, 26);

  struct Flash {
    int slot;
    float red, fadeIn, fadeOut;
    bool picture;
  };
  // Red doubles as the expected blue, so each flash has equal red and blue, 0 or 1; green is not
  // checked.
  const Flash flashes[] = {{1, 0, 0.2f, 0.05f, false}, {2, 0, 0.1f, 0.08f, false}, {3, 1, 0.2f, 0.09f, false},
                           {4, 1, 0.3f, 0.1f, false},  {8, 1, 0.03f, 0.01f, true}, {9, 1, 0.03f, 0.007f, true}};
  for (const Flash& f : flashes) {
    SCOPED_TRACE(f.slot);
    const FlashOverlay& flash = engine->flashes[f.slot];
    EXPECT_FLOAT_EQ(flash.red, f.red);
    EXPECT_FLOAT_EQ(flash.blue, f.red);
    EXPECT_FLOAT_EQ(flash.fadeInStep, f.fadeIn);
    EXPECT_FLOAT_EQ(flash.fadeOutStep, f.fadeOut);
    EXPECT_EQ(flash.hasPicture, f.picture);
    // A width equal to the screen's marks the flash as set up over the whole screen.
    EXPECT_FLOAT_EQ(flash.width, kWidth);
  }
  EXPECT_FLOAT_EQ(engine->flashes[10].width, 0.0f);  // triggered by actions, never set up
}

// Every switch is set to a non-default value before the build, so each check afterwards shows that
// BuildShow resets it.
TEST_F(Composition, ShowOpensOnTheTitleSceneWithEverythingOffInTheWindowsContext) {
  ASSERT_TRUE(show_.Made());
  engine->updateRate = 20;
  for (bool& on : engine->flashOn) on = true;
  engine->motionBlurOn = engine->secondSceneOn = engine->pulseOn = engine->shakeOn = true;
  engine->distortionOn[3] = engine->clearAfterScene = true;
  engine->currentCamera = 4;
  Build(show_.Path());
  // The 20 set above is replaced by the show's rate of 30.
  EXPECT_EQ(engine->updateRate, 30);
  EXPECT_EQ(engine->currentScene, 0);
  EXPECT_EQ(engine->currentCamera, 0);
  EXPECT_EQ(engine->scenes[0].activeCamera, 0);
  for (bool on : engine->flashOn) EXPECT_FALSE(on);
  for (bool on : engine->distortionOn) EXPECT_FALSE(on);
  EXPECT_FALSE(engine->motionBlurOn || engine->secondSceneOn || engine->pulseOn || engine->shakeOn ||
               engine->clearAfterScene || engine->pulseRising);
  EXPECT_FLOAT_EQ(engine->pulse, 1.3f);
  EXPECT_FLOAT_EQ(engine->overlayAlphaSetting, 0.01f);
  EXPECT_FLOAT_EQ(engine->imageAlphaSetting, 0.8f);
  EXPECT_FLOAT_EQ(engine->renderTarget.overlayAlpha, 0.01f);
  EXPECT_TRUE(engine->renderTarget.wobbleOn);
  EXPECT_EQ(engine->renderTarget.viewWidth, kWidth);
  // The number of loaded marks and the cursor are checked together; both start empty.
  EXPECT_EQ(engine->marks.LoadedCount() + engine->marks.Cursor(), 0);
  // GL_RESCALE_NORMAL is off here, so the build ends with the window's context current, not the
  // target's.
  EXPECT_FALSE(TargetContextCurrent());
}

// An empty directory holds no scene file, so every load fails, yet the build must still finish.
TEST_F(Composition, MissingSceneFilesAreReportedAndTheShowStillOpens) {
  ScratchDir empty;
  const std::string notices = Build(empty.Path());
  // Counts each notice once; the search resumes one character past the last match. Seven notices
  // means one per slot in kLoadedSlots.
  size_t reported = 0;
  for (size_t at = notices.find("V3D Scene File Not Founde."); at != std::string::npos;
       at = notices.find("V3D Scene File Not Founde.", at + 1))
    ++reported;
  EXPECT_EQ(reported, 7u);
  // Each notice names its file; the glow pictures, read by every scene, are
  // said once; the particle systems of scenes that did not load say nothing.
  EXPECT_NE(notices.find("V3D Scene File Not Founde. (escena/vesk.v3d: No such file"), std::string::npos) << notices;
  EXPECT_NE(notices.find("(escena/gr1.v2d: No such file"), std::string::npos) << notices;
  // The first and last matches coincide only when the glow file is named at most once, however
  // many scenes read it.
  EXPECT_EQ(notices.find("(escena/raw.dat:"), notices.rfind("(escena/raw.dat:")) << notices;
  // Scenes that did not load set up no particle systems, so no emitter message appears.
  EXPECT_EQ(notices.find("emits from light"), std::string::npos) << notices;
  for (const Scene3D& scene : engine->scenes) EXPECT_EQ(scene.objectCount, 0u);
  EXPECT_EQ(engine->currentScene, 0);
  EXPECT_EQ(engine->updateRate, 30);
  // Passes as long as a frame is drawn without crashing with no objects in any scene.
  engine->RenderPass();  // an empty show still draws
}
}  // namespace
