// Floyd-Steinberg dithering of the image filters against a plain scalar Floyd-Steinberg pass
// over the same grey pixels (a band of a 12 in wide page at 500 dpi). The counters give the time
// per pixel of each and their ratio (ours / plain; at most 1 is the goal).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <vector>

#include "base/image/CDW_Image.h"
#include "raster/filters/CDW_ImageFilterDitherBase.h"

namespace {

constexpr int kDitherBenchWidth = 6000;
constexpr int kDitherBenchHeight = 600;

class DitherBenchFilter : public CDW_ImageFilterDitherBase {
 protected:
  int QuantizeDither(int value) const override { return value < 128 ? 0 : 255; }
};

// A horizontal ramp with noise: every pixel carries error, none sits at black or white.
void DitherBenchFill(CDW_Image& image) {
  std::mt19937 random(140);
  std::uint8_t* pixels = image.GetPixels();
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x)
      pixels[std::size_t(y) * image.GetWidth() + x] =
          std::uint8_t(std::min(250, 5 + x * 240 / image.GetWidth() + int(random() % 11)));
}

// The textbook pass: one float error per pixel, weights 7, 3, 5, 1 / 16, every target checked.
void DitherBenchPlainFloyd(const std::uint8_t* grey, std::uint8_t* out, int width, int height,
                           std::vector<float>& error) {
  error.assign(std::size_t(width) * height, 0.0f);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const std::size_t i = std::size_t(y) * width + x;
      const float value = grey[i] + error[i];
      const int v = value < 0.0f ? 0 : value > 255.0f ? 255 : int(value);
      const int q = v < 128 ? 0 : 255;
      out[i] = std::uint8_t(q);
      const float d = float(v - q);
      if (x + 1 < width) error[i + 1] += d * (7.0f / 16.0f);
      if (y + 1 < height) {
        if (x > 0) error[i + width - 1] += d * (3.0f / 16.0f);
        error[i + width] += d * (5.0f / 16.0f);
        if (x + 1 < width) error[i + width + 1] += d * (1.0f / 16.0f);
      }
    }
}

void BM_FloydSteinbergAgainstPlain(benchmark::State& state) {
  CDW_Image source, target;
  source.Create(kDitherBenchWidth, kDitherBenchHeight, 8, nullptr, false);
  target.Create(kDitherBenchWidth, kDitherBenchHeight, 8, nullptr, false);
  DitherBenchFill(source);
  std::vector<std::uint8_t> plainOut(std::size_t(kDitherBenchWidth) * kDitherBenchHeight);
  std::vector<float> plainError;
  DitherBenchFilter filter;
  filter.SetDitherMethod(2);
  using Clock = std::chrono::steady_clock;
  double ours = 0.0, plain = 0.0;
  for (auto _ : state) {
    const auto start = Clock::now();
    filter.ConvertDithered(source, target, nullptr);
    benchmark::DoNotOptimize(target.GetPixels());
    const auto middle = Clock::now();
    DitherBenchPlainFloyd(source.GetPixels(), plainOut.data(), kDitherBenchWidth,
                          kDitherBenchHeight, plainError);
    benchmark::DoNotOptimize(plainOut.data());
    const auto end = Clock::now();
    ours += std::chrono::duration<double>(middle - start).count();
    plain += std::chrono::duration<double>(end - middle).count();
  }
  const double pixels = double(kDitherBenchWidth) * kDitherBenchHeight * state.iterations();
  state.counters["ours_ns_per_pixel"] = ours * 1e9 / pixels;
  state.counters["plain_ns_per_pixel"] = plain * 1e9 / pixels;
  state.counters["ours_over_plain"] = plain > 0.0 ? ours / plain : 0.0;
}
BENCHMARK(BM_FloydSteinbergAgainstPlain)->Unit(benchmark::kMillisecond);

}  // namespace
