#pragma once

// The fog of one scene: colour, linear range and exponential density.
// Everything is 0 until the scene's lighting and fog are set.
class SceneFog {
 public:
  virtual ~SceneFog() = default;

  // Stores the range and sends it with the linear fog mode.
  void SetFogRange(float fogStart, float fogEnd);
  // Stores the density and sends it (no effect in linear mode).
  void SetFogDensity(float fogDensity);
  // Switches fog on and sends colour, range and density; the mode is left
  // as SetFogRange set it.
  void ApplyFog() const;

  float color[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  float start = 0.0f;
  float density = 0.0f;
  float end = 0.0f;
};
