#pragma once
#include <cstdint>

#include "fx2d/VKL_Particle_Emit.h"
#include "render/VKL_SceneFog.h"
#include "render/VKL_StrandSystem.h"
#include "scene3d/VKL_BezierPath.h"
#include "scene3d/VKL_SceneCamera.h"
#include "scene3d/VKL_SceneLight.h"
#include "scene3d/VKL_SceneMaterial.h"
#include "scene3d/VKL_SceneObject.h"
#include "scene3d/VKL_SceneRecords.h"

// The largest scene file read: the main scene file also carries the music.
constexpr long long kMaxSceneFileBytes = 1ll << 30;

// One loaded V3D scene: objects, materials, cameras, lights and paths, and
// the per-scene settings the render pass reads. The arrays are sized by the
// file when it is read; the scene owns them and frees them when it is
// loaded again or destroyed.
class Scene3D {
 public:
  Scene3D();
  virtual ~Scene3D();
  Scene3D(const Scene3D&) = delete;
  Scene3D& operator=(const Scene3D&) = delete;

  // Reads a V3D file into the scene. A missing or malformed file is
  // reported with a notice and leaves the scene empty.
  void SceneLoad(const char* fileName);
  // Why the last SceneLoad refused its file; empty after a good load.
  const char* LoadFault() const { return loadFault; }

  // Creates the GL textures of the loaded materials (entries 0-63 of
  // textureNames) and of the two glow pictures raw.dat and raw2.dat in
  // glowFolder (entries 64 and 65; without a folder both stay empty and
  // nothing is read), and binds every object to its material. Needs a
  // current GL context.
  void SetupTextures(const char* glowFolder = "escena");
  // Gives back every GL texture of the scene: its materials', its glow
  // pictures', its particle systems' and its lens flares'. A current
  // context is needed.
  void ReleaseGLObjects();

  // Animation: one update step (scene update).
  void SceneUpdate();

  // Render pass.
  int DrawScene();
  void SelectCamera(uint8_t index);
  void ActivateSceneState();

  // Named properties: sets property to value on the objects whose name
  // matches objectName exactly or in its first 8 characters.
  void SetObjectProperty(const char* objectName, const char* property, float value);

  // Setters and lookups used by the composition and the action table.
  void SetSmoothShading(uint8_t flag);
  void SetCameraFov(float fovDegrees, int8_t cameraIndex);
  void SetFrameStep(int32_t step);
  void SetPlayForward(uint8_t flag);
  void AdvanceFrames(float amount);
  void RewindFrames(float amount);
  void SetObjectClock(const char* objectName, float startFrame, float endFrame, uint8_t loop);
  void SetupMorph(const char* objectName, const char* targetName, int32_t referenceVertex, int32_t steps,
                  int32_t unused);
  void SetMorphState(const char* objectName, uint8_t active, uint8_t towardTarget);
  void SetNearPlane(float distance);
  void SetDetailMaps(uint8_t flag);
  void SetAspectRatio(float ratio);
  void SetFogEnabled(uint8_t flag);
  void SetNoDepthTest(uint8_t flag);
  void SetLightFlareVisible(int32_t lightIndex, uint8_t flag);
  // Loads a lens flare from a V2D file into a light; an index outside the
  // lights is ignored.
  void AttachLensFlare(const char* fileName, int32_t lightIndex);

  // Starts or stops (each call toggles) the program "R3_DEFORM_PRG" (19
  // parameters) or "R3_HARM_PRG" (33 parameters, truncated to integers) on
  // the first object named exactly objectName. Other program names do
  // nothing. The result is not used: 0 without parameters or objects, else
  // the object count.
  int StartObjectProgram(const char* objectName, const char* programName, const float* parameters);
  // Starts strand slot 0-7 with 54 strands of 126 points at base vertex
  // vertexIndex of every object named exactly objectName (the last one
  // wins). Returns how many objects started the slot.
  int AttachStrands(const char* objectName, int32_t vertexIndex, int32_t slot, bool anchored);
  // Loads particle-system slot `slot` (0-15) from a V2D file with `count`
  // particles emitted from light `lightIndex`; a slot or light outside the
  // scene is reported and nothing is loaded. Needs a current GL context.
  void SetParticleSystem(const char* fileName, int32_t slot, int32_t count, int32_t lightIndex, int32_t mode);

  bool detailMaps = false;
  float farFactor = 8.0f;
  float nearPlane = 4.5f;
  bool playForward = true;
  // Stored by SetSceneLightingAndFog.
  float glowBaseSize = 0.0f;
  float spotExponent = 0.0f;
  float spotCutoff = 0.0f;
  float fogStart = 0.0f;
  float fogEnd = 0.0f;
  float fogDensity = 0.0f;
  float fogRed = 0.0f;
  float fogGreen = 0.0f;
  float fogBlue = 0.0f;
  uint32_t textureNames[kTextureNameCount] = {};
  uint8_t* rawPixels[2] = {nullptr, nullptr};  // the two glow pictures
  size_t rawBytes[2] = {0, 0};
  int32_t viewport[4] = {0, 0, 0, 0};
  uint32_t objectCount = 0;
  uint32_t cameraCount = 0;
  uint32_t materialCount = 0;
  uint32_t lightCount = 0;
  uint32_t pathCount = 0;
  float upVector[3] = {0.0f, 0.0f, 1.0f};
  SceneCamera* cameras = nullptr;
  SceneFog fog;
  bool fogEnabled = false;
  SceneLight* lights = nullptr;
  BezierPath* paths = nullptr;
  bool particlesActive = false;
  StrandSystem strands[kStrandSlots];
  ParticleSystem particleSystems[kParticleSlots];
  SceneObject* objects = nullptr;
  SceneMaterial* materials = nullptr;
  int32_t loopStartFrame = 0;
  int32_t frameCount = 0;
  float currentFrame = 0.0f;
  int32_t frameStep = 1;
  bool noDepthTest = false;
  // On for a frame drawn unseen whose pixels are dropped: DrawScene then
  // draws only inside a box around the pixels its flares' coverage tests
  // read, which hold the same depths as in a frame drawn whole.
  bool coverPixelsOnly = false;
  // With coverPixelsOnly, for a frame drawn only for its flares' coverage
  // tests: the objects are drawn only when a test reads a pixel, and nothing
  // is drawn after the tests (glows, flare quads, particles, strands).
  bool coverTestsOnly = false;
  float aspectRatio = 1.3333f;
  uint8_t activeCamera = 0;
  uint32_t* drawOrder = nullptr;  // objectCount entries
  float lightVectorDefault[3] = {58.0f, 58.0f, 58.0f};

 private:
  friend class V3DReader;
  // Frees every array and sets every count to 0.
  void Clear();

  // Releases the GL textures and glow pixels of an earlier SetupTextures.
  void ReleaseTextures();
  void ReleaseGlowPictures();

  char loadFault[256] = {};
  uint32_t materialTextureCount = 0;  // entries 0.. made by SetupTextures
  bool glowTexturesMade = false;
};
