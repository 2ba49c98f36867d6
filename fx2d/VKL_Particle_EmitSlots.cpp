/*
 * Connects a scene's fixed particle-system slots to its lights and drives them each frame:
 * SetParticleSystem checks the slot and the light index, then loads the system against that light,
 * and the two free functions step and draw only loaded systems.
 */
#include "fx2d/VKL_Particle_EmitSlots.h"

#include "render/VKL_Renderer.h"

#include <cstdio>

#include "platform/VKL_Notify.h"
#include "scene3d/VKL_Scene3D.h"

void Scene3D::SetParticleSystem(const char* fileName, int32_t slot, int32_t count, int32_t lightIndex,
                                int32_t mode) {
  char text[512];
  if (slot < 0 || slot >= kParticleSlots) {
    std::snprintf(text, sizeof text, "%s: particle system slot %d is outside 0 to %d.", fileName, slot,
                  kParticleSlots - 1);
    Notify("V2D Loading ERROR", text, NotifyKind::Information);
    return;
  }
  // Load receives a pointer into the scene's lights array, so the system depends on that array
  // staying in place.
  if (lightIndex < 0 || static_cast<uint32_t>(lightIndex) >= lightCount || !lights) {
    // A scene that did not load has no lights; its failure was reported already.
    if (loadFault[0]) return;
    std::snprintf(text, sizeof text, "%s: particle system %d emits from light %d, but the scene has %u lights.",
                  fileName, slot, lightIndex, lightCount);
    Notify("V2D Loading ERROR", text, NotifyKind::Information);
    return;
  }
  // This flag is set before loading and never cleared here, so drawing stays on even if Load finds
  // no file.
  particlesActive = true;
  particleSystems[slot].Load(fileName, count, &lights[lightIndex], mode);
}

void UpdateParticleSystems(Scene3D& scene) {
  for (ParticleSystem& system : scene.particleSystems)
    if (system.loaded) system.Update();
}

void DrawParticleSystems(Scene3D& scene) {
  if (!scene.particlesActive) return;
  // The blend and depth-mask state is left as set here for whatever draws next.
  gfx.Enable(GL_BLEND);
  gfx.DepthMask(GL_FALSE);
  gfx.BlendFunc(GL_SRC_ALPHA, GL_ONE);
  for (ParticleSystem& system : scene.particleSystems)
    if (system.loaded) system.Draw();
}
