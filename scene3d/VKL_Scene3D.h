#pragma once
#include <cstdint>

// One loaded V3D scene: objects, materials, cameras, lights and paths, and
// the per-scene settings the render pass reads.
class Scene3D {
 public:
  Scene3D();
  virtual ~Scene3D();

  // Animation: one update step (scene update).
  void SceneUpdate();

  // Render pass.
  int DrawScene();
  void SelectCamera(uint8_t index);
  void ActivateSceneState();

  // Setters used by the frame cycle.
  void SetAspectRatio(float ratio);
  void SetNoDepthTest(uint8_t flag);

  float currentFrame = 0.0f;
  float aspectRatio = 1.3333f;
  bool noDepthTest = false;
  int cameraCount = 0;
  int activeCamera = 0;
};
