#pragma once
#include <cstdint>

#include "fx2d/VKL_FastTrigo.h"
#include "textures/VKL_TextureLoader.h"

class SceneLight;
class V2DReader;

// One particle. Its life doubles as its alpha.
struct Particle {
  bool alive = false;  // set when created, never cleared; only alive particles draw
  float life = 0.0f;
  float decay = 0.0f;  // life lost per update
  float r = 0.0f, g = 0.0f, b = 0.0f;
  float x = 0.0f, y = 0.0f, z = 0.0f;
  float vx = 0.0f, vy = 0.0f, vz = 0.0f;
  float ax = 0.0f, ay = 0.0f, az = 0.0f;
  bool fadingIn = false;  // life is rising towards 1.0
};

// A fixed number of small camera-facing quads emitted from one scene light.
// Each particle fades in, drifts under its velocity and acceleration, fades
// out and is re-emitted near the light with fresh random values; the mode
// (0, 1 or 2) chooses how. Particles are coloured by the light and drawn
// additively by the caller's blend state.
//
// Random values come from the program's one generator, in a fixed order
// per particle, so a run is reproducible.
class ParticleSystem {
 public:
  static constexpr int kPictureSlots = 3;
  static constexpr int kPictureSide = 32;
  static constexpr int kPictureBytes = kPictureSide * kPictureSide * 3;

  ParticleSystem();
  virtual ~ParticleSystem();
  ParticleSystem(const ParticleSystem&) = delete;
  ParticleSystem& operator=(const ParticleSystem&) = delete;

  // Reads the particle pictures of a V2D file into the system's texture and
  // creates `count` particles at the light. A missing file is reported and
  // leaves the system loaded without particles. Needs a current GL context.
  void Load(const char* path, int32_t count, SceneLight* emitter, int32_t emissionMode);
  // Frees the particles and forgets the light (the light is going away).
  void Unload();
  // Gives back the GL textures (a current context is needed).
  void ReleaseTextures();

  void SetSpread(int32_t x, int32_t y, int32_t z);
  void SetAcceleration(float x, float y, float z);
  // Builds wave table 0 from the whole parts of A and B and walks it one
  // entry per re-emission.
  void SetWave(float amplitudeA, float amplitudeB, uint8_t kind);
  void SetSize(float halfEdge) { size = halfEdge; }

  // One step of every particle; nothing unless active and in mode 0-2.
  void Update();
  // Draws every alive particle as a quad facing the camera; nothing while
  // not visible.
  void Draw();

  bool visible = true;
  float respawnLife = 0.1f;
  float velocityBias[3] = {2.0f, 2.0f, 2.0f};
  bool useWave = false;
  bool stripMode = false;  // one strip for all particles, with the texture bound by the caller
  int32_t spread[3] = {1, 1, 1};
  float size = 4.5f;  // half the edge of a quad
  float offset[3] = {0.0f, 0.0f, 0.0f};
  bool loaded = false;
  bool active = false;
  int32_t mode = 0;
  SceneLight* light = nullptr;
  unsigned int textureNames[3] = {};  // the pictures go to the first
  TextureLoader loader;
  unsigned char images[kPictureSlots][kPictureBytes] = {};
  FastTrigo wave;
  int32_t imageCount = 0;
  int32_t particleCount = 0;
  Particle* particles = nullptr;
  float waveX = 0.0f;
  float waveY = 0.0f;
  float baseAcceleration[3] = {1.8f, 1.8f, 1.8f};
  float viewMatrix[16] = {};

 private:
  void LoadPictures(V2DReader& v2d, const char* path);
  void CreateParticles(int32_t count);
  void Emit(Particle& p);
  void EmitMode0(Particle& p);
  void EmitMode1(Particle& p);
  void EmitMode2(Particle& p);
  void DrawQuad(const Particle& p) const;
};
