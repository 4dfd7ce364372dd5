/*
 * Holds an image as one heap buffer of 8, 24 or 32 bits per pixel, together with its size, depth,
 * palette and premultiplied flag. Create and CopyFrom first drop the old content and then either
 * adopt a buffer or obtain one from AllocatePixels. Buffers are sized without padding between
 * rows. An image can have dimensions but no pixels, after a failed allocation or DetachPixels, so
 * the operations test pixels_ before touching data.
 */
#include "base/image/CDW_Image.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "base/image/ImageLimits.h"
#include "base/image/ImageResampler.h"

namespace {

// The intersection of a w x h block placed at (x, y) with a target of tw x th pixels, as the
// first source column/row and the target start and extent. False when nothing overlaps.
struct ClipResult {
  int sourceX = 0, sourceY = 0, targetX = 0, targetY = 0, columns = 0, rows = 0;
};

// Works in 64 bits so that x + w cannot overflow. A block 100 wide at x = -30 on a target 50 wide
// gives left 0 and right 50, so sourceX is 30 and columns is 50. Blocks that merely touch an edge
// do not overlap.
bool ClipBlock(int x, int y, int w, int h, int tw, int th, ClipResult& clip) {
  const std::int64_t left = std::max<std::int64_t>(x, 0);
  const std::int64_t top = std::max<std::int64_t>(y, 0);
  const std::int64_t right = std::min<std::int64_t>(std::int64_t{x} + w, tw);
  const std::int64_t bottom = std::min<std::int64_t>(std::int64_t{y} + h, th);
  if (right <= left || bottom <= top) return false;
  clip.targetX = static_cast<int>(left);
  clip.targetY = static_cast<int>(top);
  clip.sourceX = static_cast<int>(left - x);
  clip.sourceY = static_cast<int>(top - y);
  clip.columns = static_cast<int>(right - left);
  clip.rows = static_cast<int>(bottom - top);
  return true;
}

}  // namespace

CDW_Image::~CDW_Image() {
  ReleasePixels();
  palette_.reset();
}

// Leaves width, height and depth as they were. Because of delete[], any buffer stored in pixels_
// has to come from new unsigned char[].
void CDW_Image::ReleasePixels() {
  delete[] pixels_;
  pixels_ = nullptr;
  byteLength_ = 0;
}

void CDW_Image::Reset() {
  ReleasePixels();
  palette_.reset();
}

// No file format is decoded here; the call reports failure and leaves the image unchanged.
bool CDW_Image::LoadFromFile(const CDW_FilePath&) { return false; }

// The new size and depth are stored before the check, so they remain after a failure while pixels_
// is null. On success the bytes are uninitialised.
bool CDW_Image::AllocatePixels(int width, int height, int bitsPerPixel) {
  ReleasePixels();
  premultiplied_ = false;
  width_ = width;
  height_ = height;
  bitsPerPixel_ = static_cast<std::uint16_t>(bitsPerPixel);
  if (!IsImageSizeAllowed(width, height, bitsPerPixel)) return false;
  // The product is formed in 64 bits and narrowed only once the buffer exists.
  const std::int64_t bytes = std::int64_t{width} * height * (bitsPerPixel / 8);
  pixels_ = new (std::nothrow) unsigned char[static_cast<std::size_t>(bytes)];
  if (!pixels_) return false;
  byteLength_ = static_cast<std::int32_t>(bytes);
  return true;
}

// With copy false the image takes ownership of source; with copy true the caller keeps it. Reset
// runs first, so source must not point into this image's own buffer. Without a source the pixels
// are left uninitialised.
bool CDW_Image::Create(int width, int height, int bitsPerPixel, unsigned char* source, bool copy) {
  Reset();
  const bool depthOk = bitsPerPixel == 8 || bitsPerPixel == 24 || bitsPerPixel == 32;
  if (!depthOk || !IsImageSizeAllowed(width, height, bitsPerPixel)) {
    ReleasePixels();
    width_ = height_ = 0;
    bitsPerPixel_ = 0;
    if (source && !copy) delete[] source;  // adopted buffers are the image's even when refused
    return false;
  }
  if (source && !copy) {
    ReleasePixels();
    premultiplied_ = false;
    width_ = width;
    height_ = height;
    bitsPerPixel_ = static_cast<std::uint16_t>(bitsPerPixel);
    // Adopted without a copy, so the buffer must hold width x height x depth / 8 bytes.
    pixels_ = source;
    byteLength_ = width * height * (bitsPerPixel / 8);
    return true;
  }
  if (!AllocatePixels(width, height, bitsPerPixel)) return false;
  if (source) std::memcpy(pixels_, source, static_cast<std::size_t>(byteLength_));
  return true;
}

