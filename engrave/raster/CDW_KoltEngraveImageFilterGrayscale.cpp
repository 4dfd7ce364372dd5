#include "engrave/raster/CDW_KoltEngraveImageFilterGrayscale.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/image/CDW_Image.h"

namespace {

std::size_t EngraveFilterPixelCount(const CDW_Image& image) {
  return static_cast<std::size_t>(image.GetWidth()) * static_cast<std::size_t>(image.GetHeight());
}

// Writes one output value; 24- and 32-bit targets repeat it in the colour bytes.
void EngraveFilterPut(CDW_Image& target, std::size_t index, std::uint8_t value, std::uint8_t fourth) {
  unsigned char* p = target.GetPixels();
  switch (target.GetBitsPerPixel()) {
    case 8:
      p[index] = value;
      break;
    case 24:
      p[index * 3] = p[index * 3 + 1] = p[index * 3 + 2] = value;
      break;
    case 32:
      p[index * 4] = p[index * 4 + 1] = p[index * 4 + 2] = value;
      p[index * 4 + 3] = fourth;
      break;
    default:
      break;
  }
}

bool EngraveFilterTargetUsable(const CDW_Image& target) {
  const int bits = target.GetBitsPerPixel();
  return target.GetPixels() != nullptr && (bits == 8 || bits == 24 || bits == 32);
}

// The rectangle limited to the image; the whole image without one.
TDW_PixelRect EngraveFilterArea(const CDW_Image& image, const TDW_PixelRect* rect) {
  TDW_PixelRect area{0, 0, image.GetWidth(), image.GetHeight()};
  if (rect != nullptr) {
    area.left = std::clamp(rect->left, 0, image.GetWidth());
    area.top = std::clamp(rect->top, 0, image.GetHeight());
    area.right = std::clamp(rect->right, area.left, image.GetWidth());
    area.bottom = std::clamp(rect->bottom, area.top, image.GetHeight());
  }
  return area;
}

// Walks the source pixels of the area row by row and puts what toGrey makes of each (its value and
// fourth byte) into the target in order, never past the target's pixels.
template <typename PixelToGrey>
void EngraveFilterWalk(const CDW_Image& source, CDW_Image& target, const TDW_PixelRect* rect,
                       PixelToGrey toGrey) {
  const TDW_PixelRect area = EngraveFilterArea(source, rect);
  const std::size_t limit = EngraveFilterPixelCount(target);
  const int bytes = source.GetBitsPerPixel() / 8;
  std::size_t out = 0;
  for (int y = area.top; y < area.bottom; ++y) {
    const unsigned char* p = source.GetPixels() + static_cast<std::size_t>(y) * source.GetRowBytes();
    for (int x = area.left; x < area.right && out < limit; ++x, ++out) {
      const auto [value, fourth] = toGrey(p + static_cast<std::size_t>(x) * bytes);
      EngraveFilterPut(target, out, value, fourth);
    }
  }
}

}  // namespace

CDW_KoltEngraveImageFilterGrayscale::CDW_KoltEngraveImageFilterGrayscale() {
  SetName("Grayscale");
  BuildLevelTable();
}

CDW_ImageFilter* CDW_KoltEngraveImageFilterGrayscale::Clone() const {
  return new CDW_KoltEngraveImageFilterGrayscale;
}

void CDW_KoltEngraveImageFilterGrayscale::BuildLevelTable() {
  greyLevels_ = std::clamp(greyLevels_, 2, 255);
  const int step = 255 / (greyLevels_ - 1);
  for (int i = 0; i < 256; ++i) {
    const int value = step * static_cast<int>(static_cast<double>(i) / step + 0.5);
    levelTable_[i] = static_cast<std::uint8_t>(std::min(255, value));
  }
}

bool CDW_KoltEngraveImageFilterGrayscale::Apply(CDW_Image& image) {
  BuildLevelTable();
  const int bytes = image.GetBitsPerPixel() / 8;
  // Steps by the picture's own pixel size: a 32-bit picture read in steps of three would mix
  // its alpha into the colours.
  if ((bytes != 3 && bytes != 4) || image.GetPixels() == nullptr) return true;
  unsigned char* p = image.GetPixels();
  const std::size_t count = EngraveFilterPixelCount(image);
  for (std::size_t i = 0; i < count; ++i, p += bytes) {
    const auto grey = static_cast<unsigned char>((3 * p[0] + 4 * p[1] + 2 * p[2]) / 9);
    p[0] = p[1] = p[2] = grey;
  }
  return true;
}

void CDW_KoltEngraveImageFilterGrayscale::SetSize(int width, int height) {
  rasterWidth_ = std::max(0, width);
  rasterHeight_ = std::max(0, height);
  rowCount_ = 0;
  bufferWidth_ = rasterWidth_;
  bufferRows_ = kErrorRows;
  errors_.assign(static_cast<std::size_t>(bufferWidth_) * kErrorRows, 0.0f);
}

