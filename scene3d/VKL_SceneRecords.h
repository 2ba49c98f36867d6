#pragma once
#include <cstdint>

// The small value records of a scene. Points are held Y-up (a file point
// (X, Y, Z) becomes (X, Z, -Y)), angles in degrees.

constexpr int kObjectNameSize = 12;    // 11 characters and the terminator
constexpr int kCameraNameSize = 24;    // 23 characters
constexpr int kPathNameSize = 20;      // 19 characters
constexpr int kTextureNameLimit = 27;  // texture file names in material records
constexpr int kSlotsPerMaterial = 10;
constexpr int kMaterialTextures = 64;  // table entries 0-63
constexpr int kTextureNameCount = 66;  // plus the two raw glow textures
constexpr int kGlowTextureA = 64;
constexpr int kGlowTextureB = 65;
constexpr int kParticleSlots = 16;
constexpr int kStrandSlots = 8;

// Rotation about an axis, angle in degrees.
struct AxisAngle {
  float x = 0.0f, y = 0.0f, z = 0.0f;
  float angle = 0.0f;
};

// One vertex of a morph block, in the file's axis order (not converted).
struct MorphVertex {
  float x = 0.0f, y = 0.0f, z = 0.0f;
};

struct MeshVertex {
  float position[3] = {0.0f, 0.0f, 0.0f};
  float color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  float normal[3] = {0.0f, 0.0f, 0.0f};
};

struct MeshFace {
  uint32_t vertex[3] = {0, 0, 0};
  uint32_t subMaterial = 0;  // texture slot of the material; 0 without sub-materials
  float normal[3] = {0.0f, 0.0f, 0.0f};
  bool moved = false;  // shifted by the deform program in the current step
};

// One sample of one animation frame.
struct FrameKey {
  float position[3] = {0.0f, 0.0f, 0.0f};
  float w = 1.0f;
  AxisAngle rotation;
  float scale[3] = {1.0f, 1.0f, 1.0f};
  MorphVertex* morph = nullptr;  // vertexCount entries, objects with a morph track only
};

struct PathPoint {
  float x = 0.0f, y = 0.0f, z = 0.0f;
};

// One texture of a material: its index into the scene's texture table and
// its decoded RGB pixels (width x height x 3 bytes, top row first).
struct TextureSlot {
  int32_t slot = 0;
  uint32_t texture = 0;
  uint8_t* pixels = nullptr;
  int32_t width = 0;   // size of these pixels as decoded
  int32_t height = 0;
};

// One oscillator of the harmonic program: how an exponent moves per step.
struct HarmOscillator {
  bool rising = true;
  int32_t upStep = 0;
  int32_t downStep = 0;
};
