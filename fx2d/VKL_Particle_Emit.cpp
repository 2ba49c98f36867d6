/*
 * Runs particle systems that hang off scene lights. Load opens a V2D file, uploads its pictures
 * and creates the particles at the light. Update moves each particle and, once its life drops
 * below zero, re-emits it through the emitter for the system's mode. Draw turns each particle into
 * a camera-facing quad in eye space. Every emission reads the light's position and diffuse colour,
 * so the light pointer must stay valid until Unload clears it.
 */
#include "fx2d/VKL_Particle_Emit.h"

#include "render/VKL_Renderer.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "engine/VKL_Random.h"
#include "fx2d/VKL_V2DReader.h"
#include "platform/VKL_Notify.h"
#include "scene3d/VKL_SceneLight.h"
#include "textures/VKL_PictureLimits.h"
#include "textures/VKL_TextureUpload.h"

namespace {
const char kLoadCaption[] = "V2D Loading ERROR";

// A random offset within a spread: the next value modulo the spread. The
// value is drawn even for a spread of 0 (offset 0), so the number of draws
// per particle never changes.
int32_t RandomOffset(int32_t spread) {
  const int value = RandomNext();
  return spread != 0 ? value % spread : 0;
}

// A draw of 42 gives 42 * 0.001 + 0.003 = 0.045 of life lost per update.
float RandomDecay() { return static_cast<float>(RandomBelow(100)) * 0.001f + 0.003f; }

void TakeDiffuse(Particle& p, const SceneLight& light) {
  p.r = light.diffuse[0];
  p.g = light.diffuse[1];
  p.b = light.diffuse[2];
}

void TakeAcceleration(Particle& p, const float acceleration[3]) {
  p.ax = acceleration[0];
  p.ay = acceleration[1];
  p.az = acceleration[2];
}

void Notice(const char* path, const char* text) {
  char message[512];
  std::snprintf(message, sizeof message, "%s: %s", path, text);
  Notify(kLoadCaption, message, NotifyKind::Information);
}
}  // namespace

ParticleSystem::ParticleSystem() = default;

ParticleSystem::~ParticleSystem() { delete[] particles; }

void ParticleSystem::Load(const char* path, int32_t count, SceneLight* emitter, int32_t emissionMode) {
  // Both flags are set before the file is opened, so a missing file leaves a loaded, active system
  // that keeps whatever particles it already had (none on a first load).
  loaded = true;
  active = true;
  light = emitter;
  mode = emissionMode;
  V2DReader v2d(path);
  if (!v2d.IsOpen()) {
    v2d.ReportNotOpened(kLoadCaption, "V2D Particle_Sys File Not Founde.");
    return;
  }
  // Texture names are made once and reused by later loads; ReleaseTextures zeroes them so that the
  // next Load asks for new ones.
  if (textureNames[0] == 0) gfx.GenTextures(kPictureSlots, textureNames);
  LoadPictures(v2d, path);
  CreateParticles(count);
}

// Every picture goes into the first texture, so the last one read is the
// one drawn. Pictures larger than their 32 x 32 slot, and pictures past the
// third, are refused with a notice.
void ParticleSystem::LoadPictures(V2DReader& v2d, const char* path) {
  imageCount = v2d.Count();
  V2DRecord record;
  while (v2d.NextRecord(&record, 0)) {
    // This check comes before images is indexed, which keeps record.index inside the three picture
    // buffers; the loop stops rather than skips, since NextRecord hands out indexes in rising
    // order.
    if (record.index >= kPictureSlots) {
      char text[128];
      std::snprintf(text, sizeof text, "holds %d particle pictures; only the first %d are used.", imageCount,
                    kPictureSlots);
      Notice(path, text);
      break;
    }
    // PictureStream seeks back to the JPEG start on each call, because probing moves the file
    // position and decoding must begin again at the stream's first byte.
    loader.ProbeStream(v2d.PictureStream(record));
    char why[320];
    // A refused picture with an empty reason is skipped without a notice; either way the loop goes
    // on with the next record.
    if (!CheckPicture(loader, TextureUse::Particle, record.jpegSize, why, sizeof why)) {
      if (why[0]) v2d.ReportPicture(record, why);
      continue;
    }
    unsigned char* image = images[record.index];
    // Zeroed first, so rows a damaged stream does not reach stay black.
    std::memset(image, 0, kPictureBytes);
    loader.DecodeStream(v2d.PictureStream(record), image, kPictureBytes);
    UploadPicture(TextureUse::Particle, textureNames[0], loader.Width(), loader.Height(), image);
  }
  // Reports why NextRecord stopped early, such as a truncated record; stopping at the picture-slot
  // limit sets no problem, since it already gave its own notice.
  v2d.ReportProblem();
}