bool CDW_KoltEngraveImageFilterGrayscale::Convert(const CDW_Image& source, CDW_Image& target,
                                                  const TDW_PixelRect* rect) {
  if (kernel_ < 0 || kernel_ > 7) return false;
  BuildLevelTable();
  if (kernel_ == 0) {
    ConvertLaser(source, target, rect);
  } else {
    ConvertChannels(source, target, rect);
  }
  return true;
}

int CDW_KoltEngraveImageFilterGrayscale::LaserMethod() const {
  const int method = GetDitherMethod();
  if (method < 1 || method > 4) return 0;
  if (method == 1 && (GetTileSize() <= 0 || GetLevelCount() < 2)) return 0;
  return method;
}

void CDW_KoltEngraveImageFilterGrayscale::ConvertLaser(const CDW_Image& source, CDW_Image& target,
                                                       const TDW_PixelRect* rect) {
  const int bits = source.GetBitsPerPixel();
  if ((bits != 8 && bits != 32) || source.GetPixels() == nullptr || !EngraveFilterTargetUsable(target))
    return;
  if (GetDitherMethod() >= 1 && GetDitherMethod() <= 4) PrepareDither();
  const int method = LaserMethod();
  const int width = source.GetWidth();
  // A dithered conversion reads the whole picture; a rectangle limits only the plain one.
  if (method != 0 && rect == nullptr) {
    if (target.GetWidth() != width || target.GetHeight() != source.GetHeight()) return;
    if (bits == 32) {
      if (errors_.empty() || bufferWidth_ != width) SetSize(width, source.GetHeight());
      DitherRows(source, target, method, errors_, width, rowCount_, rasterHeight_);
    } else {
      std::vector<float> errors(static_cast<std::size_t>(width) * kErrorRows, 0.0f);
      DitherRows(source, target, method, errors, width, 0, source.GetHeight());
    }
    return;
  }
  EngraveFilterWalk(source, target, rect, [&](const unsigned char* q) {
    std::uint8_t value = 0;
    if (bits == 32) {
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
        const int level = static_cast<int>(grey / 255.0 * (levels - 1) + 0.5);
        index = PatternCell(level, x % tile, row % tile) != 0 ? 255 : 0;
      } else {
        const float sum = static_cast<float>(grey) + current[x];
        index = sum >= 255.0f ? 255 : sum > 0.0f ? static_cast<int>(sum) : 0;
      }
      const std::uint8_t value = levelTable_[index];
      EngraveFilterPut(target, static_cast<std::size_t>(y) * stride + x, opaque ? value : 255, 255);
      if (method < 2 || index == value) continue;
      const double error = index - value;
      for (int j = 1; j <= right && x + j < width; ++j) {
        current[x + j] += static_cast<float>(GetKernelWeight(0, j - 1) * error);
      }
      for (int m = 1; m <= below && row + m < rasterRows; ++m) {
        float* lower = errors.data() + m * stride;
        for (int i = left; i <= right; ++i) {
          const int at = x + i;
          if (at < 0 || at >= width) continue;
          lower[at] += static_cast<float>(GetKernelWeight(m, i - left) * error);
        }
      }
    }
    // The error rows move up by one; the last starts empty.
    std::copy(errors.begin() + stride, errors.end(), errors.begin());
    std::fill(errors.end() - stride, errors.end(), 0.0f);
    if (&errors == &errors_) ++rowCount_;
  }
}

void CDW_KoltEngraveImageFilterGrayscale::ConvertChannels(const CDW_Image& source, CDW_Image& target,
                                                          const TDW_PixelRect* rect) {
  const int bits = source.GetBitsPerPixel();
  if ((bits != 24 && bits != 32) || source.GetPixels() == nullptr || !EngraveFilterTargetUsable(target))
    return;
  EngraveFilterWalk(source, target, rect, [&](const unsigned char* q) {
    const int high = std::max({q[0], q[1], q[2]});
    const int low = std::min({q[0], q[1], q[2]});
    int grey = 0;
    switch (kernel_) {
      case 1:
        grey = high;
        break;
      case 2:
        grey = low;
        break;
      case 3:
        grey = (high + low) / 2;
        break;
      case 4:
        grey = static_cast<int>(0.299f * q[0] + 0.587f * q[1] + 0.114f * q[2]) % 256;
        break;
      case 5:
        grey = q[0];
        break;
      case 6:
        grey = q[1];
        break;
      default:
        grey = q[2];
        break;
    }
    return std::pair<std::uint8_t, std::uint8_t>(levelTable_[grey], 0);
  });
}
