// Loading a V3D scene of about 10 MB with embedded textures.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "scene3d/VKL_Extensions.h"
#include "scene3d/VKL_Scene3D.h"
#include "tools/authoring/JpegEncoder.h"
#include "tools/authoring/V3DWriter.h"

namespace {
// A fixed extension list and an entry point that returns its own address for every name, so each
// lookup through the loader yields a non-null pointer without a GL context.
const char* Extensions() { return "GL_ARB_multitexture GL_NV_register_combiners"; }
void* EntryPoint(const char*) { return reinterpret_cast<void*>(&EntryPoint); }
const GLExtensionLoader kLoader = {Extensions, EntryPoint};

// A grid mesh of side x side vertices with two triangles per cell.
V3DObject Grid(const std::string& name, int side, uint16_t material) {
  V3DObject o;
  o.name = name;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      // Heights follow sin(x/10) cos(y/10); texture coordinates run from 0 to (side-1)/side.
      o.vertices.push_back({float(x), float(y), std::sin(x * 0.1f) * std::cos(y * 0.1f)});
      o.texVertices.push_back({x / float(side), y / float(side), 0.0f});
    }
  for (int y = 0; y + 1 < side; ++y)
    for (int x = 0; x + 1 < side; ++x) {
      // Indices are 16-bit, so side x side must stay at or below 65 536; at side 165 it is 27 225.
      const uint16_t a = uint16_t(y * side + x), b = uint16_t(a + 1), c = uint16_t(a + side), d = uint16_t(c + 1);
      o.faces.push_back({a, b, d, 0});
      o.faces.push_back({a, d, c, 0});
      o.faceTexIndices.push_back({a, b, d});
      o.faceTexIndices.push_back({a, d, c});
    }
  o.materialIndex = material;
  // Holds 101 identical keys, one more than the scene's frameCount.
  o.positionTrack = std::vector<V3DPoint>(101, V3DPoint{1.0f, 2.0f, 3.0f});
  return o;
}

std::vector<uint8_t> NoisyJpeg(int size, uint32_t seed) {
  std::vector<uint8_t> pixels(static_cast<size_t>(size) * size * 3);
  for (uint8_t& p : pixels) {
    // Each byte is the top eight bits of a linear congruential step, so a given seed always yields
    // the same noise, and noise keeps the JPEG from shrinking much.
    seed = seed * 1103515245u + 12345u;
    p = static_cast<uint8_t>(seed >> 24);
  }
  return EncodeJpeg(pixels.data(), size, size, 3, 90);
}

std::string MakeScene() {
  V3DScene s;
  s.frameCount = 100;
  for (int i = 0; i < 4; ++i) {
    V3DMaterial m;
    m.diffuse = {0.8f, 0.8f, 0.8f};
    m.texture = {"tex" + std::to_string(i) + ".jpg", NoisyJpeg(384, 7u + i)};
    s.materials.push_back(m);
  }
  // Four 165 x 165 grids of 164 x 164 x 2 = 53 792 triangles each, one per material.
  for (int i = 0; i < 4; ++i) s.objects.push_back(Grid("Grid" + std::to_string(i), 165, uint16_t(i)));
  V3DCamera c;
  c.name = "Camera01";
  s.cameras = {c};
  s.lights = {V3DLight{}};
  // The process id in the name keeps concurrent runs from writing the same file.
  const std::string path = "/tmp/vesk_scene_load_bench_" + std::to_string(getpid()) + ".v3d";
  std::string error;
  if (!SaveV3D(s, path, &error)) std::fprintf(stderr, "scene_load_bench: %s\n", error.c_str());
  return path;
}
}  // namespace

static void BM_SceneLoad10MB(benchmark::State& state) {
  const std::string path = MakeScene();
  SetGLExtensionLoader(&kLoader);
  // The file size is read once, outside the timed loop, for the MB counter and the byte rate.
  FILE* f = std::fopen(path.c_str(), "rb");
  std::fseek(f, 0, SEEK_END);
  const long bytes = std::ftell(f);
  std::fclose(f);
  for (auto _ : state) {
    Scene3D scene;
    scene.SceneLoad(path.c_str());
    // A load that ends with any object count but 4 is reported with the scene's own fault text.
    if (scene.objectCount != 4) state.SkipWithError(scene.LoadFault());
    benchmark::DoNotOptimize(scene.objects);
  }
  state.counters["file_MB"] = double(bytes) / (1 << 20);
  state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
  std::remove(path.c_str());
}
BENCHMARK(BM_SceneLoad10MB)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