void ParticleSystem::CreateParticles(int32_t count) {
  // Any earlier array is freed first, so a reload replaces the particles; with no light, or a
  // count of 0 or less, the system keeps none.
  delete[] particles;
  particles = nullptr;
  particleCount = 0;
  if (count <= 0 || !light) return;
  particles = new (std::nothrow) Particle[count];
  // A failed allocation leaves particleCount at 0, which Update and Draw treat as no particles.
  if (!particles) return;
  particleCount = count;
  for (int32_t i = 0; i < count; ++i) {
    Particle& p = particles[i];
    p.alive = true;
    p.life = -0.4f;  // below 0: every particle is emitted at its first update
    p.fadingIn = true;
    p.decay = RandomDecay();
    // The first wave takes the light's ambient colour; every re-emission uses its diffuse colour
    // instead.
    p.r = light->ambient[0];
    p.g = light->ambient[1];
    p.b = light->ambient[2];
    // A draw of 30 gives (30 - 26) * 10 = 40 for vx and (30 - 25) * 10 = 50 for vy and vz.
    p.vx = static_cast<float>((RandomBelow(50) - 26) * 10);
    p.vy = static_cast<float>((RandomBelow(50) - 25) * 10);
    p.vz = static_cast<float>((RandomBelow(50) - 25) * 10);
    p.x = light->position[0];
    p.y = light->position[1];
    p.z = light->position[2];
    p.ax = 0.0f;
    p.ay = -0.8f;
    p.az = 0.0f;
  }
}

void ParticleSystem::ReleaseTextures() {
  if (textureNames[0] != 0) gfx.DeleteTextures(kPictureSlots, textureNames);
  for (unsigned int& name : textureNames) name = 0;
}

// Only the particles and the light pointer go; textures and picture buffers stay, and with active
// false Update returns at once.
void ParticleSystem::Unload() {
  delete[] particles;
  particles = nullptr;
  particleCount = 0;
  light = nullptr;
  loaded = false;
  active = false;
}

void ParticleSystem::SetSpread(int32_t x, int32_t y, int32_t z) {
  spread[0] = x;
  spread[1] = y;
  spread[2] = z;
}

void ParticleSystem::SetAcceleration(float x, float y, float z) {
  baseAcceleration[0] = x;
  baseAcceleration[1] = y;
  baseAcceleration[2] = z;
}

void ParticleSystem::SetWave(float amplitudeA, float amplitudeB, uint8_t kind) {
  // The amplitudes are truncated toward zero, so 2.9 builds as 2.
  wave.BuildInt(static_cast<int32_t>(amplitudeA), static_cast<int32_t>(amplitudeB), 0, kind);
  wave.SetStep(1);
  useWave = true;
}

