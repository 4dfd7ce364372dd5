/*
 * Changes the pixel size of packed 8-, 24- or 32-bit rasters in two one-dimensional passes.
 * ResamplePixels checks the sizes, resizes the rows into an intermediate buffer and then the
 * columns of that buffer into the result. A pass that changes a length first has BuildTentWeights
 * work out, per output position, which input positions count and how much; a pass whose length
 * stays the same is a plain copy. The weights of an output position sum to 1, so flat areas keep
 * their value.
 */
#include "base/image/ImageResampler.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>

#include "base/image/ImageLimits.h"

TDW_ResampleTable BuildTentWeights(int n, int m) {
  TDW_ResampleTable table;
  if (n <= 0 || m <= 0) return table;
  const double scale = static_cast<double>(n) / m;
  // Half the filter's width in input pixels. Shrinking 8 to 4 gives scale 0.5, support 2, factor
  // 0.5 and five taps; enlarging keeps support 1 and three taps.
  const double support = scale < 1.0 ? 1.0 / scale : 1.0;
  const double factor = scale < 1.0 ? scale : 1.0;
  table.taps = 2 * static_cast<int>(std::ceil(support)) + 1;
  table.count = n;
  table.entries.resize(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    TDW_ResampleEntry& entry = table.entries[static_cast<std::size_t>(i)];
    const double centre = i / scale;
    entry.first = std::max(0, static_cast<int>(std::floor(centre - support)));
    entry.last = std::min(static_cast<int>(std::ceil(centre + support)), m - 1);
    // Rounding outward can span one position more than the taps: enlarging 4 to 8, i = 3 has
    // centre 1.5 and range 0 to 3. Both ends of such a range lie at least a support away from the
    // centre and weigh nothing, so dropping one loses no input. Untrimmed, the weight index would
    // run past the vector.
    if (entry.last - entry.first >= table.taps) {
      if (entry.first >= (m - 1) / 2) {
        --entry.last;
      } else {
        ++entry.first;
      }
    }
    entry.weights.assign(static_cast<std::size_t>(table.taps), 0.0);
    double sum = 0.0;
    for (int p = entry.first; p <= entry.last; ++p) {
      const double distance = std::fabs((centre - p) * factor);
      const double weight = (distance < 1.0 ? 1.0 - distance : 0.0) * factor;
      entry.weights[static_cast<std::size_t>(p - entry.first)] = weight;
      sum += weight;
    }
    // Cutting the range at a border leaves a sum below 1. Shrinking 8 to 4, i = 0 gets 0.5 and
    // 0.25, which become 2/3 and 1/3; without this the borders would darken.
    if (sum > 0.0) {
      for (double& weight : entry.weights) weight /= sum;
    }
  }
  return table;
}

namespace {

// The horizontal pass: every row of `lines` rows becomes a row of table.count pixels.
void ResampleLines(const unsigned char* in, unsigned char* out, const TDW_ResampleTable& table, int lines,
                   std::size_t inLineStride, std::size_t outLineStride, int channels) {
  const auto inPixelStride = static_cast<std::size_t>(channels);
  const auto outPixelStride = inPixelStride;
  for (int line = 0; line < lines; ++line) {
    const unsigned char* inLine = in + static_cast<std::size_t>(line) * inLineStride;
    unsigned char* outLine = out + static_cast<std::size_t>(line) * outLineStride;
    for (int i = 0; i < table.count; ++i) {
      const TDW_ResampleEntry& entry = table.entries[static_cast<std::size_t>(i)];
      unsigned char* target = outLine + static_cast<std::size_t>(i) * outPixelStride;
      for (int c = 0; c < channels; ++c) {
        double sum = 0.0;
        const unsigned char* sample = inLine + static_cast<std::size_t>(entry.first) * inPixelStride + c;
        for (int p = entry.first; p <= entry.last; ++p, sample += inPixelStride) {
          sum += entry.weights[static_cast<std::size_t>(p - entry.first)] * *sample;
        }
        // Adding 0.5 before the cast rounds to nearest. Weights are never negative, so only the
        // upper end needs a limit.
        target[c] = static_cast<unsigned char>(std::min(sum + 0.5, 255.0));
      }
    }
  }
}

// The vertical pass, row by row so that memory is read in order: every output row is the weighted
// sum of whole input rows.
void ResampleRows(const unsigned char* in, unsigned char* out, const TDW_ResampleTable& table, std::size_t rowBytes) {
  std::vector<double> sums(rowBytes);
  for (int i = 0; i < table.count; ++i) {
    const TDW_ResampleEntry& entry = table.entries[static_cast<std::size_t>(i)];
    std::fill(sums.begin(), sums.end(), 0.0);
    for (int p = entry.first; p <= entry.last; ++p) {
      const double weight = entry.weights[static_cast<std::size_t>(p - entry.first)];
      // The ends of a range often weigh nothing, and skipping them saves a whole row of additions.
      if (weight == 0.0) continue;
      const unsigned char* row = in + static_cast<std::size_t>(p) * rowBytes;
      for (std::size_t b = 0; b < rowBytes; ++b) sums[b] += weight * row[b];
    }
    unsigned char* target = out + static_cast<std::size_t>(i) * rowBytes;
    for (std::size_t b = 0; b < rowBytes; ++b) target[b] = static_cast<unsigned char>(std::min(sums[b] + 0.5, 255.0));
  }
}

}  // namespace

unsigned char* ResamplePixels(const unsigned char* source, int sourceWidth, int sourceHeight,
                              int destinationWidth, int destinationHeight, int bitsPerPixel) {
  if (!source || (sourceWidth == destinationWidth && sourceHeight == destinationHeight)) return nullptr;
  if (bitsPerPixel != 8 && bitsPerPixel != 24 && bitsPerPixel != 32) return nullptr;
  // The intermediate raster needs its own check: 100 x 60000 to 60000 x 100 is small on both
  // sides, but the middle would be 60000 x 60000.
  if (!IsImageSizeAllowed(sourceWidth, sourceHeight, bitsPerPixel) ||
      !IsImageSizeAllowed(destinationWidth, destinationHeight, bitsPerPixel) ||
      !IsImageSizeAllowed(destinationWidth, sourceHeight, bitsPerPixel)) {
    return nullptr;
  }
  const int channels = bitsPerPixel / 8;
  const std::size_t pixel = static_cast<std::size_t>(channels);
  const std::size_t inRow = static_cast<std::size_t>(sourceWidth) * pixel;
  const std::size_t midRow = static_cast<std::size_t>(destinationWidth) * pixel;

  std::unique_ptr<unsigned char[]> middle(new (std::nothrow) unsigned char[midRow * static_cast<std::size_t>(sourceHeight)]);
  std::unique_ptr<unsigned char[]> result(
      new (std::nothrow) unsigned char[midRow * static_cast<std::size_t>(destinationHeight)]);
  if (!middle || !result) return nullptr;

  if (destinationWidth == sourceWidth) {
    std::memcpy(middle.get(), source, inRow * static_cast<std::size_t>(sourceHeight));
  } else {
    const TDW_ResampleTable table = BuildTentWeights(destinationWidth, sourceWidth);
    ResampleLines(source, middle.get(), table, sourceHeight, inRow, midRow, channels);
  }
  if (destinationHeight == sourceHeight) {
    std::memcpy(result.get(), middle.get(), midRow * static_cast<std::size_t>(sourceHeight));
  } else {
    const TDW_ResampleTable table = BuildTentWeights(destinationHeight, sourceHeight);
    ResampleRows(middle.get(), result.get(), table, midRow);
  }
  return result.release();
}
