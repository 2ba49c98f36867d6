/*
 * Holds fixed tables that tune each show scene by its slot, and applies them once the scene has
 * loaded. Each Set function scans one table, keeps the rows whose slot matches, and passes them in
 * table order to the scene, light or particle-system setters. Lights and cameras are addressed by
 * index and objects by name. Lights are bounds-checked against the scene's light count before use,
 * while camera indices and object names go to the scene unchecked. The functions share no state
 * beyond the constant tables, so they can be called in any order for a slot, and calling one again
 * repeats the same settings.
 */
#include "engine/VKL_ShowScenes.h"

#include "render/VKL_Lights.h"

// Row fields in order: slot, file, the nine lighting and fog values in the order the header lists
// them, fog flag, near plane, and smoothAfterLights. Rows follow loading order, so the slots run
// 2, 3, 4, 5, 1, 7, 0 rather than by number. Only slot 1 turns fog on, and only slots 7 and 0
// switch smooth shading on after the lights.
const ShowScene kShowScenes[kShowSceneCount] = {
    {2, "escena/test01.v3d", {100.0f, 0.0122f, 90.0f, -797.0f, 617.0f, 0.05f, 0.3f, 0.3f, 0.3f}, false, 4.5f, false},
    {3, "escena/test02.v3d", {120.0f, 0.0122f, 90.0f, -7.0f, 2617.0f, 0.05f, 0.1f, 0.1f, 0.1f}, false, 1.5f, false},
    {4, "escena/test03.v3d", {120.5f, 0.0122f, 90.0f, -7.1f, 4617.0f, 0.05f, 0.3f, 0.3f, 0.37f}, false, 4.5f, false},
    {5, "escena/test04.v3d", {257.0f, 0.0122f, 90.0f, -797.0f, 617.0f, 0.05f, 0.3f, 0.3f, 0.3f}, false, 4.5f, false},
    {1, "escena/fx01.v3d", {72.0f, 0.012f, 90.0f, -1.0f, 217.0f, 0.5f, 0.4f, 0.3f, 0.35f}, true, 1.5f, false},
    {7, "escena/fx02.v3d", {23.0f, 0.12f, 90.0f, -97.0f, 17.0f, 0.05f, 0.6f, 0.6f, 0.6f}, false, 4.05f, true},
    {0, "escena/vesk.v3d", {232.0f, 0.012f, 90.0f, -7.0f, 2500.0f, 0.17f, 0.2f, 0.4f, 0.2f}, false, 0.5f, true},
};

