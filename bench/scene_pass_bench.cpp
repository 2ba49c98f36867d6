// The scene pass on a 100 000-triangle object (a lit, textured, smooth
// shaded 250 x 200 grid of quads) with two lights, drawn into 512 x 512.
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/VKL_Display.h"
#include "render/VKL_Lights.h"
#include "render/VKL_ScenePass.h"
#include "scene3d/VKL_Scene3D.h"

namespace {

constexpr int kColumns = 250;
constexpr int kRows = 200;  // 2 x 250 x 200 = 100 000 triangles

void BuildGrid(SceneObject& o) {
  const int vx = kColumns + 1, vy = kRows + 1;
  o.vertexCount = vx * vy;
  o.faceCount = 2 * kColumns * kRows;
  o.texVertexCount = o.vertexCount;
  o.vertices = new MeshVertex[o.vertexCount];
  o.faces = new MeshFace[o.faceCount];
  o.texU = new float[o.vertexCount];
  o.texV = new float[o.vertexCount];
  o.texW = new float[o.vertexCount];
  o.faceTex0 = new uint32_t[o.faceCount];
  o.faceTex1 = new uint32_t[o.faceCount];
  o.faceTex2 = new uint32_t[o.faceCount];
  for (int y = 0; y < vy; ++y) {
    for (int x = 0; x < vx; ++x) {
      const int i = y * vx + x;
      MeshVertex& v = o.vertices[i];
      const float px = -50.0f + 100.0f * x / kColumns, py = -40.0f + 80.0f * y / kRows;
      v.position[0] = px;
      v.position[1] = py;
      v.position[2] = 3.0f * std::sin(px * 0.2f) * std::cos(py * 0.2f);
      v.normal[2] = 1.0f;
      o.texU[i] = static_cast<float>(x) / kColumns;
      o.texV[i] = static_cast<float>(y) / kRows;
      o.texW[i] = 0.0f;
    }
  }
  uint32_t f = 0;
  for (int y = 0; y < kRows; ++y) {
    for (int x = 0; x < kColumns; ++x) {
      const uint32_t a = y * vx + x, b = a + 1, c = a + vx + 1, d = a + vx;
      const uint32_t corners[2][3] = {{a, b, c}, {a, c, d}};
      for (const auto& k : corners) {
        MeshFace& face = o.faces[f];
        for (int n = 0; n < 3; ++n) face.vertex[n] = k[n];
        face.normal[2] = 1.0f;
        o.faceTex0[f] = k[0];
        o.faceTex1[f] = k[1];
        o.faceTex2[f] = k[2];
        ++f;
      }
    }
  }
}

void BuildScene(Scene3D& scene) {
  scene.cameraCount = 1;
  scene.cameras = new SceneCamera[1];
  scene.cameras[0].position[1] = -60.0f;
  scene.cameras[0].position[2] = 60.0f;
  scene.cameras[0].fov = 60.0f;
  scene.upVector[1] = 1.0f;
  scene.upVector[2] = 0.0f;

  scene.materialCount = scene.objectCount = 1;
  scene.materials = new SceneMaterial[1];
  scene.objects = new SceneObject[1];
  scene.drawOrder = new uint32_t[1]{0};
  SceneMaterial& m = scene.materials[0];
  for (int k = 0; k < 3; ++k) m.diffuse[k] = m.ambient[k] = 0.8f;
  SceneObject& o = scene.objects[0];
  BuildGrid(o);
  o.material = &m;
  o.textureNames = scene.textureNames;

  std::vector<uint8_t> pixels(64 * 64 * 3);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>((i * 37) & 255);
  glGenTextures(1, &scene.textureNames[0]);
  glBindTexture(GL_TEXTURE_2D, scene.textureNames[0]);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, 3, 64, 64, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());

  scene.lightCount = 2;
  scene.lights = new SceneLight[2];
  for (int i = 0; i < 2; ++i) {
    SceneLight& l = scene.lights[i];
    l.index = i;
    l.glNumber = GL_LIGHT0 + i;
    l.position[0] = i == 0 ? -40.0f : 40.0f;
    l.position[2] = 30.0f;
    for (int k = 0; k < 3; ++k) l.diffuse[k] = l.specular[k] = 0.7f;
    SwitchLight(l, true);
  }
  SetViewport(scene, 0, 0, 512.0f, 512.0f, 32);
  scene.ActivateSceneState();
}

void BM_ScenePass100kTriangles(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  if (!DisplayVideoInit() || !DisplayCreateWindow("bench", 512, 512, false) || !DisplayCreateContext(32) ||
      !DisplayMakeWindowCurrent()) {
    state.SkipWithError("no GL context");
    return;
  }
  glViewport(0, 0, 512, 512);
  {
    Scene3D scene;
    BuildScene(scene);
    for (auto _ : state) {
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      scene.DrawScene();
      glFinish();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["triangles"] = 2.0 * kColumns * kRows;
  }
  DisplayDestroyWindow();
}

}  // namespace

BENCHMARK(BM_ScenePass100kTriangles)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