// Copies pixels, size, depth and resolution, but not the palette: Reset drops this image's own and
// none replaces it. A source without pixels still passes on its dimensions and counts as success.
bool CDW_Image::CopyFrom(const CDW_Image& other) {
  if (&other == this) return true;
  Reset();
  horizontalResolution_ = other.horizontalResolution_;
  verticalResolution_ = other.verticalResolution_;
  if (!other.pixels_) {
    ReleasePixels();
    width_ = other.width_;
    height_ = other.height_;
    bitsPerPixel_ = other.bitsPerPixel_;
    return true;
  }
  if (!AllocatePixels(other.width_, other.height_, other.bitsPerPixel_)) return false;
  std::memcpy(pixels_, other.pixels_, static_cast<std::size_t>(byteLength_));
  // Has to follow AllocatePixels, which clears the flag.
  premultiplied_ = other.premultiplied_;
  return true;
}

// Returns a new[] buffer that the caller must delete[]. Null means that there was nothing to
// convert or that memory ran out.
unsigned char* CDW_Image::CopyUnpremultiplied() const {
  if (!IsPremultiplied() || !pixels_) return nullptr;
  auto* out = new (std::nothrow) unsigned char[static_cast<std::size_t>(byteLength_)];
  if (!out) return nullptr;
  const std::size_t count = static_cast<std::size_t>(byteLength_) / 4;
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned char* in = pixels_ + i * 4;
    unsigned char* px = out + i * 4;
    const unsigned a = in[3];
    for (int c = 0; c < 3; ++c) {
      // Adding a / 2 rounds to nearest: a channel of 64 with alpha 128 gives (16320 + 64) / 128 =
      // 128. Zero alpha gives black instead of a division by zero, and a channel larger than its
      // alpha can exceed 255, hence the clamp below.
      const unsigned v = a == 0 ? 0 : (in[c] * 255u + a / 2) / a;
      px[c] = static_cast<unsigned char>(v > 255 ? 255 : v);
    }
    px[3] = static_cast<unsigned char>(a);
  }
  return out;
}

// Ownership passes to the caller, who frees the buffer with delete[]. Size and depth stay set.
unsigned char* CDW_Image::DetachPixels() {
  unsigned char* pixels = pixels_;
  pixels_ = nullptr;
  byteLength_ = 0;
  return pixels;
}

bool CDW_Image::GetPixel(int x, int y, std::uint32_t& colour) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return false;
  if (!pixels_ || (bitsPerPixel_ != 24 && bitsPerPixel_ != 32)) return false;
  const unsigned char* p = pixels_ + static_cast<std::size_t>(y) * GetRowBytes() + static_cast<std::size_t>(x) * (bitsPerPixel_ / 8);
  // The first byte goes into the low bits: bytes 10 20 30 (hex) give 0xFF302010. The alpha is
  // reported as opaque even if a 32-bit pixel stores another value.
  colour = 0xFF000000u | std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0];
  return true;
}

// Uses the same byte order as GetPixel. The top byte of colour is ignored, and 32-bit pixels
// become opaque.
void CDW_Image::Fill(std::uint32_t colour) {
  if (!pixels_ || (bitsPerPixel_ != 24 && bitsPerPixel_ != 32)) return;
  const unsigned char rgba[4] = {static_cast<unsigned char>(colour), static_cast<unsigned char>(colour >> 8),
                                 static_cast<unsigned char>(colour >> 16), 255};
  const std::size_t step = bitsPerPixel_ / 8;
  for (std::size_t i = 0; i + step <= static_cast<std::size_t>(byteLength_); i += step) {
    std::memcpy(pixels_ + i, rgba, step);
  }
}

void CDW_Image::SetAlpha(double opacity) {
  if (!pixels_ || bitsPerPixel_ != 32 || byteLength_ < 4) return;
  // The fraction is cut off, so 0.5 gives 127. The value replaces the stored alpha, and the colour
  // bytes are not rescaled.
  const auto alpha = static_cast<unsigned char>(std::clamp(opacity, 0.0, 1.0) * 255);
  for (std::int32_t i = 3; i < byteLength_; i += 4) pixels_[i] = alpha;
}

