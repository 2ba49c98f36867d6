#include "scene3d/VKL_Scene3D.h"

Scene3D::Scene3D() = default;

Scene3D::~Scene3D() {
  Clear();
  ReleaseGlowPictures();
}

void Scene3D::Clear() {
  // Particle systems emit from the lights: they go with them.
  for (ParticleSystem& system : particleSystems) system.Unload();
  particlesActive = false;
  // Objects point at materials; both go together.
  delete[] objects;
  delete[] materials;
  delete[] cameras;
  delete[] lights;
  delete[] paths;
  delete[] drawOrder;
  objects = nullptr;
  materials = nullptr;
  cameras = nullptr;
  lights = nullptr;
  paths = nullptr;
  drawOrder = nullptr;
  objectCount = cameraCount = materialCount = lightCount = pathCount = 0;
}
