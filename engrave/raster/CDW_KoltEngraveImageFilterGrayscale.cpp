/*
 * Routes a picture either to the laser kernel (mode 0) or to the inherited channel conversion,
 * after rebuilding the level table both depend on. The laser kernel dithers whole pictures in
 * DitherRows and maps the others pixel by pixel through the table. Whole 32-bit bands share
 * errors_ and rowCount_ with the span row methods, so bands must follow one SetSize in raster
 * order.
 */
#include "engrave/raster/CDW_KoltEngraveImageFilterGrayscale.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/image/CDW_Image.h"

CDW_ImageFilter* CDW_KoltEngraveImageFilterGrayscale::Clone() const {
  return new CDW_KoltEngraveImageFilterGrayscale;
}

void CDW_KoltEngraveImageFilterGrayscale::SetSize(int width, int height) {
  rasterWidth_ = std::max(0, width);
  rasterHeight_ = std::max(0, height);
  rowCount_ = 0;
  bufferWidth_ = rasterWidth_;
  bufferRows_ = kErrorRows;
  errors_.assign(static_cast<std::size_t>(bufferWidth_) * kErrorRows, 0.0f);
  // Empty flags mean unknown, so the next BeginSpanRows marks every chunk as possibly holding an
  // error.
  errorDirty_.clear();
}

bool CDW_KoltEngraveImageFilterGrayscale::Convert(const CDW_Image& source, CDW_Image& target,
                                                  const TDW_PixelRect* rect) {
  if (mode_ < 0 || mode_ >= kModeCount) return false;
  BuildLevelTable();
  if (mode_ == 0) {
    ConvertLaser(source, target, rect);
  } else {
    ConvertChannels(source, target, rect);
  }
  return true;
}

int CDW_KoltEngraveImageFilterGrayscale::LaserMethod() const {
  const int method = GetDitherMethod();
  if (method < 1 || method > 4) return 0;
  // The ordered method takes columns and rows modulo the tile size, so a tile of zero would divide
  // by zero.
  if (method == 1 && (GetTileSize() <= 0 || GetLevelCount() < 2)) return 0;
  return method;
}

void CDW_KoltEngraveImageFilterGrayscale::ConvertLaser(const CDW_Image& source, CDW_Image& target,
                                                       const TDW_PixelRect* rect) {
  const int bits = source.GetBitsPerPixel();
  if ((bits != 8 && bits != 32) || source.GetPixels() == nullptr || !TargetUsable(target))
    return;
  if (GetDitherMethod() >= 1 && GetDitherMethod() <= 4) PrepareDither();
  const int method = LaserMethod();
  const int width = source.GetWidth();
  // A dithered conversion reads the whole picture; a rectangle limits only the plain one.
  if (method != 0 && rect == nullptr) {
    if (target.GetWidth() != width || target.GetHeight() != source.GetHeight()) return;
    if (bits == 32) {
      // A band of another width restarts the dither, and its own height then becomes the raster
      // height.
      if (errors_.empty() || bufferWidth_ != width) SetSize(width, source.GetHeight());
      DitherRows(source, target, method, errors_, width, rowCount_, rasterHeight_);
    } else {
      // An 8-bit picture is dithered on its own: fresh error rows, phase 0, and rowCount_ stays as
      // it was.
      std::vector<float> errors(static_cast<std::size_t>(width) * kErrorRows, 0.0f);
      DitherRows(source, target, method, errors, width, 0, source.GetHeight());
    }
    return;
  }
  WalkPixels(source, target, rect, [&](const unsigned char* q) {
    std::uint8_t value = 0;
    if (bits == 32) {
      // Only alpha 0 counts as transparent; a partly transparent pixel is treated as opaque.
      value = q[3] != 0 ? levelTable_[(q[0] + q[1] + q[2]) / 3] : 255;
    } else {
      value = levelTable_[q[0]];
    }
    return std::pair<std::uint8_t, std::uint8_t>(value, 255);
  });
}

void CDW_KoltEngraveImageFilterGrayscale::DitherRows(const CDW_Image& source, CDW_Image& target, int method,
                                                     std::vector<float>& errors, int width, int firstRow,
                                                     int rasterRows) {
  const int bits = source.GetBitsPerPixel();
  const int bytes = bits / 8;
  const int tile = GetTileSize();
  const int levels = GetLevelCount();
  const int left = GetLeftReach();
  const int right = GetRightReach();
  const int below = std::min<int>(GetRowsBelow(), kErrorRows - 1);
  const std::size_t stride = static_cast<std::size_t>(width);
  for (int y = 0; y < source.GetHeight(); ++y) {
    const int row = firstRow + y;
    const unsigned char* p = source.GetPixels() + static_cast<std::size_t>(y) * source.GetRowBytes();
    float* current = errors.data();
    for (int x = 0; x < width; ++x, p += bytes) {
      const int grey = bits == 32 ? (p[0] + p[1] + p[2]) / 3 : p[0];
      const bool opaque = bits != 32 || p[3] != 0;
      int index = 0;
      if (method == 1) {
        // Rounds to the nearest level: grey 128 with 5 levels gives 2.51, so level 2.
        const int level = static_cast<int>(grey / 255.0 * (levels - 1) + 0.5);
        index = PatternCell(level, x % tile, row % tile) != 0 ? 255 : 0;
      } else {
        const float sum = static_cast<float>(grey) + current[x];
        index = sum >= 255.0f ? 255 : sum > 0.0f ? static_cast<int>(sum) : 0;
      }
      const std::uint8_t value = levelTable_[index];
      // A transparent pixel comes out white, yet its colour still enters the sum and its error
      // spreads. ConvertSpanRow takes such pixels as grey 0, so the two agree when their colour
      // bytes are 0.
      PutGrey(target, static_cast<std::size_t>(y) * stride + x, opaque ? value : 255, 255);
      if (method < 2 || index == value) continue;
      // With a two-level table, index 100 becomes 0 and passes on 100; index 200 becomes 255 and
      // passes on -55.
      const double error = index - value;
      for (int j = 1; j <= right && x + j < width; ++j) {
        current[x + j] += GetKernelWeight(0, j - 1) * error;
      }
      // Shares that would fall below the raster's last row are dropped, but those below a band's
      // last row are kept for the next band.
      for (int m = 1; m <= below && row + m < rasterRows; ++m) {
        float* lower = errors.data() + m * stride;
        for (int i = left; i <= right; ++i) {
          const int at = x + i;
          if (at < 0 || at >= width) continue;
          lower[at] += GetKernelWeight(m, i - left) * error;
        }
      }
    }
    // The error rows move up by one; the last starts empty.
    std::copy(errors.begin() + stride, errors.end(), errors.begin());
    std::fill(errors.end() - stride, errors.end(), 0.0f);
    // The count now differs from spanRowCount_, which tells BeginSpanRows that its chunk flags are
    // out of date.
    if (&errors == &errors_) ++rowCount_;
  }
}
