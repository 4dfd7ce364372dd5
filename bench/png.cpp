// PNG encoding and decoding of a 6000 x 6000 picture (600 x 600 in a quick run), in memory.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "base/image/CDW_ImagePng.h"
#include "bench/support/BenchQuick.h"

namespace {

// A picture with smooth gradients and some texture, so that compression has real work to do.
void MakePicture(CDW_Image& image, int depth) {
  const int side = BenchQuick() ? 600 : 6000;
  image.Create(side, side, depth, nullptr, false);
  // Bytes per pixel, 3 or 4. The pointer runs straight on from row to row, so rows must follow
  // each other without padding; at 24 bits they are 18,000 or 1,800 bytes long, both multiples of
  // four.
  const int step = depth / 8;
  unsigned char* p = image.GetPixels();
  std::uint32_t noise = 1;
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x, p += step) {
      // Unsigned arithmetic wraps at 32 bits, and the fixed start value gives the same picture in
      // every run.
      noise = noise * 1664525u + 1013904223u;
      p[0] = static_cast<unsigned char>(x / 24);
      p[1] = static_cast<unsigned char>(y / 24);
      // The top three bits of the noise add 0 to 7 to the diagonal gradient.
      p[2] = static_cast<unsigned char>((x + y) / 48 + (noise >> 29));
      // Left half opaque, right half fading in from 0 at the top.
      if (step == 4) p[3] = static_cast<unsigned char>(x < side / 2 ? 255 : y / 24);
    }
  }
}

void BM_EncodePng(benchmark::State& state) {
  CDW_Image image;
  MakePicture(image, static_cast<int>(state.range(0)));
  std::size_t length = 0;
  for (auto _ : state) {
    std::unique_ptr<unsigned char[]> encoded(EncodePng(image, length));
    benchmark::DoNotOptimize(encoded.get());
  }
  state.counters["encoded_MB"] = static_cast<double>(length) / 1e6;
  // Throughput counts raw pixel bytes, not the encoded length, so encoding and decoding rates
  // compare directly.
  state.SetBytesProcessed(state.iterations() * image.GetByteLength());
}
BENCHMARK(BM_EncodePng)->Arg(24)->Arg(32)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_DecodePng(benchmark::State& state) {
  CDW_Image image;
  MakePicture(image, static_cast<int>(state.range(0)));
  std::size_t length = 0;
  // Encoded once before the loop, so only decoding is timed.
  std::unique_ptr<unsigned char[]> encoded(EncodePng(image, length));
  for (auto _ : state) {
    CDW_ImagePng decoded;
    const bool ok = decoded.DecodePng(encoded.get(), length, 0);
    if (!ok) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(decoded.GetPixels());
  }
  state.SetBytesProcessed(state.iterations() * image.GetByteLength());
}
BENCHMARK(BM_DecodePng)->Arg(24)->Arg(32)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