void ParticleSystem::Update() {
  // The mode is checked here, so Emit's default branch is reached only in mode 2.
  if (!active || mode < 0 || mode > 2 || !light) return;
  // Depth moves at half the rate of x and y except in mode 2: a vz of 40 moves z by 0.002 per
  // update, or by 0.004 in mode 2.
  const float depthStep = mode == 2 ? 0.0001f : 0.00005f;
  for (int32_t i = 0; i < particleCount; ++i) {
    Particle& p = particles[i];
    p.x += p.vx * 0.0001f;
    p.y += p.vy * 0.0001f;
    p.z += p.vz * depthStep;
    p.vx += p.ax;
    p.vy += p.ay;
    p.vz += p.az;
    // In mode 0, decay is taken here as well as below, so a particle past its fade-in loses twice
    // its decay per update: with a decay of 0.045, a life of 0.7 is gone in 8 updates.
    if (mode == 0) p.life -= p.decay;
    if (p.fadingIn) {
      p.life += 0.01f;
      if (p.life > 1.0f) p.fadingIn = false;
    } else {
      p.life -= p.decay;
    }
    // Re-emission rewrites position, velocity, colour and life in place; the particle keeps its
    // slot and stays alive.
    if (p.life < 0.0f) Emit(p);
  }
}

void ParticleSystem::Emit(Particle& p) {
  switch (mode) {
    case 0: EmitMode0(p); break;
    case 1: EmitMode1(p); break;
    default: EmitMode2(p); break;
  }
}

// A burst around the light, pushed sideways by the wave, with a strong
// random acceleration; fadingIn keeps its value.
void ParticleSystem::EmitMode0(Particle& p) {
  // waveX and waveY keep the last wave sample on the system for the velocities below; the wave
  // moves on one step per emission.
  wave.Sample(0, &waveX, &waveY);
  wave.Advance(0);
  // fadingIn is not set here, so once a mode 0 particle has finished its first fade-in, it
  // restarts at 0.7 and only fades out.
  p.life = 0.7f;
  p.decay = RandomDecay();
  // The offset is shifted by the spread itself: with spread 5 and a draw of 17, 17 % 5 = 2 and x
  // lands 7 units from the light.
  p.x = light->position[0] + static_cast<float>(RandomOffset(spread[0]) + spread[0]);
  p.y = light->position[1] + static_cast<float>(RandomOffset(spread[1]) + spread[1]);
  p.z = light->position[2] + static_cast<float>(RandomOffset(spread[2]) + spread[2]);
  p.vx = static_cast<float>(RandomBelow(60) - 32) + waveX;
  p.vy = static_cast<float>(RandomBelow(60) - 30) + waveY;
  p.vz = static_cast<float>(RandomBelow(60) - 30);
  // The acceleration is redrawn per particle, so mode 0 ignores baseAcceleration.
  p.ax = static_cast<float>(RandomBelow(900));
  p.ay = static_cast<float>(-RandomBelow(800));
  p.az = static_cast<float>(RandomBelow(900));
  TakeDiffuse(p, *light);
}

// A stream from a point offset from the light, pushed by the wave, under
// the system's acceleration.
void ParticleSystem::EmitMode1(Particle& p) {
  wave.Sample(0, &waveX, &waveY);
  wave.Advance(0);
  // Life starts at 0.1, and since mode 1 takes no extra decay, it rises 0.01 per update and passes
  // 1.0 after about 90 updates before fading.
  p.life = 0.1f;
  p.fadingIn = true;
  p.decay = RandomDecay();
  // x subtracts offset[0] while y and z add theirs, and the spread is not shifted as it is in mode
  // 0.
  p.x = light->position[0] - offset[0] + static_cast<float>(RandomOffset(spread[0]));
  p.y = light->position[1] + offset[1] + static_cast<float>(RandomOffset(spread[1]));
  p.z = light->position[2] + offset[2] + static_cast<float>(RandomOffset(spread[2]));
  p.vx = static_cast<float>(RandomBelow(60) - 12) + waveX;
  p.vy = static_cast<float>(RandomBelow(60)) - 0.2f + waveY;
  p.vz = static_cast<float>(RandomBelow(60) - 30);
  // The particle copies baseAcceleration now, so a later SetAcceleration reaches only particles
  // emitted after it.
  TakeAcceleration(p, baseAcceleration);
  TakeDiffuse(p, *light);
}

