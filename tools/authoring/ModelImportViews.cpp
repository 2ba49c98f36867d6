// Cameras and lights of an imported model, placed where the loader finds
// them; a camera framing the model and a light when the model has none.
#include <algorithm>
#include <cmath>
#include <functional>

#include "tools/authoring/Model3dsCameras.h"
#include "tools/authoring/ModelImportParts.h"

namespace modelimport {

namespace {

constexpr float kDefaultFovDegrees = 50.0f;
constexpr size_t kMaxLights = 8;  // GL lights 0 to 7

float Radians(float degrees) { return degrees * static_cast<float>(M_PI) / 180.0f; }

// Eye, target and roll of one camera at one scene frame, held axes.
struct View {
  aiVector3D eye, target;
  float rollDegrees = 0.0f;
};
using ViewAt = std::function<View(int frame)>;

// Roll: the angle from the up that the look-at uses to the camera's own up.
float RollDegrees(const aiVector3D& eye, const aiVector3D& target, const aiVector3D& up) {
  aiVector3D look = (target - eye).Normalize();
  aiVector3D right = look ^ aiVector3D(0, 1, 0);
  if (right.SquareLength() < 1e-8f || up.SquareLength() < 1e-12f) return 0.0f;
  right.Normalize();
  const aiVector3D lookUp = right ^ look;
  return std::atan2(up * right, up * lookUp) * 180.0f / static_cast<float>(M_PI);
}

// A camera placed by the global transform g of its node.
View NodeView(const Context& c, const aiCamera* camera, const aiMatrix4x4& g) {
  const aiMatrix3x3 turn(g);
  View v;
  v.eye = g * camera->mPosition;
  aiVector3D look = turn * camera->mLookAt;
  const float lookLength = look.Length();
  if (lookLength < 1e-6f) look = turn * aiVector3D(0, 0, -1);
  look.Normalize();
  // The far plane is 8 times the eye-target distance: keep the target at
  // least as far as the model's centre.
  const float distance = std::max({lookLength, (c.centre - v.eye).Length(), c.radius});
  v.target = v.eye + look * distance;
  v.rollDegrees = RollDegrees(v.eye, v.target, turn * camera->mUp);
  return v;
}

// Vertical field of view in radians from a half horizontal one.
float VerticalFov(float halfHorizontal, float aspect) {
  if (!(aspect > 0.01f)) aspect = 4.0f / 3.0f;
  if (!(halfHorizontal > 0.005f && halfHorizontal < 1.55f)) halfHorizontal = std::atan(std::tan(Radians(kDefaultFovDegrees) / 2) * aspect);
  return 2.0f * std::atan(std::tan(halfHorizontal) / aspect);
}

template <typename T>
bool Varies(const std::vector<T>& track) {
  for (const T& p : track)
    if (p != track[0]) return true;
  return false;
}

V3DCamera Camera(const Context& c, const ViewAt& viewAt, float fovRadians, const std::string& name) {
  V3DCamera v;
  v.name = name;
  std::vector<V3DPoint> eyes, targets;
  std::vector<float> rolls;
  for (int f = 0; f <= c.frameCount; ++f) {
    const View view = viewAt(f);
    eyes.push_back(FilePoint(view.eye));
    targets.push_back(FilePoint(view.target));
    rolls.push_back(view.rollDegrees);
  }
  v.position = eyes[0];
  v.target = targets[0];
  v.rotations = {0.0f, 0.0f, rolls[0]};
  if (Varies(rolls)) c.Warn("camera " + name + ": a changing roll is not carried over; it keeps its first roll");
  v.fovTrack = std::vector<float>(c.frameCount + 1u, fovRadians);
  if (Varies(eyes)) {
    v.positionTrack = eyes;
    v.rotationTrack.assign(eyes.size(), V3DRotation{0, 0, 1, 0});
  }
  if (Varies(targets)) v.targetTrack = targets;
  return v;
}

// A camera in front of the model, a little right and above, framing it;
// an open surface is seen from the side it faces.
V3DCamera FramingCamera(const Context& c, const std::string& name) {
  const float fov = Radians(kDefaultFovDegrees);
  const float distance = c.radius / std::sin(fov / 2) * 1.1f;
  aiVector3D direction = aiVector3D(0.5f, 0.45f, 1.0f).Normalize();
  if (c.facing.SquareLength() > 0) {
    const aiVector3D towards = c.facing * 2.0f + direction;
    direction = towards.SquareLength() > 1e-6f ? aiVector3D(towards).Normalize() : c.facing;
  }
  const View view{c.centre + direction * distance, c.centre, 0.0f};
  return Camera(c, [&](int) { return view; }, fov, name);
}

// Whether the node's orientation changes over the animation.
bool Turns(const Context& c, const aiNode* node) {
  const aiMatrix3x3 first(c.Global(node, 0));
  for (int f = 1; f <= c.lastPose; ++f) {
    const aiMatrix3x3 m(c.Global(node, f));
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        if (std::fabs(m[i][j] - first[i][j]) > 1e-4f * (1 + std::fabs(first[i][j]))) return true;
  }
  return false;
}

// 3DS cameras: the importer gives the node's translation and the camera's
// position both as the eye, and drops the target and lens, so they come
// from the file itself.
ViewAt View3ds(const Context& c, const aiNode* node, const Camera3ds& camera) {
  const aiMatrix4x4 fileToHeld = c.Global(c.scene->mRootNode, 0);
  return [&c, node, camera, fileToHeld](int frame) {
    View v;
    v.eye = node ? c.Global(node, frame) * aiVector3D() : fileToHeld * camera.position;
    v.target = fileToHeld * TargetAt(camera, c.PoseOf(frame) * c.ticksPerFrame);
    v.rollDegrees = camera.bankDegrees;
    return v;
  };
}

float Fov3ds(const Camera3ds& camera) {
  const float halfHorizontal = camera.lensMm > 0.1f ? Radians(1200.0f / camera.lensMm) : 0.0f;
  return VerticalFov(halfHorizontal, 4.0f / 3.0f);
}

// Whether the model's bounding sphere lies in the camera's view at frame 0
// with the camera outside it.
bool SeesModel(const Context& c, const V3DCamera& camera) {
  const aiVector3D eye(camera.position[0], camera.position[2], -camera.position[1]);
  const aiVector3D target(camera.target[0], camera.target[2], -camera.target[1]);
  const aiVector3D toCentre = c.centre - eye;
  const float distance = toCentre.Length();
  if (distance <= c.radius) return false;
  aiVector3D look = target - eye;
  if (look.SquareLength() < 1e-12f) return false;
  const float angle = std::acos(std::clamp((look.Normalize() * toCentre) / distance, -1.0f, 1.0f));
  const float halfFov = camera.fovTrack ? (*camera.fovTrack)[0] / 2 : Radians(kDefaultFovDegrees) / 2;
  return angle < halfFov * 4.0f / 3.0f + std::asin(c.radius / distance);
}

}  // namespace

void AddCameras(const Context& c, V3DScene& scene) {
  NameFitter names(23, true);
  const std::map<std::string, Camera3ds> cameras3ds = c.is3ds ? Read3dsCameras(c.path) : std::map<std::string, Camera3ds>();
  for (unsigned i = 0; i < c.scene->mNumCameras; ++i) {
    const aiCamera* camera = c.scene->mCameras[i];
    const std::string wanted = camera->mName.C_Str();
    const std::string name =
        names.Fit(wanted.rfind("Camera", 0) == 0 ? wanted : "Camera" + wanted, "Camera" + std::to_string(i + 1));
    const aiNode* node = FindNode(c.scene, camera->mName);
    const auto found = cameras3ds.find(wanted);
    if (found != cameras3ds.end()) {
      scene.cameras.push_back(Camera(c, View3ds(c, node, found->second), Fov3ds(found->second), name));
      if (node && Turns(c, node)) c.Warn("camera " + name + ": a changing roll is not carried over; it keeps its first roll");
      continue;
    }
    const ViewAt view = [&](int frame) { return NodeView(c, camera, node ? c.Global(node, frame) : c.toHeld); };
    // The importers hand on the whole horizontal angle, not half of it.
    scene.cameras.push_back(Camera(c, view, VerticalFov(camera->mHorizontalFOV / 2, camera->mAspect), name));
  }
  if (scene.cameras.empty()) {
    scene.cameras.push_back(FramingCamera(c, "Camera01"));
  } else if (!SeesModel(c, scene.cameras[0])) {
    c.Warn("camera " + scene.cameras[0].name +
           " does not show the model at the first frame (it is inside it or looks away); a camera framing it comes first");
    scene.cameras.insert(scene.cameras.begin(), FramingCamera(c, names.Fit("CameraFraming", "CameraFraming")));
  }
}

namespace {

V3DPoint LightColour(const aiColor3D& colour) {
  const float top = std::max({colour.r, colour.g, colour.b});
  if (!(top > 0.0f) || !std::isfinite(top)) return {1, 1, 1};
  const float k = top > 1.0f ? 1.0f / top : 1.0f;
  return {colour.r * k, colour.g * k, colour.b * k};
}

void AddLight(const Context& c, const aiLight* light, V3DScene& scene) {
  const std::string name = light->mName.length ? light->mName.C_Str() : "(unnamed)";
  const aiNode* node = FindNode(c.scene, light->mName);
  const bool spot = light->mType == aiLightSource_SPOT;
  if (light->mType != aiLightSource_POINT && !spot && light->mType != aiLightSource_DIRECTIONAL) {
    c.Warn("light " + name + ": only point, spot and directional lights are carried over");
    return;
  }
  if (scene.lights.size() == kMaxLights) {
    c.Warn("light " + name + ": a scene shows at most 8 lights; not carried over");
    return;
  }
  if (light->mType == aiLightSource_DIRECTIONAL)
    c.Warn("light " + name + ": directional, carried over as a distant point light");
  V3DLight v;
  v.hasTarget = spot;
  v.colour = LightColour(light->mColorDiffuse);
  std::vector<V3DPoint> positions, targets;
  for (int f = 0; f <= c.frameCount; ++f) {
    const aiMatrix4x4 g = node ? c.Global(node, f) : c.toHeld;
    aiVector3D direction = aiMatrix3x3(g) * light->mDirection;
    if (direction.SquareLength() < 1e-12f) direction = aiVector3D(0, -1, 0);
    direction.Normalize();
    aiVector3D position = g * light->mPosition;
    if (light->mType == aiLightSource_DIRECTIONAL) position = c.centre - direction * (c.radius * 20);
    positions.push_back(FilePoint(position));
    targets.push_back(FilePoint(position + direction * c.radius));
  }
  v.position = positions[0];
  v.target = targets[0];
  if (Varies(positions)) v.positionTrack = positions;
  if (spot && Varies(targets)) v.targetTrack = targets;
  scene.lights.push_back(v);
}

}  // namespace

void AddLights(const Context& c, V3DScene& scene) {
  for (unsigned i = 0; i < c.scene->mNumLights; ++i) AddLight(c, c.scene->mLights[i], scene);
  if (!scene.lights.empty()) return;
  // Above the model and behind the first camera, out of its view.
  V3DLight light;
  const V3DPoint& eye = scene.cameras[0].position;
  const aiVector3D heldEye(eye[0], eye[2], -eye[1]);
  aiVector3D toEye = heldEye - c.centre;
  toEye.Normalize();
  light.position = FilePoint(c.centre + (toEye + aiVector3D(0, 1, 0)).Normalize() * (c.radius * 6));
  light.colour = {1, 1, 1};
  scene.lights.push_back(light);
}

}  // namespace modelimport