// Writes inverted alpha: transparent pixels become 255 and opaque ones 0. This image is refused as
// destination because Create would free the pixels still to be read.
bool CDW_Image::MakeAlphaMask(int depth, CDW_Image& destination, const TDW_PixelRect* rect, int threshold) const {
  if (!pixels_ || &destination == this || (depth != 8 && depth != 24 && depth != 32)) return false;
  TDW_PixelRect area{0, 0, width_, height_};
  if (rect) {
    // The mask has the size of the clipped area: a rect from -5 to 10 gives 10 columns, starting
    // at column 0.
    area.left = std::max(rect->left, 0);
    area.top = std::max(rect->top, 0);
    area.right = std::min(rect->right, width_);
    area.bottom = std::min(rect->bottom, height_);
  }
  if (area.Width() <= 0 || area.Height() <= 0) return false;
  if (!destination.Create(area.Width(), area.Height(), depth, nullptr, false)) return false;
  unsigned char* out = destination.pixels_;
  // Without an alpha channel the image counts as opaque, which is 0 in the mask.
  if (bitsPerPixel_ != 32) {
    std::memset(out, 0, static_cast<std::size_t>(destination.byteLength_));
    return true;
  }
  const std::size_t outStep = static_cast<std::size_t>(depth / 8);
  for (int row = area.top; row < area.bottom; ++row) {
    const unsigned char* in = pixels_ + static_cast<std::size_t>(row) * GetRowBytes() + static_cast<std::size_t>(area.left) * 4;
    for (int column = area.left; column < area.right; ++column, in += 4, out += outStep) {
      int value = 255 - in[3];
      // With threshold 100, alpha 50 gives 205 and is raised to 255, while alpha 200 gives 55 and
      // stays.
      if (value > threshold) value = 255;
      std::memset(out, value, outStep);
    }
  }
  return true;
}

// With keepAspect, width and height are a box to fit into. On failure the old pixels and size are
// kept, because they are replaced only after resampling succeeds.
bool CDW_Image::Resize(int width, int height, bool keepAspect) {
  if (!pixels_ || width_ <= 0 || height_ <= 0) return false;
  if (width == width_ && height == height_) return true;
  if (keepAspect) {
    // 400x200 into 100x100 gives a height of 50, which fits. 200x400 gives 200, which is too tall,
    // so the width is reduced to 50 instead.
    const std::int64_t scaledHeight = std::int64_t{width} * height_ / width_;
    if (scaledHeight > height) {
      width = static_cast<int>(height * (static_cast<double>(width_) / height_));
    } else {
      height = static_cast<int>(scaledHeight);
    }
  }
  // Fitting can lead back to the current size, as with 400x200 into 400x300.
  if (width == width_ && height == height_) return true;
  unsigned char* resized = ResamplePixels(pixels_, width_, height_, width, height, bitsPerPixel_);
  if (!resized) return false;
  const int depth = bitsPerPixel_;
  ReleasePixels();
  pixels_ = resized;
  width_ = width;
  height_ = height;
  byteLength_ = width * height * (depth / 8);
  return true;
}

bool CDW_Image::ResizeToHeight(int height, bool keepAspect) {
  if (!pixels_ || height_ <= 0) return false;
  if (height == height_) return true;
  // The width is cut to a whole number: 640x480 at height 100 gives 133. Resize is then told not
  // to fit again, so the requested height is kept exactly.
  const int width = keepAspect ? static_cast<int>(height * (static_cast<double>(width_) / height_)) : width_;
  return Resize(width, height, false);
}

// Takes ownership of palette and frees the previous one; null just removes it.
void CDW_Image::SetPalette(TDW_Palette* palette) { palette_.reset(palette); }

bool CDW_Image::CopyInto(CDW_Image& other, int x, int y) const {
  if (!pixels_ || !other.pixels_ || bitsPerPixel_ != 24 || other.bitsPerPixel_ != 24) return false;
  ClipResult clip;
  // A block wholly outside the target is a success with nothing to copy; false is kept for missing
  // pixels or a depth other than 24.
  if (!ClipBlock(x, y, width_, height_, other.width_, other.height_, clip)) return true;
  for (int row = 0; row < clip.rows; ++row) {
    // The source and target offsets use their own image's row length, since the widths can differ.
    const unsigned char* in = pixels_ + static_cast<std::size_t>(clip.sourceY + row) * GetRowBytes() +
                              static_cast<std::size_t>(clip.sourceX) * 3;
    unsigned char* out = other.pixels_ + static_cast<std::size_t>(clip.targetY + row) * other.GetRowBytes() +
                         static_cast<std::size_t>(clip.targetX) * 3;
    std::memcpy(out, in, static_cast<std::size_t>(clip.columns) * 3);
  }
  return true;
}
