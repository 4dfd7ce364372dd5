#include "raster/filters/CDW_ImageFilterDitherBase.h"

#include <algorithm>

#include "base/image/CDW_Image.h"

// The output of the deriving filter's quantizer for every value, with the common two-level step
// (lo below the threshold, hi from it) recognised so that it costs a compare; for diffusion also
// (v - Q(v)) times each weight of the current row, so that the chain from one pixel to the next
// is one lookup.
struct TDW_DitherQuantizer {
  std::uint8_t table[256];
  bool isStep = false;
  int threshold = 0;
  std::uint8_t lo = 0, hi = 0;
  double aheadError[2][256];
};

namespace {

// Error sent past either edge of a row lands in these cells and is never read.
constexpr int kDitherErrorMargin = 2;

// The published error-diffusion kernels as integer weights.
struct DitherKernelShape {
  int divisor;
  int left;
  int right;
  int below;
  int row0[2];
  int rows[2][5];
};

constexpr DitherKernelShape kDitherFloyd = {16, -1, 1, 1, {7, 0}, {{3, 5, 1, 0, 0}, {0, 0, 0, 0, 0}}};
constexpr DitherKernelShape kDitherJarvis = {48, -2, 2, 2, {7, 5}, {{3, 5, 7, 5, 3}, {1, 3, 5, 3, 1}}};
constexpr DitherKernelShape kDitherStucki = {42, -2, 2, 2, {8, 4}, {{2, 4, 8, 4, 2}, {1, 2, 4, 2, 1}}};

// One pixel of error diffusion with the reach fixed at compile time. rows[m] is the error row of
// y + m, indexable from -kDitherErrorMargin.
template <int Left, int Right, int Below, bool Step>
inline void DitherDiffusePixel(const std::uint8_t* grey, std::uint8_t* out, int x,
                               float* const* rows, const double (*below)[5],
                               const TDW_DitherQuantizer& quantizer) {
  float* current = rows[0];
  // The sum is taken in single precision and truncated, as the stored errors are floats.
  const float sum = float(grey[x]) + current[x];
  const int v = std::clamp(int(sum), 0, 255);
  const int q = Step ? (v >= quantizer.threshold ? quantizer.hi : quantizer.lo) : quantizer.table[v];
  out[x] = std::uint8_t(q);
  // Adding a zero error leaves every entry as it is, so there is no test for it.
  for (int j = 0; j < Right; ++j)
    current[x + j + 1] = float(current[x + j + 1] + quantizer.aheadError[j][v]);
  const double error = v - q;
  for (int m = 0; m < Below; ++m) {
    float* target = rows[m + 1] + x + Left;
    for (int i = 0; i < Right - Left + 1; ++i) target[i] = float(target[i] + below[m][i] * error);
  }
}

// Rows y and y + 1 (second null: row y alone) as two interleaved chains, row y + 1 trailing by
// twice the reach. Every error entry then receives its additions in the order a row-by-row pass
// gives them: all of row y's before any of row y + 1's.
template <int Left, int Right, int Below, bool Step>
void DitherDiffuseRowPair(const std::uint8_t* grey0, std::uint8_t* out0, const std::uint8_t* grey1,
                          std::uint8_t* out1, int width, float* const* rows,
                          const double (*below)[5], const TDW_DitherQuantizer& quantizer) {
  constexpr int kLag = 2 * Right;
  float* const* rows1 = rows + 1;
  if (!grey1) {
    for (int x = 0; x < width; ++x)
      DitherDiffusePixel<Left, Right, Below, Step>(grey0, out0, x, rows, below, quantizer);
    return;
  }
  const int lead = std::min(width, kLag);
  for (int x = 0; x < lead; ++x)
    DitherDiffusePixel<Left, Right, Below, Step>(grey0, out0, x, rows, below, quantizer);
  for (int x = lead; x < width; ++x) {
    DitherDiffusePixel<Left, Right, Below, Step>(grey0, out0, x, rows, below, quantizer);
    DitherDiffusePixel<Left, Right, Below, Step>(grey1, out1, x - kLag, rows1, below, quantizer);
  }
  for (int x = width - lead; x < width; ++x)
    DitherDiffusePixel<Left, Right, Below, Step>(grey1, out1, x, rows1, below, quantizer);
}

// The grey value of each pixel of a source row: its byte, or the integer mean of red, green and
// blue.
void DitherReadGreyRow(const std::uint8_t* source, int bytesPerPixel, int width,
                       std::uint8_t* grey) {
  for (int x = 0; x < width; ++x, source += bytesPerPixel)
    grey[x] = std::uint8_t((unsigned(source[0]) + source[1] + source[2]) / 3);
}

void DitherWriteRow(const std::uint8_t* values, int width, int bytesPerPixel,
                    std::uint8_t* destination) {
  for (int x = 0; x < width; ++x, destination += bytesPerPixel) {
    destination[0] = destination[1] = destination[2] = values[x];
    if (bytesPerPixel == 4) destination[3] = 255;
  }
}

bool DitherDepthSupported(int bitsPerPixel) {
  return bitsPerPixel == 8 || bitsPerPixel == 24 || bitsPerPixel == 32;
}

}  // namespace