namespace {
// One light's tuning in one scene. `slot` picks the scene and `light` is the index into
// scene.lights. The four glow values go to SetGlowRange in their stored order, glowVisible is
// copied onto the light, and the last two values go to SetSpot as exponent and cutoff.
struct ShowLight {
  int slot;
  int light;
  float glowRange[4];  // maxA, minA, maxB, minB
  bool glowVisible;
  float spotExponent;
  float spotCutoff;
};

// Per slot in index order.
constexpr ShowLight kShowLights[] = {
    {2, 0, {3.13f, 1.16f, 3.12f, 2.19f}, true, 9.04f, 90.0f},
    {2, 1, {3.13f, 1.16f, 3.12f, 2.19f}, true, 9.05f, 128.0f},
    {2, 2, {3.13f, 1.16f, 3.12f, 2.19f}, false, 11.04f, 128.0f},
    {2, 3, {3.13f, 1.16f, 3.12f, 2.19f}, false, 12.05f, 128.0f},
    {2, 4, {3.13f, 1.16f, 3.12f, 2.19f}, false, 12.05f, 128.0f},
    {3, 0, {130.13f, 132.16f, 133.12f, 135.19f}, true, 2.04f, 128.0f},
    {3, 1, {130.13f, 132.16f, 133.12f, 135.19f}, true, 2.05f, 128.0f},
    {3, 2, {130.13f, 132.16f, 133.12f, 135.19f}, true, 1.05f, 128.0f},
    {3, 3, {130.13f, 132.16f, 133.12f, 135.19f}, true, 1.05f, 128.0f},
    {4, 0, {120.13f, 70.16f, 70.12f, 20.19f}, true, 7.04f, 90.0f},
    {4, 1, {100.13f, 30.16f, 70.12f, 20.19f}, true, 7.05f, 90.0f},
    {4, 2, {6.13f, 2.16f, 3.12f, 1.19f}, false, 7.05f, 128.0f},
    {4, 3, {3.13f, 1.16f, 3.12f, 2.19f}, false, 7.0567f, 128.0f},
    {4, 4, {3.13f, 1.16f, 3.12f, 2.19f}, true, 11.0567f, 128.0f},
    {4, 5, {3.13f, 1.16f, 3.12f, 2.19f}, true, 0.0567f, 90.0f},
    {5, 0, {236.13f, 2.16f, 313.12f, 1.19f}, true, 11.04f, 90.0f},
    {5, 1, {6.13f, 2.16f, 3.12f, 1.19f}, true, 12.05f, 90.0f},
    {5, 2, {6.13f, 2.16f, 3.12f, 1.19f}, true, 12.05f, 90.0f},
    {5, 3, {6.13f, 2.16f, 3.12f, 1.19f}, true, 12.05f, 90.0f},
    {5, 4, {6.13f, 2.16f, 3.12f, 1.19f}, true, 12.05f, 90.0f},
    {5, 5, {6.13f, 2.16f, 3.12f, 1.19f}, true, 12.05f, 90.0f},
    {5, 6, {6.13f, 2.16f, 3.12f, 1.19f}, false, 2.005f, 128.0f},
    {1, 0, {79.13f, 45.16f, 48.12f, 45.19f}, true, 10.1567f, 90.0f},
    {1, 1, {73.13f, 45.16f, 48.2f, 45.19f}, true, 10.60157f, 90.0f},
    {1, 2, {79.13f, 45.16f, 48.12f, 45.19f}, true, 11.4567f, 90.0f},
    {1, 3, {179.13f, 45.16f, 48.12f, 45.19f}, true, 11.4567f, 90.0f},
    {1, 4, {139.13f, 45.16f, 48.12f, 45.19f}, false, 0.04567f, 90.0f},
    {1, 5, {39.13f, 45.16f, 48.12f, 45.19f}, false, 0.04567f, 90.0f},
    {7, 0, {29.13f, 45.16f, 48.12f, 45.19f}, false, 1.6567f, 90.0f},
    {7, 1, {23.13f, 45.16f, 48.2f, 45.19f}, false, 1.667f, 90.0f},
    {7, 2, {29.13f, 45.16f, 48.12f, 45.19f}, false, 1.6567f, 90.0f},
    {7, 3, {23.13f, 45.16f, 18.2f, 45.19f}, false, 1.667f, 90.0f},
    {7, 4, {23.13f, 45.16f, 18.2f, 45.19f}, false, 1.667f, 90.0f},
    {7, 5, {23.13f, 45.16f, 18.2f, 45.19f}, false, 1.667f, 90.0f},
    {7, 6, {23.13f, 45.16f, 18.2f, 45.19f}, false, 1.667f, 90.0f},
    {7, 7, {23.13f, 45.16f, 18.2f, 45.19f}, false, 1.667f, 90.0f},
    {0, 0, {89.13f, 5.16f, 8.12f, 5.19f}, false, 10.6567f, 90.0f},
    {0, 1, {3.13f, 5.16f, 18.2f, 5.19f}, false, 10.667f, 90.0f},
    {0, 2, {33.13f, 25.16f, 38.12f, 25.19f}, false, 5.7567f, 90.0f},
    {0, 3, {33.13f, 25.16f, 38.12f, 25.19f}, false, 5.070567f, 90.0f},
    {0, 4, {33.13f, 25.16f, 38.12f, 25.19f}, false, 5.070567f, 90.0f},
    {0, 5, {33.13f, 25.16f, 38.12f, 25.19f}, false, 5.070567f, 90.0f},
};

// The scene whose glow ranges are all set before its lights are switched.
constexpr int kGlowRangesFirstSlot = 3;

// `count` tells how many of the eight fov entries are used. Aggregate initialisation zero-fills
// the rest, and the loop never reads them; slot 1, for example, sets only camera 0, to 92 degrees.
struct ShowCameraFovs {
  int slot;
  int count;
  float fov[8];  // degrees, cameras 0..count-1
};
// Slot 7 has no row, so SetShowCameraFovs leaves its cameras as the file loaded them. Slot 0 is
// the only slot that uses all eight entries.
constexpr ShowCameraFovs kShowCameraFovs[] = {
    {2, 6, {80, 90, 90, 80, 50, 30}},          {3, 4, {120, 90, 80, 80}}, {4, 5, {80, 70, 65, 40, 100}},
    {5, 4, {20, 30, 30, 60}},                  {1, 1, {92}},
    {0, 8, {40, 40, 20, 40, 15, 15, 12, 10}},
};

// A null `property` ends an object's list. Aggregate initialisation leaves exactly that in every
// unused entry of ObjectProperties::values.
struct PropertyValue {
  const char* property;
  float value;
};

// One object's render properties, set in this order; the list ends at the
// first entry without a name.
struct ObjectProperties {
  // Rows that fill all eight entries, such as slot 3's BACK and GAMUT rows, have no null entry.
  // For those the loop in SetShowObjectProperties stops at the array's end instead.
  int slot;
  const char* object;
  PropertyValue values[8];
};

// Per slot in the order they are set. "logo" is the title scene's lettering.
constexpr ObjectProperties kShowProperties[] = {
    {2, "INNER", {{"FILLER_TYPE", 40}, {"ALPHA_FUNCTION", 0}}},
    {2, "OUTER", {{"FILLER_TYPE", 30}}},
    {2, "STAR", {{"FILLER_TYPE", 40}, {"ALPHA_FUNCTION", 10}}},
    {2, "Box01", {{"HIDDEN_TYPE", 1}}},
    {3, "BACK", {{"FILLER_TYPE", 70}, {"ALPHA_ARB1", 1}, {"ALPHA_ARB0", 0.9f}, {"ALPHA_FUNCTION", 0}, {"ALPHA_FUNCTION_ARB1", 0}, {"COMBINE_RBA0", 1}, {"EFFECT_ARB0", 0}, {"NOMAT", 1}}},
    {3, "GAMUT", {{"FILLER_TYPE", 70}, {"ALPHA_ARB1", 0.4f}, {"ALPHA_ARB0", 0.9f}, {"ALPHA_FUNCTION", 10}, {"ALPHA_FUNCTION_ARB1", 0}, {"COMBINE_RBA0", 0}, {"EFFECT_ARB0", 0}, {"NOMAT", 1}}},
    {3, "GAMUT01", {{"FILLER_TYPE", 70}, {"ALPHA_ARB1", 0.4f}, {"ALPHA_ARB0", 0.9f}, {"ALPHA_FUNCTION", 0}, {"ALPHA_FUNCTION_ARB1", 0}, {"COMBINE_RBA0", 0}, {"EFFECT_ARB0", 0}, {"RENDER_TYPE", 7}}},
    {3, "GAMUT02", {{"FILLER_TYPE", 70}, {"ALPHA_ARB1", 0.4f}, {"ALPHA_ARB0", 0.9f}, {"ALPHA_FUNCTION", 0}, {"ALPHA_FUNCTION_ARB1", 0}, {"COMBINE_RBA0", 0}, {"EFFECT_ARB0", 0}, {"RENDER_TYPE", 7}}},
    {3, "GAMUT03", {{"FILLER_TYPE", 70}, {"ALPHA_ARB1", 0.4f}, {"ALPHA_ARB0", 0.9f}, {"ALPHA_FUNCTION", 0}, {"ALPHA_FUNCTION_ARB1", 0}, {"COMBINE_RBA0", 0}, {"EFFECT_ARB0", 0}}},
    {3, "GAMUT04", {{"FILLER_TYPE", 70}, {"ALPHA_ARB1", 0.4f}, {"ALPHA_ARB0", 0.9f}, {"ALPHA_FUNCTION", 10}, {"ALPHA_FUNCTION_ARB1", 0}, {"COMBINE_RBA0", 0}, {"EFFECT_ARB0", 0}}},
    {4, "roots01", {{"HIDDEN_TYPE", 1}}},
    {4, "roots02", {{"HIDDEN_TYPE", 1}}},
    {4, "roots03", {{"HIDDEN_TYPE", 1}}},
    {4, "roots", {{"FILLER_TYPE", 50}, {"ALPHA_ARB1", 1}, {"ALPHA_ARB0", 1}, {"ALPHA_FUNCTION", -1}, {"ALPHA_FUNCTION_ARB1", 0}, {"COMBINE_RBA0", 1}, {"EFFECT_ARB0", 0}}},
    {4, "OUT", {{"FILLER_TYPE", 30}, {"ALPHA_FUNCTION", 10}, {"OPACITY", 0.5f}}},
    {4, "OUT01", {{"TRANSP_TYPE", 302}, {"ALPHA_FUNCTION", 0}, {"OPACITY", 0.8f}}},
    {4, "OUT", {{"NOMAT", 1}}},
    {4, "OUT01", {{"NOMAT", 1}}},
    {5, "COVA", {{"FILLER_TYPE", 30}}},
    {5, "CENTRE", {{"FILLER_TYPE", 50}, {"ALPHA_ARB1", 1}, {"ALPHA_ARB0", 1}, {"ALPHA_FUNCTION", -1}, {"ALPHA_FUNCTION_ARB1", 0}, {"COMBINE_RBA0", 0}, {"EFFECT_ARB0", 0}}},
    {1, "Plane01", {{"FILLER_TYPE", 50}, {"ALPHA_ARB1", 1}, {"ALPHA_ARB0", 0.3f}, {"ALPHA_FUNCTION", -1}, {"ALPHA_FUNCTION_ARB1", 0}, {"COMBINE_RBA0", 0}, {"EFFECT_ARB0", 0}}},
    {1, "Box01", {{"FILLER_TYPE", 50}, {"ALPHA_ARB1", 1}, {"ALPHA_ARB0", 0.3f}, {"ALPHA_FUNCTION", -1}, {"ALPHA_FUNCTION_ARB1", 0}, {"COMBINE_RBA0", 0}, {"EFFECT_ARB0", 0}}},
    {1, "Box02", {{"FILLER_TYPE", 50}, {"ALPHA_ARB1", 1}, {"ALPHA_ARB0", 0.3f}, {"ALPHA_FUNCTION", -1}, {"ALPHA_FUNCTION_ARB1", 0}, {"COMBINE_RBA0", 0}, {"EFFECT_ARB0", 0}}},
    {1, "Box03", {{"FILLER_TYPE", 50}, {"ALPHA_ARB1", 1}, {"ALPHA_ARB0", 0.3f}, {"ALPHA_FUNCTION", -1}, {"ALPHA_FUNCTION_ARB1", 0}, {"COMBINE_RBA0", 0}, {"EFFECT_ARB0", 0}}},
    {1, "Box04", {{"FILLER_TYPE", 50}, {"ALPHA_ARB1", 1}, {"ALPHA_ARB0", 0.3f}, {"ALPHA_FUNCTION", -1}, {"ALPHA_FUNCTION_ARB1", 0}, {"COMBINE_RBA0", 0}, {"EFFECT_ARB0", 0}}},
    {1, "Box05", {{"FILLER_TYPE", 50}, {"ALPHA_ARB1", 1}, {"ALPHA_ARB0", 0.3f}, {"ALPHA_FUNCTION", -1}, {"ALPHA_FUNCTION_ARB1", 0}, {"COMBINE_RBA0", 0}, {"EFFECT_ARB0", 0}}},
    {7, "CD1", {{"TRANSP_TYPE", 302}, {"ALPHA_FUNCTION", 1}, {"OPACITY", 0.6f}}},
    {7, "CD3", {{"TRANSP_TYPE", 302}, {"ALPHA_FUNCTION", 2}, {"OPACITY", 0.6f}}},
    {7, "CD2", {{"TRANSP_TYPE", 302}, {"ALPHA_FUNCTION", 3}, {"OPACITY", 0.6f}}},
    {7, "CD4", {{"TRANSP_TYPE", 302}, {"ALPHA_FUNCTION", 4}, {"OPACITY", 0.6f}}},
    {0, "bluezin", {{"TRANSP_TYPE", 302}, {"OPACITY", 0.7f}, {"ALPHA_FUNCTION", 10}}},
    {0, "bluezin01", {{"TRANSP_TYPE", 302}, {"OPACITY", 0.68f}, {"ALPHA_FUNCTION", 10}}},
    {0, "a", {{"TRANSP_TYPE", 302}, {"OPACITY", 0.7f}, {"ALPHA_FUNCTION", 10}}},
    {0, "b", {{"TRANSP_TYPE", 302}, {"OPACITY", 0.65f}, {"ALPHA_FUNCTION", 10}}},
    {0, "c", {{"TRANSP_TYPE", 302}, {"OPACITY", 0.7f}, {"ALPHA_FUNCTION", 10}}},
    {0, "d", {{"TRANSP_TYPE", 302}, {"OPACITY", 0.55f}, {"ALPHA_FUNCTION", 10}}},
    {0, "e", {{"TRANSP_TYPE", 302}, {"OPACITY", 0.5f}, {"ALPHA_FUNCTION", 10}}},
    {0, "f", {{"TRANSP_TYPE", 302}, {"OPACITY", 0.45f}, {"ALPHA_FUNCTION", 10}}},
    {0, "g", {{"TRANSP_TYPE", 302}, {"OPACITY", 0.1f}, {"ALPHA_FUNCTION", 10}}},
    {0, "h", {{"TRANSP_TYPE", 302}, {"OPACITY", 0.1f}, {"ALPHA_FUNCTION", 10}}},
    {0, "i", {{"TRANSP_TYPE", 302}, {"OPACITY", 0.2f}, {"ALPHA_FUNCTION", 10}}},
    {0, "j", {{"TRANSP_TYPE", 302}, {"OPACITY", 0.2f}, {"ALPHA_FUNCTION", 10}}},
    {0, "k", {{"TRANSP_TYPE", 302}, {"OPACITY", 0.2f}, {"ALPHA_FUNCTION", 10}}},
    {0, "l", {{"TRANSP_TYPE", 302}, {"OPACITY", 0.2f}, {"ALPHA_FUNCTION", 10}}},
    {0, "m", {{"TRANSP_TYPE", 302}, {"OPACITY", 0.3f}, {"ALPHA_FUNCTION", 10}}},
    {0, "n", {{"TRANSP_TYPE", 302}, {"OPACITY", 0.1f}, {"ALPHA_FUNCTION", 10}}},
    {0, "blue", {{"TRANSP_TYPE", 302}, {"OPACITY", 0.7f}}},
    {0, "bola02", {{"TRANSP_TYPE", 302}, {"OPACITY", 1}}},
    {0, "h", {{"TRANSP_TYPE", 302}}},
    {0, "h01", {{"TRANSP_TYPE", 302}}},
    {0, "h02", {{"TRANSP_TYPE", 302}, {"OPACITY", 0.7f}}},
    {0, "logo", {{"TRANSP_TYPE", 302}, {"OPACITY", 0.7f}}},
    {0, "Box01", {{"TRANSP_TYPE", 302}, {"OPACITY", 0.4f}}},
    {0, "bola03", {{"TRANSP_TYPE", 302}, {"OPACITY", 0.4f}}},
};

// Casting the index to uint32_t turns a negative index into a huge value, so one comparison
// rejects both negative and too-large indices. For example, -1 becomes 4294967295, which is never
// below lightCount. Either case yields null rather than a pointer outside lights.
SceneLight* FindLight(Scene3D& scene, int index) {
  return static_cast<uint32_t>(index) < scene.lightCount ? &scene.lights[index] : nullptr;
}

// Passes the stored values in the order maxA, minA, maxB, minB, as SetGlowRange takes them.
void ApplyGlowRange(SceneLight& light, const ShowLight& setting) {
  SetGlowRange(light, setting.glowRange[0], setting.glowRange[1], setting.glowRange[2], setting.glowRange[3]);
}
}  // namespace

