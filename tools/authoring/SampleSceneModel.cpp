/*
 * Samples functions of loop time into per-frame tracks of frameCount + 1 keys, for frames 0 to
 * frameCount, which scenes attach to objects, cameras and lights.
 */
#include "tools/authoring/SampleSceneModel.h"

#include <cmath>

namespace showscene {

namespace {
constexpr float kTwoPi = 6.28318530718f;
}

float LoopTime(int frame, int frameCount) {
  // Frame 1 maps to 0 and frame frameCount - 1 maps to 1; frames 0 and frameCount fall just
  // outside that range, giving -1/298 and 299/298 with 300 frames.
  return float(frame - 1) / float(frameCount - 2);
}

std::vector<Vec3> Track(int frameCount, const std::function<Vec3(float t)>& f) {
  std::vector<Vec3> keys;
  for (int frame = 0; frame <= frameCount; ++frame) keys.push_back(f(LoopTime(frame, frameCount)));
  return keys;
}

std::vector<Vec3> Orbit(int frameCount, Vec3 centre, float radius, float height, float turns,
                        float phase) {
  return Track(frameCount, [=](float t) {
    const float a = kTwoPi * (t * turns + phase);
    return Vec3{centre.x + radius * std::cos(a), centre.y + radius * std::sin(a), centre.z + height};
  });
}

std::vector<RotationKey> Spin(int frameCount, Vec3 axis, float degrees) {
  // Every key is identical; 2 degrees becomes about 0.0349 radians per update.
  return std::vector<RotationKey>(frameCount + 1, RotationKey{axis, degrees * kTwoPi / 360.0f});
}

std::vector<Vec3> Breathe(int frameCount, float amount, float cycles) {
  return Track(frameCount, [=](float t) {
    const float s = 1.0f + amount * std::sin(kTwoPi * t * cycles);
    return Vec3{s, s, s};
  });
}

}  // namespace showscene