void CDW_ImageFilterDitherBase::PrepareDither() {
  const DitherKernelShape* shape = nullptr;
  switch (method_) {
    case 1:
      tile_ = FindOrderedDitherTable(pattern_, matrixSize_);
      levelCount_ = tile_.levelCount;
      return;
    case 2:
      shape = &kDitherFloyd;
      break;
    case 3:
      shape = &kDitherJarvis;
      break;
    case 4:
      shape = &kDitherStucki;
      break;
    default:
      return;
  }
  divisor_ = shape->divisor;
  leftReach_ = shape->left;
  rightReach_ = shape->right;
  rowsBelow_ = shape->below;
  for (auto& row : kernel_) std::fill(std::begin(row), std::end(row), 0.0);
  for (int j = 0; j < shape->right; ++j) kernel_[0][j] = shape->row0[j] / divisor_;
  const int span = shape->right - shape->left + 1;
  for (int m = 0; m < shape->below; ++m)
    for (int i = 0; i < span; ++i) kernel_[m + 1][i] = shape->rows[m][i] / divisor_;
}

std::int32_t CDW_ImageFilterDitherBase::PatternCell(int level, int column, int row) const {
  const int n = tile_.size;
  if (n <= 0 || !tile_.ranks) return 0;
  column %= n;
  row %= n;
  if (column < 0) column += n;
  if (row < 0) row += n;
  return level >= tile_.ranks[row * n + column] ? 1 : 0;
}

int CDW_ImageFilterDitherBase::EffectiveMethod() const {
  return method_ >= 0 && method_ <= 4 ? method_ : 0;
}

void CDW_ImageFilterDitherBase::DitherOrderedRow(const std::uint8_t* grey, std::uint8_t* out,
                                                 int width, int y,
                                                 const std::uint8_t* quantized) const {
  const int n = tile_.size;
  const std::uint8_t* ranks = tile_.ranks + (y % n) * n;
  const std::uint8_t black = quantized[0];
  const std::uint8_t white = quantized[255];
  int levelOf[256];
  for (int g = 0; g < 256; ++g) levelOf[g] = int(g / 255.0 * (levelCount_ - 1) + 0.5);
  for (int x = 0, column = 0; x < width; ++x) {
    out[x] = levelOf[grey[x]] >= ranks[column] ? white : black;
    if (++column == n) column = 0;
  }
}

void CDW_ImageFilterDitherBase::DiffuseRows(const std::uint8_t* grey0, std::uint8_t* out0,
                                            const std::uint8_t* grey1, std::uint8_t* out1,
                                            int width, int y, const TDW_DitherQuantizer& quantizer) {
  const int ringRows = rowsBelow_ + 2;
  float* rows[4];
  for (int m = 0; m < ringRows; ++m)
    rows[m] = errorRows_.data() + ((y + m) % ringRows) * errorStride_ + kDitherErrorMargin;
  double below[2][5] = {};
  for (int m = 0; m < rowsBelow_; ++m)
    for (int i = 0; i <= rightReach_ - leftReach_; ++i) below[m][i] = kernel_[m + 1][i];
  if (rowsBelow_ == 1) {
    if (quantizer.isStep)
      DitherDiffuseRowPair<-1, 1, 1, true>(grey0, out0, grey1, out1, width, rows, below, quantizer);
    else
      DitherDiffuseRowPair<-1, 1, 1, false>(grey0, out0, grey1, out1, width, rows, below, quantizer);
  } else if (quantizer.isStep) {
    DitherDiffuseRowPair<-2, 2, 2, true>(grey0, out0, grey1, out1, width, rows, below, quantizer);
  } else {
    DitherDiffuseRowPair<-2, 2, 2, false>(grey0, out0, grey1, out1, width, rows, below, quantizer);
  }
  // The finished rows' slots become the farthest rows the kernel reaches next.
  std::fill_n(rows[0] - kDitherErrorMargin, errorStride_, 0.0f);
  if (grey1) std::fill_n(rows[1] - kDitherErrorMargin, errorStride_, 0.0f);
}

