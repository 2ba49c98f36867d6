// What a program start and a strand system cost: the one-time face sort of
// a program start on meshes of growing size, and one update of a strand
// system of the size the show attaches (54 strands of 126 points).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "render/VKL_StrandSystem.h"
#include "scene3d/VKL_SceneObject.h"

namespace {

// faceCount faces of three vertices each, scattered in z so the sort works.
void MakeObject(SceneObject& o, uint32_t faceCount) {
  o.faceCount = faceCount;
  o.vertexCount = 3 * faceCount;
  o.baseVertices = new MeshVertex[o.vertexCount];
  o.faces = new MeshFace[faceCount];
  for (uint32_t i = 0; i < o.vertexCount; ++i) {
    const float t = 0.37f * static_cast<float>(i);
    o.baseVertices[i].position[0] = 50.0f * std::cos(t);
    o.baseVertices[i].position[2] = 50.0f * std::sin(1.7f * t);
  }
  for (uint32_t f = 0; f < faceCount; ++f)
    for (uint32_t c = 0; c < 3; ++c) o.faces[f].vertex[c] = 3 * f + c;
}

void SortFacesByCentroid(benchmark::State& state) {
  const uint32_t faces = static_cast<uint32_t>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    SceneObject o;
    MakeObject(o, faces);
    state.ResumeTiming();
    o.SortFacesByCentroid();
    benchmark::DoNotOptimize(o.faces[0].vertex[0]);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * faces);
}

void StrandUpdate(benchmark::State& state) {
  auto strands = std::make_unique<StrandSystem>();
  const float base[3] = {0.0f, 0.0f, 0.0f};
  strands->StartStrands(54, 126, base);
  for (auto _ : state) {
    strands->StrandUpdate();
    benchmark::DoNotOptimize(strands->points[125].x);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 54 * 126);
}

}  // namespace

BENCHMARK(SortFacesByCentroid)->Arg(256)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond);
BENCHMARK(StrandUpdate)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
