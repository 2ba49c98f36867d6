#pragma once
#include <cstdint>

#include "engine/VKL_Events.h"
#include "engine/VKL_Keys.h"
#include "engine/VKL_SoundSys.h"
#include "fx2d/VKL_FastTrigo.h"
#include "fx2d/VKL_FlashOverlay.h"
#include "fx2d/VKL_FrameDistortion.h"
#include "render/VKL_RenderTarget.h"
#include "scene3d/VKL_Scene3D.h"

struct ActionKey;

// Slot counts of the show; hard limits.
constexpr int kSceneSlots = 16;
constexpr int kFlashSlots = 33;
constexpr int kDistortionSlots = 5;
constexpr int kOverlaySwitches = 19;

// Flash slot drawn and faded under each overlay switch: switches 0-4, 5-11
// and 12-18 drive flash slots 0-4, 8-14 and 26-32. The other flash slots are
// never touched by the frame cycle.
extern const int kOverlayFlashSlot[kOverlaySwitches];

// The one object that owns the whole show. It is large (every scene slot is
// held by value), so the program keeps exactly one, in static storage; it is
// never copied and never placed on the stack.
class DemoEngine {
 public:
  DemoEngine();
  virtual ~DemoEngine();
  DemoEngine(const DemoEngine&) = delete;
  DemoEngine& operator=(const DemoEngine&) = delete;

  // Start-up, in the order the shell calls them.
  void ReadConfig(const char* path);
  void SetDetailMaps(bool on);
  void BuildShow(float screenWidth, float screenHeight, int colorBits);
  void SetShowLoop(bool on);
  void WarmUpScenes();
  void StartMusic(uint32_t dataOffset);
  void PrepareTimeline(const char* path);

  // Frame cycle, called by the main loop.
  void RenderPass();
  void PlayActions();
  void RecordKeys(const bool keyDown[kKeyCount]);
  bool CheckMusicEnd();
  void UpdatePass();

  // Shutdown.
  void StopMusic();

  // Gives back every GL object the build made (textures, the render
  // target's context and framebuffer), with the window's context current, so
  // the engine can be destroyed and the show built again without leaving
  // them behind.
  void ReleaseGLObjects();

  // Returns the show to its opening state when a looping show restarts,
  // the marks read from the file again, or made `timeline` when given.
  void ResetShowState(const std::vector<ScriptMark>* timeline = nullptr);

  // Performs one action of the action table: as a replayed mark, or as the
  // variant the authoring keyboard performs right after recording it.
  // Numbers outside the table do nothing.
  enum class ActionVariant { Playback, Recording };
  void PerformAction(int action, ActionVariant variant);

  // Configuration switches.
  bool useMusic = false;
  char musicFile[64] = {};
  bool saveMarks = false;
  bool loadMarks = false;
  bool playMarks = false;
  bool keyboardRecording = false;

  // The show's clock and its timeline.
  SoundSys soundSys;
  ScriptMarkList marks;

  // Frame composition.
  RenderTarget renderTarget;  // every frame is drawn into it, then composited
  FrameDistortion distortions[kDistortionSlots];  // redraw the captured frame
  bool clearAfterScene = false;
  bool distortionOn[kDistortionSlots] = {};
  int32_t pass2DstBlend = 4;
  int32_t pass2SrcBlend = 4;
  int32_t pass1SrcBlend = 4;
  int32_t pass1DstBlend = 1;
  int32_t secondScene = 0;
  uint32_t startOffset = 0;
  float startSeconds = 0.0f;
  float seekSeconds = 0.0f;
  bool secondSceneOn = false;
  bool motionBlurOn = false;
  bool detailMaps = false;
  int32_t updateRate = 20;
  // On while a replay runs the show up to a point unseen: RenderPass makes
  // every change drawing a frame makes but its pixels, and composites
  // nothing (see RenderPass).
  bool replayingFrames = false;
  // On as well for a replayed frame that no later frame depends on through
  // its drawing: only the scenes' settings and what a lens flare's coverage
  // test reads are made (see RenderSkippedFrame).
  bool skipSceneDraws = false;

  // The pulse stretches and squeezes the current scene for a few updates.
  float pulse = 0.0f;
  bool pulseOn = false;
  bool pulseRising = false;
  uint8_t pulseTurns = 0;

  Scene3D scenes[kSceneSlots];
  FlashOverlay flashes[kFlashSlots];
  FastTrigo shake;  // its table 0 moves flash 0 up and down
  bool shakeOn = false;
  int32_t currentScene = 0;
  bool flashOn[kOverlaySwitches] = {};
  int32_t currentCamera = 0;
  int32_t secondCamera = 0;

  // Composite alphas as the actions step them.
  float overlayAlphaSetting = 0.0f;
  float imageAlphaSetting = 0.0f;
  // Parameter blocks the object-program actions hand over (never filled).
  float deformParams[19] = {};
  float harmParams[33] = {};

 private:
  void UpdateScenes();
  void StepPulse();
  void StepShake();
  void DrawScenes();
  void DrawCurrentScene(bool draw);
  void DrawSecondScene(bool draw);
  void DrawScenesUnseen();
  void RenderSkippedFrame();
  bool FrameReadsPixels() const;
  void DistortFrame(bool rasterOff);
  void CaptureFrame(bool rasterOff);

  // Show composition (VKL_DemoEngineBuild.cpp).
  void SetUpFrameEffects(int width, int height);
  void LoadShowScenes(int width, int height);

  // Action table (VKL_DemoEngineActions.cpp).
  bool PerformSceneAction(int action, bool recording);
  bool PerformOverlayAction(int action, bool recording);
  bool PerformEffectAction(int action, bool recording);
  bool PerformCompositeAction(int action);
  bool PerformCameraAction(int action);
  bool PerformFixedSceneAction(int action, bool recording);
  void ShowParticleSystems(int action);
  void CutToScene(int slot);
  void SetBlend(int src1, int dst1, int src2, int dst2);
  void ApplyBlendSettings();
  void ApplyAlphaSettings();
  void ShowOverlay(int overlaySwitch);
  void ToggleOverlay(int overlaySwitch);

  // Authoring keyboard (VKL_DemoEngineKeys.cpp).
  void RunKeyCommand(const ActionKey& key);
  void RecordAction(int action);
  void SeekMusic(float seconds);
  void RestartTimeline();
};
