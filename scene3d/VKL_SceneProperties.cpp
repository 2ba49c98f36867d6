#include "render/VKL_Renderer.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "scene3d/VKL_Scene3D.h"

namespace {
constexpr int32_t kOpaque = 301;
constexpr int32_t kTransparent = 302;
// Any property set to this value also moves the object behind the opaque ones.
constexpr float kReorderValue = 40.0f;

bool Is(const char* property, const char* name) { return std::strcmp(property, name) == 0; }

// The value truncated toward zero; values no integer can hold saturate
// (not a number gives 0).
int32_t Integer(float value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483648.0f) return INT32_MAX;
  if (value < -2147483648.0f) return INT32_MIN;
  return static_cast<int32_t>(value);
}

// The properties the scene handles itself. Returns false for any other name.
bool SetSceneHandledProperty(SceneObject& o, const char* property, float value) {
  if (Is(property, "RESTORE_MORPH")) o.RestoreMorph();
  else if (Is(property, "ALPHA_FUNCTION")) o.blendMode = Integer(value);
  else if (Is(property, "ALPHA_FUNCTION_ARB1")) o.secondBlendMode = Integer(value);
  else if (Is(property, "ALPHA_ARB0")) o.layerAlpha0 = value;
  else if (Is(property, "ALPHA_ARB1")) o.layerAlpha1 = value;
  else if (Is(property, "EFFECT_ARB0")) o.effect0 = Integer(value);
  else if (Is(property, "EFFECT_ARB1")) o.effect1 = Integer(value);
  else if (Is(property, "COMBINE_RBA0")) o.combineMode = Integer(value);
  else if (Is(property, "BUMP_MODE")) o.bumpMode = Integer(value);
  else if (Is(property, "OPACITY")) o.opacity = value;
  else if (Is(property, "LINE_WIDTH")) {
    o.lineWidth = value;
    if (value > 1.0f) gfx.LineWidth(12.0f);
  } else {
    return false;
  }
  return true;
}

// Moves object index to the place of the last opaque object in drawing
// order (position 0 is never taken), and that object to the place index
// had. Returns false when no object after position 0 is opaque.
bool MoveBehindOpaque(Scene3D& scene, uint32_t index) {
  if (!scene.drawOrder) return false;
  uint32_t pos = 0;
  while (pos < scene.objectCount && scene.drawOrder[pos] != index) ++pos;
  if (pos == scene.objectCount) return false;
  for (uint32_t j = scene.objectCount - 1; j >= 1; --j) {
    const uint32_t other = scene.drawOrder[j];
    if (other >= scene.objectCount || scene.objects[other].transpType != kOpaque) continue;
    scene.drawOrder[j] = index;
    scene.drawOrder[pos] = other;
    return true;
  }
  return false;
}
}  // namespace

// Objects match by the full name or by their first 8 characters. The
// scene-handled properties stop at the first match (except LINE_WIDTH);
// the render properties reach every match, and a reordering swap ends the
// operation.
void Scene3D::SetObjectProperty(const char* objectName, const char* property, float value) {
  for (uint32_t i = 0; i < objectCount; ++i) {
    SceneObject& o = objects[i];
    if (!o.MatchesName(objectName)) continue;
    if (SetSceneHandledProperty(o, property, value)) {
      if (Is(property, "LINE_WIDTH")) continue;
      return;
    }
    o.SetObjectRenderProperty(property, value);
    if ((Is(property, "TRANSP_TYPE") || value == kReorderValue) && MoveBehindOpaque(*this, i)) return;
  }
}

void SceneObject::SetObjectRenderProperty(const char* property, float value) {
  if (Is(property, "MAT_RANGE")) {
    matRange = Integer(value);
  } else if (Is(property, "BUMP_LIGHT_ID")) {
    bumpLightId = Integer(value);
  } else if (Is(property, "BILLBOARD")) {
    opacity = 0.8f;
  } else if (Is(property, "NOMAT")) {
    useMaterial = value > 1.0f;
  } else if (Is(property, "ORIENT_TYPE")) {
    orientType = Integer(value);
    for (uint32_t i = 0; i < vertexCount; ++i)
      for (int j = 0; j < 3; ++j) vertices[i].position[j] = std::fabs(vertices[i].position[j] - position[j]);
    ShapeChanged();
  } else if (Is(property, "USESMASK")) {
    usesMask = true;
  } else if (Is(property, "FILLER_TYPE")) {
    fillerType = Integer(value);
    if (value == 70.0f) detailAlpha = 0.3f;
  } else if (Is(property, "HIDDEN_TYPE")) {
    hidden = !hidden;
  } else if (Is(property, "RENDER_TYPE")) {
    renderType = Integer(value);
  } else if (Is(property, "SHADER_TYPE")) {
    shaderType = Integer(value);
  } else if (Is(property, "TRANSP_TYPE")) {
    transpType = kTransparent;
    blendMode = 0;
  }
}