// For slot 3, a first pass sets every listed light's glow range before any light is switched on.
// For the other slots, each light's range is set just before that light is switched on. In both
// cases each light then gets, in this order, SwitchLight on, glowVisible, inUse and SetSpot. Rows
// for lights beyond the scene's light count are skipped in both passes, and a slot with no rows
// changes nothing.
void SetUpShowLights(Scene3D& scene, int slot) {
  const bool rangesFirst = slot == kGlowRangesFirstSlot;
  if (rangesFirst) {
    for (const ShowLight& s : kShowLights)
      if (s.slot == slot)
        if (SceneLight* light = FindLight(scene, s.light)) ApplyGlowRange(*light, s);
  }
  // Second pass over the same rows, in table order. For slot 4, lights 0 to 5 are handled in turn.
  for (const ShowLight& s : kShowLights) {
    if (s.slot != slot) continue;
    SceneLight* light = FindLight(scene, s.light);
    if (!light) continue;
    // For slot 3 the range was already set in the first pass, so it is not set a second time here.
    if (!rangesFirst) ApplyGlowRange(*light, s);
    SwitchLight(*light, true);
    light->glowVisible = s.glowVisible;
    // Every light that has a row and exists in the scene is marked in use and switched on. Lights
    // without a row keep whatever state the file gave them.
    light->inUse = true;
    SetSpot(*light, s.spotExponent, s.spotCutoff);
  }
}

