#pragma once
// Small V3D scenes for the scene tests, built with the project's writer,
// and a scene loader that runs without a GL context.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene3d/VKL_Extensions.h"
#include "scene3d/VKL_Scene3D.h"
#include "textures/PictureFixtures.h"
#include "tools/authoring/V3DWriter.h"

// An extension loader for tests and tools without a context: a driver that
// lists multitexturing and register combiners and has every entry point.
inline const char* FullDriverExtensions() { return "GL_ARB_multitexture GL_NV_register_combiners"; }
inline void* AnyEntryPoint(const char*) { return reinterpret_cast<void*>(&AnyEntryPoint); }
inline const GLExtensionLoader kFullDriver = {FullDriverExtensions, AnyEntryPoint};

// A material without sub-materials and with an empty texture.
inline V3DMaterial PlainMaterial(V3DPoint diffuse = {0.5f, 0.25f, 1.0f}) {
  V3DMaterial m;
  m.ambient = {0.1f, 0.2f, 0.3f};
  m.diffuse = diffuse;
  m.specular = {0.9f, 0.9f, 0.9f};
  m.shininess = 0.5f;
  m.transparency = 0.25f;
  m.wireWidth = 2.0f;
  m.texture.name = "plain.jpg";
  return m;
}

// One triangle of the given name, in world space around (10, 20, 30).
inline V3DObject Triangle(const std::string& name) {
  V3DObject o;
  o.name = name;
  o.pivot = {10.0f, 20.0f, 30.0f};
  o.vertices = {{11.0f, 20.0f, 30.0f}, {10.0f, 22.0f, 30.0f}, {10.0f, 20.0f, 33.0f}};
  o.faces = {{0, 1, 2, 0}};
  o.texVertices = {{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}};
  o.faceTexIndices = {{0, 1, 2}};
  o.faceNormals = {{0.0f, 1.0f, 0.0f}};
  o.vertexNormals = {{1.0f, 2.0f, 3.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f}};
  return o;
}

inline V3DCamera Camera(const std::string& name) {
  V3DCamera c;
  c.name = name;
  c.position = {0.0f, -100.0f, 50.0f};
  c.rotations = {1.0f, 2.0f, 3.0f};
  c.target = {0.0f, 0.0f, 0.0f};
  return c;
}

// A scene of 10 frames with one triangle, one material, one camera, one
// targeted light and one path.
inline V3DScene SmallScene() {
  V3DScene s;
  s.frameCount = 10;
  s.objects = {Triangle("Box01")};
  s.materials = {PlainMaterial()};
  s.cameras = {Camera("Camera01")};
  V3DLight l;
  l.hasTarget = true;
  l.position = {1.0f, 2.0f, 3.0f};
  l.target = {4.0f, 5.0f, 6.0f};
  l.colour = {0.4f, 0.5f, 0.6f};
  l.specular = 1.5f;
  s.lights = {l};
  s.paths = {V3DPath{"Path01", {1.0f, 2.0f, 3.0f}, {{0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, {2.0f, 0.0f, 2.0f}}}};
  return s;
}

// Writes the bytes to a temporary file and loads them into scene; returns
// what the loader wrote to stderr (its notices).
inline std::string LoadBytes(Scene3D& scene, const std::vector<uint8_t>& bytes) {
  SetGLExtensionLoader(&kFullDriver);
  TempFile file(bytes);
  testing::internal::CaptureStderr();
  scene.SceneLoad(file.path());
  SetGLExtensionLoader(nullptr);
  return testing::internal::GetCapturedStderr();
}

inline std::string Load(Scene3D& scene, const V3DScene& description) {
  EXPECT_EQ(V3DProblem(description), "");
  return LoadBytes(scene, EncodeV3D(description));
}
