// Start-up cost of decoding pictures: a V2D-style embedded stream, probed,
// then decoded after seeking back, as every owner of pictures does it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "textures/VKL_TextureLoader.h"
#include "tools/authoring/JpegEncoder.h"

static void BM_ProbeAndDecodeStream(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  std::vector<uint8_t> pixels(static_cast<size_t>(size) * size * 3);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>((i * 7) ^ (i >> 9));
  const std::vector<uint8_t> jpeg = EncodeJpeg(pixels.data(), size, size, 3, 90);
  FILE* file = std::tmpfile();
  std::fwrite(jpeg.data(), 1, jpeg.size(), file);
  std::vector<unsigned char> out(pixels.size());
  TextureLoader loader;
  for (auto _ : state) {
    std::fseek(file, 0, SEEK_SET);
    loader.ProbeStream(file);
    std::fseek(file, 0, SEEK_SET);
    benchmark::DoNotOptimize(loader.DecodeStream(file, out.data(), out.size()));
  }
  std::fclose(file);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(out.size()));
}
BENCHMARK(BM_ProbeAndDecodeStream)->Arg(128)->Arg(512)->Arg(1024);

BENCHMARK_MAIN();
