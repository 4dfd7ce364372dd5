// Pixel copies between drawing contexts and CDW_Image, compositing onto other contexts, icons and
// PNG output.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

#include "base/CDW_FilePath.h"
#include "base/image/CDW_ImagePng.h"
#include "draw/CDW_DrawContext.h"
#include "draw/TDW_Icon.h"

namespace {

// Atomic, so that a filter may be registered on one thread while another writes a preview.
std::atomic<TDW_ImageFilterFunction> gSharpenFilter{nullptr};

// Builds the word by value rather than byte by byte, which matches cairo's native-endian pixels on
// any byte order. RGB24 surfaces ignore the alpha byte.
std::uint32_t PackPixel(unsigned blue, unsigned green, unsigned red, unsigned alpha) {
  return (alpha << 24) | (red << 16) | (green << 8) | blue;
}

// Premultiplies one straight 32-bit pixel (bytes red, green, blue, alpha); products truncated.
std::uint32_t PremultipliedPixel(const unsigned char* rgba) {
  // Red 200 at alpha 128 gives 200 * 128 / 255 = 100.39, stored as 100. No channel can exceed
  // alpha, as cairo requires.
  const double a = rgba[3] / 255.0;
  return PackPixel(static_cast<unsigned>(rgba[2] * a), static_cast<unsigned>(rgba[1] * a),
                   static_cast<unsigned>(rgba[0] * a), rgba[3]);
}

// Source rows are in red, green, blue order. The default branch stands for 8 bits because
// DrawImage lets through only 8, 24 and 32.
void CopyImageRow(const unsigned char* source, int bitsPerPixel, std::uint32_t* dest, int columns) {
  for (int i = 0; i < columns; ++i) {
    switch (bitsPerPixel) {
      case 32:
        dest[i] = PremultipliedPixel(source + i * 4);
        break;
      case 24: {
        const unsigned char* p = source + i * 3;
        dest[i] = PackPixel(p[2], p[1], p[0], 255);
        break;
      }
      default:  // 8: grey
        dest[i] = PackPixel(source[i], source[i], source[i], 255);
        break;
    }
  }
}

// Alpha must not be 0. Channel 64 at alpha 128 gives 16320 / 128 = 127; the cap catches a channel
// larger than its alpha, which would otherwise pass 255.
unsigned Unpremultiply(unsigned channel, unsigned alpha) { return std::min(255u, channel * 255u / alpha); }

struct PngStream {
  std::vector<unsigned char> bytes;
};

cairo_status_t PngStreamAppend(void* closure, const unsigned char* data, unsigned int length) {
  auto* stream = static_cast<PngStream*>(closure);
  // Reserves at least double the old capacity, so the many small chunks cairo delivers do not each
  // cause a reallocation: 1000 bytes full plus a chunk of 100 reserves 2100.
  if (stream->bytes.size() + length > stream->bytes.capacity()) {
    stream->bytes.reserve(stream->bytes.capacity() + length + stream->bytes.size());
  }
  stream->bytes.insert(stream->bytes.end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

void SetPreviewSharpenFilter(TDW_ImageFilterFunction filter) { gSharpenFilter.store(filter); }

// Asks the surface rather than the stored kind, so surfaces taken over by CreateForSurface are
// judged correctly: cairo reports an invalid format for one that is not an image.
bool CDW_DrawContext::HasImagePixels() const {
  if (surface_ == nullptr) return false;
  const cairo_format_t format = cairo_image_surface_get_format(surface_);
  return format == CAIRO_FORMAT_ARGB32 || format == CAIRO_FORMAT_RGB24;
}

// Overwrites the destination pixels without blending and ignores the context's clip and transform.
// On an RGB24 surface, a half-transparent image pixel therefore looks as if laid over black.
void CDW_DrawContext::DrawImage(const CDW_Image& image, int x, int y, bool bottomUp) {
  if (!HasImagePixels() || image.GetPixels() == nullptr) return;
  const int depth = image.GetBitsPerPixel();
  if (depth != 8 && depth != 24 && depth != 32) return;
  // Pending cairo drawing must reach memory before the direct writes, or it could land on top of
  // them later.
  cairo_surface_flush(surface_);
  unsigned char* data = cairo_image_surface_get_data(surface_);
  const int surfaceWidth = cairo_image_surface_get_width(surface_);
  const int surfaceHeight = cairo_image_surface_get_height(surface_);
  const int stride = cairo_image_surface_get_stride(surface_);
  // Clipped on all four sides: a position left of or above the surface copies the visible part.
  const int skipColumns = std::max(0, -x);
  const int skipRows = std::max(0, -y);
  // For an image 100 wide on a surface 200 wide, x = -30 skips 30 and copies min(100, 230) - 30 =
  // 70 columns; x = 150 copies min(100, 50) = 50.
  const int columns = std::min(image.GetWidth(), surfaceWidth - x) - skipColumns;
  const int rows = std::min(image.GetHeight(), surfaceHeight - y) - skipRows;
  if (columns <= 0 || rows <= 0) return;
  const int rowBytes = image.GetRowBytes();
  const int bytesPerPixel = depth / 8;
  for (int row = skipRows; row < skipRows + rows; ++row) {
    // Rows count from the top of the drawn area, so with bottomUp the rows cut off above the
    // surface are the image's last ones.
    const int sourceRow = bottomUp ? image.GetHeight() - 1 - row : row;
    const unsigned char* source = image.GetPixels() + static_cast<std::size_t>(sourceRow) * rowBytes +
                                  static_cast<std::size_t>(skipColumns) * bytesPerPixel;
    // The row offset is in bytes and is added before the cast; the column offset after it is in
    // whole pixels. Skipping has made both y + row and x + skipColumns at least 0.
    auto* dest =
        reinterpret_cast<std::uint32_t*>(data + static_cast<std::size_t>(y + row) * stride) + x + skipColumns;
    CopyImageRow(source, depth, dest, columns);
  }
  cairo_surface_mark_dirty(surface_);
}

// Never returns null: without usable pixels the caller still gets an empty image to delete, so
// check its size rather than the pointer.
CDW_Image* CDW_DrawContext::ToImage() const {
  auto* image = new CDW_Image();
  if (!HasImagePixels()) return image;
  cairo_surface_flush(surface_);
  const int width = cairo_image_surface_get_width(surface_);
  const int height = cairo_image_surface_get_height(surface_);
  if (!image->Create(width, height, 32, nullptr, false)) return image;
  const bool opaque = cairo_image_surface_get_format(surface_) == CAIRO_FORMAT_RGB24;
  const unsigned char* data = cairo_image_surface_get_data(surface_);
  const int stride = cairo_image_surface_get_stride(surface_);
  for (int row = 0; row < height; ++row) {
    const auto* source =
        reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(row) * stride);
    unsigned char* dest = image->GetPixels() + static_cast<std::size_t>(row) * image->GetRowBytes();
    for (int i = 0; i < width; ++i, dest += 4) {
      const std::uint32_t word = source[i];
      // The top byte of an RGB24 word is undefined in cairo and must not be read as alpha.
      const unsigned alpha = opaque ? 255u : word >> 24;
      unsigned red = (word >> 16) & 0xFF;
      unsigned green = (word >> 8) & 0xFF;
      unsigned blue = word & 0xFF;
      // At alpha 255 the division would change nothing, and at 0 it would divide by zero, so both
      // keep their channels as stored.
      if (alpha != 0 && alpha != 255) {
        red = Unpremultiply(red, alpha);
        green = Unpremultiply(green, alpha);
        blue = Unpremultiply(blue, alpha);
      }
      dest[0] = static_cast<unsigned char>(red);
      dest[1] = static_cast<unsigned char>(green);
      dest[2] = static_cast<unsigned char>(blue);
      dest[3] = static_cast<unsigned char>(alpha);
    }
  }
  return image;
}

// Unlike ToImage, leaves the channels premultiplied: pure red at alpha 128 arrives here as red
// 128, and there as 255. Without suitable pixels, image is left untouched.
bool CDW_DrawContext::CopyToImage(CDW_Image& image) const {
  if (!HasImagePixels()) return false;
  cairo_surface_flush(surface_);
  const int width = cairo_image_surface_get_width(surface_);
  const int height = cairo_image_surface_get_height(surface_);
  if (!image.Create(width, height, 32, nullptr, false)) return false;
  const bool opaque = cairo_image_surface_get_format(surface_) == CAIRO_FORMAT_RGB24;
  const unsigned char* data = cairo_image_surface_get_data(surface_);
  const int stride = cairo_image_surface_get_stride(surface_);
  for (int row = 0; row < height; ++row) {
    const auto* source =
        reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(row) * stride);
    unsigned char* dest = image.GetPixels() + static_cast<std::size_t>(row) * image.GetRowBytes();
    for (int i = 0; i < width; ++i, dest += 4) {
      const std::uint32_t word = source[i];
      dest[0] = static_cast<unsigned char>(word >> 16);
      dest[1] = static_cast<unsigned char>(word >> 8);
      dest[2] = static_cast<unsigned char>(word);
      dest[3] = opaque ? 255 : static_cast<unsigned char>(word >> 24);
    }
  }
  return true;
}

void CDW_DrawContext::DrawIcon(const TDW_Icon& icon, int x, int y, int width, int height) {
  if (context_ == nullptr || (kind_ != kKindWindow && kind_ != kKindWindowAlpha)) return;
  // The flush and the mark-dirty below bracket the call, so cairo stays in step even if pixels are
  // written directly.
  cairo_surface_flush(surface_);
  DrawIconInRect(context_, icon, x, y, width, height);
  cairo_surface_mark_dirty(surface_);
}

void CDW_DrawContext::PaintOnto(int x, int y, CDW_DrawContext& target) const {
  if (surface_ == nullptr || target.context_ == nullptr) return;
  // The position is in the target's user space, so its current transform applies to the copy.
  cairo_set_source_surface(target.context_, surface_, x, y);
  cairo_paint(target.context_);
}

void CDW_DrawContext::PaintOntoAlpha(int x, int y, CDW_DrawContext& target, double alpha) const {
  if (surface_ == nullptr || target.context_ == nullptr) return;
  cairo_set_source_surface(target.context_, surface_, x, y);
  cairo_paint_with_alpha(target.context_, alpha);
}

void CDW_DrawContext::BlitRect(int dstX, int dstY, int srcX, int srcY, int width, int height,
                               CDW_DrawContext& target) const {
  if (surface_ == nullptr || target.context_ == nullptr) return;
  // Places the source so that (srcX, srcY) falls on (dstX, dstY): with dstX 100 and srcX 30 the
  // surface's left edge lies at 70, and its column 30 lands on 100.
  cairo_set_source_surface(target.context_, surface_, dstX - srcX, dstY - srcY);
  // Joins whatever path the target still holds, so that path should be empty. BlitTo has the same
  // need.
  cairo_rectangle(target.context_, dstX, dstY, width, height);
  cairo_fill(target.context_);
}

void CDW_DrawContext::BlitTo(const TDW_Rect* sourcePoint, CDW_DrawContext& target,
                             const TDW_Rect* destRect) const {
  if (surface_ == nullptr || target.context_ == nullptr) return;
  const int sourceX = sourcePoint != nullptr ? sourcePoint->left : bounds_.left;
  const int sourceY = sourcePoint != nullptr ? sourcePoint->top : bounds_.top;
  // The rectangle sets both the position and the size of the copy; nothing is scaled, so a smaller
  // rectangle cuts the source off.
  const TDW_Rect dest = destRect != nullptr ? *destRect : target.bounds_;
  cairo_set_source_surface(target.context_, surface_, dest.left - sourceX, dest.top - sourceY);
  cairo_rectangle(target.context_, dest.left, dest.top, dest.Width(), dest.Height());
  cairo_fill(target.context_);
}

bool CDW_DrawContext::WritePng(const CDW_FilePath& path) const {
  if (surface_ == nullptr) return false;
  return cairo_surface_write_to_png(surface_, path.GetPathText().c_str()) == CAIRO_STATUS_SUCCESS;
}

bool CDW_DrawContext::WritePngScaled(const CDW_FilePath& path, int width, int maxHeight) const {
  if (surface_ == nullptr) return false;
  PngStream stream;
  // Five bytes a pixel: the stream normally needs no growth.
  stream.bytes.reserve(static_cast<std::size_t>(bounds_.Width()) * bounds_.Height() * 5);
  // The surface goes through PNG in memory to become a CDW_ImagePng, on which the resize, the
  // filter and the saving work.
  if (cairo_surface_write_to_png_stream(surface_, PngStreamAppend, &stream) != CAIRO_STATUS_SUCCESS)
    return false;
  CDW_ImagePng image;
  if (!image.DecodePng(stream.bytes.data(), stream.bytes.size(), 0)) return false;
  stream.bytes = {};
  const int iw = image.GetWidth();
  const int ih = image.GetHeight();
  int newWidth = iw;
  int newHeight = ih;
  if (iw != width) {
    // With 240 x 240 asked for, 1920 x 1080 becomes 240 x 135, while 600 x 1200 would be 480 high
    // and becomes 120 x 240. The products are formed in 64 bits so that large surfaces do not
    // overflow.
    newHeight = static_cast<int>(static_cast<long long>(ih) * width / iw);
    newWidth = width;
    if (newHeight > maxHeight) {
      newHeight = maxHeight;
      newWidth = static_cast<int>(static_cast<long long>(maxHeight) * iw / ih);
    }
  }
  if (newWidth != iw || newHeight != ih) {
    if (!image.Resize(newWidth, newHeight, false)) return false;
    // Loaded once, so all three passes use the same filter even if another is registered
    // meanwhile.
    if (TDW_ImageFilterFunction sharpen = gSharpenFilter.load()) {
      for (int pass = 0; pass < 3; ++pass) sharpen(image);
    }
  }
  return image.SaveToFile(path);
}