// For each matching row, sets cameras 0 to count-1 in index order. Since count is at most 8, the
// int8_t cast of the index cannot wrap.
void SetShowCameraFovs(Scene3D& scene, int slot) {
  for (const ShowCameraFovs& c : kShowCameraFovs) {
    if (c.slot != slot) continue;
    for (int i = 0; i < c.count; ++i) scene.SetCameraFov(c.fov[i], static_cast<int8_t>(i));
  }
}

// Rows are applied in table order, so an object listed twice receives both lists one after the
// other. In slot 4, OUT gets FILLER_TYPE, ALPHA_FUNCTION and OPACITY first, and NOMAT only after
// OUT01's first row has been applied.
void SetShowObjectProperties(Scene3D& scene, int slot) {
  for (const ObjectProperties& o : kShowProperties) {
    if (o.slot != slot) continue;
    for (const PropertyValue& p : o.values) {
      // Ends the list at the first null name; a row with eight entries ends at the array bound
      // instead.
      if (!p.property) break;
      scene.SetObjectProperty(o.object, p.property, p.value);
    }
  }
}

namespace {
// One particle system's settings. count, light and mode go to SetParticleSystem, the two wave
// values and waveKind go to SetWave, size goes to SetSize, and strip goes to stripMode.
struct ShowParticles {
  int32_t count, light, mode;
  float waveA, waveB;
  uint8_t waveKind;
  float size;
  bool strip;
};
// Particles are built for this slot only; every other slot returns at once.
constexpr int kParticleSceneSlot = 5;
constexpr ShowParticles kShowParticles[] = {
    {100, 0, 1, 3450.0f, 5810.0f, 0, 100.0f, false},  {100, 1, 2, -2450.0f, 2810.0f, 0, 40.0f, true},
    {100, 2, 1, -1450.0f, 2810.0f, 0, 50.0f, true},   {100, 3, 0, 2450.0f, -2810.0f, 2, 50.0f, true},
    {100, 4, 0, -3450.0f, 2810.0f, 2, 60.0f, true},   {100, 5, 0, -3450.0f, -2810.0f, 2, 50.0f, true},
};
}  // namespace

// Builds one system per table row, numbered 0 to 5 in table order, all from the same picture file.
// The same number names the system in SetParticleSystem and then indexes particleSystems. The code
// therefore relies on SetParticleSystem having made entry `system` before the reference to it is
// taken.
void SetUpShowParticles(Scene3D& scene, int slot) {
  if (slot != kParticleSceneSlot) return;
  int32_t system = 0;
  for (const ShowParticles& p : kShowParticles) {
    scene.SetParticleSystem("escena/part2.v2d", system, p.count, p.light, p.mode);
    ParticleSystem& s = scene.particleSystems[system++];
    s.SetWave(p.waveA, p.waveB, p.waveKind);
    // Every system gets the same spread and acceleration; only wave, size and strip mode differ
    // from row to row.
    s.SetSpread(32, -32, -32);
    s.SetAcceleration(6.0f, 2.0f, 13.0f);
    s.SetSize(p.size);
    s.stripMode = p.strip;
    s.visible = false;
  }
}
