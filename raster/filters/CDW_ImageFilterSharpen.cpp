#include "raster/filters/CDW_ImageFilterSharpen.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/image/CDW_Image.h"

CDW_ImageFilterSharpen::CDW_ImageFilterSharpen() { SetName("Sharpen"); }

CDW_ImageFilter* CDW_ImageFilterSharpen::Clone() const { return new CDW_ImageFilterSharpen; }

int CDW_ImageFilterSharpen::KernelWidth(double radius, double sigma) {
  if (radius > 0.0) return 2 * int(std::ceil(radius)) + 1;
  int passed = 3;
  // The weights flatten as the kernel widens, so the loop ends by width 257 at the latest.
  for (int width = 5; width <= 1025; width += 2) {
    const int j = width / 2;
    double sum = 0.0;
    for (int i = -j; i <= j; ++i) sum += std::exp(-double(i) * i / (2.0 * sigma * sigma));
    const double outer = std::exp(-double(j) * j / (2.0 * sigma * sigma)) / sum;
    // Compared as a double: a sigma of 0 makes the weight NaN, which no integer holds.
    if (!(outer * 255.0 >= 1.0)) break;
    passed = width;
  }
  return passed;
}

bool CDW_ImageFilterSharpen::Convolve(CDW_Image& image, int order, const double* kernel) {
  const int width = image.GetWidth();
  const int height = image.GetHeight();
  if (!kernel || order <= 0 || order % 2 == 0 || order > width || order > height ||
      image.GetBitsPerPixel() != 24 || !image.GetPixels())
    return false;
  const int cells = order * order;
  std::vector<double> weights(kernel, kernel + cells);
  double total = 0.0;
  for (double w : weights) total += w;
  if (std::trunc(total) != 0.0)
    for (double& w : weights) w /= total;

  CDW_Image copy;
  if (!copy.CopyFrom(image)) return false;
  const int j = order / 2;
  const int blockWidth = width + 2 * j;
  // The n rows around the output row, 4-byte cells, edge pixels repeated past the borders.
  std::vector<unsigned char> block(std::size_t(blockWidth) * order * 4);
  const unsigned char* source = copy.GetPixels();
  unsigned char* target = image.GetPixels();
  const int rowBytes = image.GetRowBytes();
  for (int y = 0; y < height; ++y) {
    for (int r = 0; r < order; ++r) {
      const unsigned char* row = source + std::size_t(std::clamp(y - j + r, 0, height - 1)) * rowBytes;
      unsigned char* cell = block.data() + std::size_t(r) * blockWidth * 4;
      for (int x = 0; x < blockWidth; ++x, cell += 4) {
        const unsigned char* pixel = row + std::clamp(x - j, 0, width - 1) * 3;
        cell[0] = pixel[0];
        cell[1] = pixel[1];
        cell[2] = pixel[2];
        cell[3] = 0;
      }
    }
    unsigned char* out = target + std::size_t(y) * rowBytes;
    for (int x = 0; x < width; ++x, out += 3) {
      double sums[3] = {0.0, 0.0, 0.0};
      for (int r = 0; r < order; ++r) {
        const unsigned char* cell = block.data() + (std::size_t(r) * blockWidth + x) * 4;
        const double* w = weights.data() + r * order;
        for (int c = 0; c < order; ++c, cell += 4) {
          sums[0] += w[c] * cell[0];
          sums[1] += w[c] * cell[1];
          sums[2] += w[c] * cell[2];
        }
      }
      // Clamped whatever the signs of the weights: positive weights that sum to at most 1
      // never reach the clamp, and an unnormalised kernel cannot overflow a byte.
      for (int k = 0; k < 3; ++k)
        out[k] = sums[k] <= 0.0 ? 0 : sums[k] >= 255.0 ? 255 : (unsigned char)(int)(sums[k] + 0.5);
    }
  }
  return true;
}

bool CDW_ImageFilterSharpen::Apply(CDW_Image& image) {
  int n = KernelWidth(2.0, 1.0);
  n = std::min(n, image.GetWidth());
  n = std::min(n, image.GetHeight());
  if (n <= 0 || n % 2 == 0) return true;
  const int j = n / 2;
  std::vector<double> kernel(std::size_t(n) * n);
  double sum = 0.0;
  for (int v = -j; v <= j; ++v)
    for (int u = -j; u <= j; ++u) {
      const double w = std::exp(-double(u * u + v * v));
      kernel[std::size_t(v + j) * n + (u + j)] = w;
      sum += w;
    }
  kernel[std::size_t(j) * n + j] = -2.0 * sum;
  Convolve(image, n, kernel.data());
  return true;
}