bool CDW_ImageFilterDitherBase::ConvertDithered(const CDW_Image& source, CDW_Image& destination,
                                                const TDW_PixelRect* rect) {
  const int sourceBits = source.GetBitsPerPixel();
  const int destinationBits = destination.GetBitsPerPixel();
  if (!DitherDepthSupported(sourceBits) || !DitherDepthSupported(destinationBits) ||
      !source.GetPixels() || !destination.GetPixels())
    return false;
  TDW_PixelRect area{0, 0, source.GetWidth(), source.GetHeight()};
  if (rect) {
    if (rect->left < 0 || rect->top < 0 || rect->right > area.right ||
        rect->bottom > area.bottom || rect->left >= rect->right || rect->top >= rect->bottom)
      return false;
    area = *rect;
  }
  const int width = area.Width();
  const int height = area.Height();
  if (width <= 0 || height <= 0 || destination.GetWidth() != width ||
      destination.GetHeight() != height)
    return false;

  const int method = EffectiveMethod();
  if (method != 0) PrepareDither();
  const bool ordered = method == 1 && tile_.size > 0;
  const bool diffuse = method >= 2;

  TDW_DitherQuantizer quantizer;
  std::uint8_t* quantized = quantizer.table;
  for (int v = 0; v < 256; ++v) quantized[v] = std::uint8_t(std::clamp(QuantizeDither(v), 0, 255));
  quantizer.lo = quantized[0];
  quantizer.hi = quantized[255];
  quantizer.threshold = 256;
  for (int v = 0; v < 256 && quantizer.threshold == 256; ++v)
    if (quantized[v] != quantizer.lo) quantizer.threshold = v;
  quantizer.isStep = std::all_of(quantized + quantizer.threshold, quantized + 256,
                                 [&](std::uint8_t q) { return q == quantizer.hi; });

  if (diffuse) {
    for (int j = 0; j < rightReach_; ++j)
      for (int v = 0; v < 256; ++v)
        quantizer.aheadError[j][v] = double(v - quantized[v]) * kernel_[0][j];
    errorStride_ = width + 2 * kDitherErrorMargin;
    errorRows_.assign(std::size_t(errorStride_) * (rowsBelow_ + 2), 0.0f);
  }
  const int sourceBytes = sourceBits / 8;
  const int destinationBytes = destinationBits / 8;
  std::vector<std::uint8_t> greyRows(sourceBytes == 1 ? 0 : 2 * std::size_t(width));
  std::vector<std::uint8_t> outRows(destinationBytes == 1 ? 0 : 2 * std::size_t(width));
  auto greyRow = [&](int y, int slot) -> const std::uint8_t* {
    const std::uint8_t* sourceRow = source.GetPixels() +
                                    std::size_t(area.top + y) * source.GetRowBytes() +
                                    std::size_t(area.left) * sourceBytes;
    if (sourceBytes == 1) return sourceRow;
    std::uint8_t* grey = greyRows.data() + std::size_t(slot) * width;
    DitherReadGreyRow(sourceRow, sourceBytes, width, grey);
    return grey;
  };
  auto destinationRow = [&](int y) {
    return destination.GetPixels() + std::size_t(y) * destination.GetRowBytes();
  };
  auto outRow = [&](int y, int slot) {
    return destinationBytes == 1 ? destinationRow(y) : outRows.data() + std::size_t(slot) * width;
  };
  auto finishRow = [&](int y, const std::uint8_t* out) {
    if (destinationBytes != 1) DitherWriteRow(out, width, destinationBytes, destinationRow(y));
  };
  // Diffusion takes the rows in pairs; the other methods one at a time.
  const int rowsPerStep = diffuse ? 2 : 1;
  for (int y = 0; y < height; y += rowsPerStep) {
    const std::uint8_t* grey = greyRow(y, 0);
    std::uint8_t* out = outRow(y, 0);
    if (diffuse) {
      const bool pair = y + 1 < height;
      std::uint8_t* outNext = pair ? outRow(y + 1, 1) : nullptr;
      DiffuseRows(grey, out, pair ? greyRow(y + 1, 1) : nullptr, outNext, width, y, quantizer);
      if (pair) finishRow(y + 1, outNext);
    } else if (ordered) {
      DitherOrderedRow(grey, out, width, y, quantized);
    } else {
      for (int x = 0; x < width; ++x) out[x] = quantized[grey[x]];
    }
    finishRow(y, out);
  }
  std::vector<float>().swap(errorRows_);
  return true;
}