// A slow cloud in the spread box; with a wave, the wave sets the system's
// acceleration at every emission.
void ParticleSystem::EmitMode2(Particle& p) {
  if (useWave) {
    float x = 0.0f;
    float y = 0.0f;
    wave.Sample(0, &x, &y);
    // The wave's x sample drives z as well, and this particle takes the new value through
    // TakeAcceleration below.
    SetAcceleration(x, y, x);
    wave.Advance(0);
  }
  p.fadingIn = true;
  p.life = respawnLife;
  p.decay = RandomDecay();
  p.x = light->position[0] + static_cast<float>(RandomOffset(spread[0]));
  p.y = light->position[1] + static_cast<float>(RandomOffset(spread[1]));
  p.z = light->position[2] + static_cast<float>(RandomOffset(spread[2]));
  // A draw of 10 with the default bias of 2 gives 10 - 30 + 2 = -18.
  p.vx = static_cast<float>(RandomBelow(30) - 30) + velocityBias[0];
  p.vy = static_cast<float>(RandomBelow(30) - 30) + velocityBias[1];
  p.vz = static_cast<float>(RandomBelow(30) - 30) + velocityBias[2];
  TakeAcceleration(p, baseAcceleration);
  TakeDiffuse(p, *light);
}

// The quads are built in eye space from the saved model-view matrix, so
// they always face the camera.
void ParticleSystem::Draw() {
  if (!visible) return;
  gfx.PushMatrix();
  // viewMatrix keeps the caller's model-view for DrawQuad; after LoadIdentity, vertices are given
  // in eye space, and PopMatrix restores the caller's matrix.
  gfx.GetFloatv(GL_MODELVIEW_MATRIX, viewMatrix);
  gfx.LoadIdentity();
  // One Begin/End serves every particle in stripMode; the other path binds the picture texture and
  // closes a strip per particle, so that neighbouring quads are not joined by extra triangles.
  if (stripMode) {
    gfx.Begin(GL_TRIANGLE_STRIP);
    for (int32_t i = 0; i < particleCount; ++i)
      if (particles[i].alive) DrawQuad(particles[i]);
    gfx.End();
  } else {
    gfx.BindTexture(GL_TEXTURE_2D, textureNames[0]);
    for (int32_t i = 0; i < particleCount; ++i) {
      if (!particles[i].alive) continue;
      gfx.Begin(GL_TRIANGLE_STRIP);
      DrawQuad(particles[i]);
      gfx.End();
    }
  }
  gfx.PopMatrix();
}

void ParticleSystem::DrawQuad(const Particle& p) const {
  const float* m = viewMatrix;  // column-major
  // Column-major storage puts each row's entries four apart, so ex reads elements 0, 4, 8 and 12,
  // with 12 to 14 holding the translation.
  const float ex = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
  const float ey = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
  const float ez = m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14];
  // Alpha is the particle's life, so the quad fades with it.
  gfx.Color4f(p.r, p.g, p.b, p.life);
  // The corners go top-right, top-left, bottom-right, bottom-left, which a triangle strip turns
  // into two triangles covering the square; at size 4.5 the quad is 9 units wide.
  gfx.TexCoord2f(1.0f, 1.0f);
  gfx.Vertex3f(ex + size, ey + size, ez);
  gfx.TexCoord2f(0.0f, 1.0f);
  gfx.Vertex3f(ex - size, ey + size, ez);
  gfx.TexCoord2f(1.0f, 0.0f);
  gfx.Vertex3f(ex + size, ey - size, ez);
  gfx.TexCoord2f(0.0f, 0.0f);
  gfx.Vertex3f(ex - size, ey - size, ez);
}
