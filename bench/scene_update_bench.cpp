// One object update with a vertex program or a morph running, on meshes of
// growing size: what the fixed-rate update pass spends per animated object.
#include <benchmark/benchmark.h>

#include <cmath>

#include "fx2d/VKL_FastTrigo.h"
#include "scene3d/VKL_SceneObject.h"

namespace {

enum Work { kDeform, kHarmonic, kMorph };

// A mesh of faceCount faces with three vertices each, spread over a sphere.
void MakeObject(SceneObject& o, uint32_t faceCount) {
  o.faceCount = faceCount;
  o.vertexCount = 3 * faceCount;
  o.vertices = new MeshVertex[o.vertexCount];
  o.baseVertices = new MeshVertex[o.vertexCount];
  o.faces = new MeshFace[faceCount];
  for (uint32_t i = 0; i < o.vertexCount; ++i) {
    const float t = 0.01f * static_cast<float>(i);
    const float p[3] = {50.0f * std::cos(t), 50.0f * std::sin(t), 0.1f * static_cast<float>(i % 100)};
    for (int j = 0; j < 3; ++j) o.vertices[i].position[j] = o.baseVertices[i].position[j] = p[j];
  }
  for (uint32_t f = 0; f < faceCount; ++f)
    for (uint32_t c = 0; c < 3; ++c) o.faces[f].vertex[c] = 3 * f + c;
}

void ObjectUpdate(benchmark::State& state) {
  const uint32_t faces = static_cast<uint32_t>(state.range(0));
  const Work work = static_cast<Work>(state.range(1));
  SceneObject o, target;
  MakeObject(o, faces);
  MakeObject(target, faces);
  if (work == kDeform) {
    for (uint8_t t = 0; t < 4; ++t) o.DeformWave().Build(1.0f, 2.0f, t, 2);
    o.DeformWave().SetStep(3);
    o.deformAmplitude = 4.0f;
    o.deformProgramOn = true;
  } else if (work == kHarmonic) {
    for (int k = 0; k < 8; ++k) {
      o.harmExponents[k] = 2 + k;
      o.harmOscillators[k] = HarmOscillator{true, 1, 1};
    }
    o.harmLimit = 30.0f;
    o.harmProgramOn = true;
  } else {
    // Back toward the base shape every vertex keeps being tested, arrived or not.
    for (uint32_t i = 0; i < o.vertexCount; ++i) o.vertices[i].position[1] += 1000.0f;
    o.SetupMorph(0, 1000, &target);
    o.morphTowardTarget = false;
    o.morphActive = true;
  }
  for (auto _ : state) {
    o.ObjectUpdate(0, 100);
    benchmark::DoNotOptimize(o.vertices[0].position[0]);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * faces);
}

}  // namespace

BENCHMARK(ObjectUpdate)
    ->ArgsProduct({{1024, 4096, 16384}, {kDeform, kHarmonic, kMorph}})
    ->ArgNames({"faces", "work"})
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
