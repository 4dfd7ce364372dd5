// The image's exchanges with cairo image surfaces and its blending.
#include <algorithm>
#include <cstring>
#include <new>

#include "base/image/CDW_Image.h"

namespace {

// cairo's 32-bit pixel: alpha, red, green, blue from the high byte down, in native byte order.
inline void StoreArgb(unsigned char* out, unsigned a, unsigned r, unsigned g, unsigned b) {
  // With a 255, r 1, g 2 and b 3 the word is 0xFF010203, which a little-endian machine stores as
  // the bytes 3, 2, 1, 255.
  const std::uint32_t word = a << 24 | r << 16 | g << 8 | b;
  std::memcpy(out, &word, sizeof word);
}

// Stores pixel p of a row of the given depth as a cairo word.
inline void StorePixel(unsigned char* out, const unsigned char* row, int p, int depth) {
  if (depth == 32) {
    const unsigned char* in = row + static_cast<std::size_t>(p) * 4;
    // Only the byte order changes: colour passes through as stored, whether straight or
    // premultiplied.
    StoreArgb(out, in[3], in[0], in[1], in[2]);
  } else if (depth == 24) {
    const unsigned char* in = row + static_cast<std::size_t>(p) * 3;
    StoreArgb(out, 255, in[0], in[1], in[2]);
  } else {
    const unsigned grey = row[p];
    StoreArgb(out, 255, grey, grey, grey);
  }
}

}  // namespace

void CDW_Image::CopyToGWorld(cairo_surface_t* world, int x, int y) const {
  if (!world || !pixels_ || cairo_surface_get_type(world) != CAIRO_SURFACE_TYPE_IMAGE) return;
  const cairo_format_t format = cairo_image_surface_get_format(world);
  if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) return;
  // Drawing that cairo still holds back must reach the memory before the pixels are written
  // directly, or it could land on top of them later.
  cairo_surface_flush(world);
  unsigned char* data = cairo_image_surface_get_data(world);
  if (!data) return;
  const int stride = cairo_image_surface_get_stride(world);
  // Clipped on all four sides: the image may lie partly left of or above the surface.
  const int firstColumn = std::max(0, -x);
  const int firstRow = std::max(0, -y);
  // The bound is an image column, not a surface column. With x = -3, width 10 and a surface 5
  // wide, columns 3 to 7 are copied to 0 to 4. An image wholly outside gives a bound at or below
  // the first column, so the loop does not run.
  const int columns = std::min(width_, cairo_image_surface_get_width(world) - x);
  const int rows = std::min(height_, cairo_image_surface_get_height(world) - y);
  for (int row = firstRow; row < rows; ++row) {
    const unsigned char* in = pixels_ + static_cast<std::size_t>(row) * GetRowBytes();
    unsigned char* out = data + static_cast<std::size_t>(y + row) * stride;
    for (int column = firstColumn; column < columns; ++column) {
      StorePixel(out + static_cast<std::size_t>(x + column) * 4, in, column, bitsPerPixel_);
    }
  }
  // Tells cairo that the memory changed behind its back, so that it drops anything cached from the
  // old pixels.
  cairo_surface_mark_dirty(world);
}

cairo_surface_t* CDW_Image::CreateBitmapContext(unsigned char** buffer, bool flip) const {
  if (!pixels_ || (bitsPerPixel_ != 24 && bitsPerPixel_ != 32)) return nullptr;
  const std::size_t rowBytes = static_cast<std::size_t>(width_) * 4;
  auto* words = new (std::nothrow) unsigned char[rowBytes * static_cast<std::size_t>(height_)];
  if (!words) return nullptr;
  for (int row = 0; row < height_; ++row) {
    // For a height of 4, flipped output row 0 comes from image row 3.
    const int from = flip ? height_ - 1 - row : row;
    const unsigned char* in = pixels_ + static_cast<std::size_t>(from) * GetRowBytes();
    unsigned char* out = words + static_cast<std::size_t>(row) * rowBytes;
    for (int column = 0; column < width_; ++column) StorePixel(out + static_cast<std::size_t>(column) * 4, in, column, bitsPerPixel_);
  }
  // RGB24 makes cairo ignore the high byte, so a flipped copy of a 32-bit image paints opaque
  // although its alpha is still in the buffer.
  const cairo_format_t format = (bitsPerPixel_ == 32 && !flip) ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24;
  cairo_surface_t* surface =
      cairo_image_surface_create_for_data(words, format, width_, height_, static_cast<int>(rowBytes));
  // On failure cairo returns a surface in an error state rather than null, so the status decides.
  // The words still belong to this method here and are freed.
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    delete[] words;
    return nullptr;
  }
  if (buffer) {
    *buffer = words;
  } else {
    // Nobody to hand the buffer to: free it together with the surface.
    static cairo_user_data_key_t key;
    cairo_surface_set_user_data(surface, &key, words, [](void* p) { delete[] static_cast<unsigned char*>(p); });
  }
  return surface;
}

void CDW_Image::DrawInContext(cairo_t* context, int x, int y, bool flip) const {
  if (!context) return;
  unsigned char* buffer = nullptr;
  // The rows are taken unflipped because the context's transform does the flipping; this also
  // keeps the alpha of 32-bit images in use.
  cairo_surface_t* surface = CreateBitmapContext(&buffer, false);
  if (!surface) return;
  cairo_save(context);
  if (flip) {
    // Maps image row v to y + height - v. With y = 10 and height 4, the top edge lands on 14 and
    // the bottom edge on 10, so the same rectangle is covered.
    cairo_translate(context, 0, y + height_);
    cairo_scale(context, 1, -1);
    y = 0;
  }
  // Must follow the transform: cairo fixes the source's position by the matrix in force when the
  // source is set.
  cairo_set_source_surface(context, surface, x, y);
  cairo_rectangle(context, x, y, width_, height_);
  cairo_fill(context);
  cairo_restore(context);
  // Finishing makes any target that kept a reference take its own copy before the buffer goes.
  cairo_surface_finish(surface);
  cairo_surface_destroy(surface);
  delete[] buffer;
}

bool CDW_Image::BlendResizedInto(const CDW_Image& source, const TDW_PixelRect& rect, double opacity) {
  if (!source.pixels_ || !pixels_) return false;
  if ((source.bitsPerPixel_ != 24 && source.bitsPerPixel_ != 32) || (bitsPerPixel_ != 24 && bitsPerPixel_ != 32)) {
    return false;
  }
  // The source is const, so any resampling is done on this local copy, which must outlive the loop
  // below.
  CDW_Image resized;
  const CDW_Image* blended = &source;
  if (source.width_ != rect.Width() || source.height_ != rect.Height()) {
    if (!resized.CopyFrom(source)) return false;
    resized.Resize(rect.Width(), rect.Height(), false);  // on failure the copy keeps its size
    blended = &resized;
  }
  // Clipped to this image on all sides and to the blended pixels.
  const int firstColumn = std::max(0, -rect.left);
  const int firstRow = std::max(0, -rect.top);
  const int columns = std::min({rect.Width(), width_ - rect.left, blended->width_});
  const int rows = std::min({rect.Height(), height_ - rect.top, blended->height_});
  const double o = std::clamp(opacity, 0.0, 1.0);
  // The two weights add up to 255, so a blended value cannot exceed 255. Opacity 0.5 gives t = 127
  // and u = 128; 200 under 100 becomes (200 * 128 + 100 * 127) / 255 = 150.
  const unsigned t = static_cast<unsigned char>(255 * o);
  const unsigned u = 255 - t;
  const int inStep = blended->bitsPerPixel_ / 8;
  const int outStep = bitsPerPixel_ / 8;
  for (int row = firstRow; row < rows; ++row) {
    const unsigned char* in = blended->pixels_ + static_cast<std::size_t>(row) * blended->GetRowBytes();
    unsigned char* out = pixels_ + static_cast<std::size_t>(rect.top + row) * GetRowBytes();
    for (int column = firstColumn; column < columns; ++column) {
      const unsigned char* s = in + static_cast<std::size_t>(column) * inStep;
      unsigned char* d = out + static_cast<std::size_t>(rect.left + column) * outStep;
      if (inStep == 4) {
        // The pixel's own alpha is scaled by the opacity: 200 at 0.5 weighs 100 against 155 for
        // the destination. Only three channels are written, so a 32-bit destination keeps its
        // alpha.
        const unsigned a = static_cast<unsigned char>(s[3] * o);
        for (int c = 0; c < 3; ++c) d[c] = static_cast<unsigned char>((s[c] * a + d[c] * (255 - a)) / 255);
      } else {
        for (int c = 0; c < 3; ++c) d[c] = static_cast<unsigned char>((d[c] * u + s[c] * t) / 255);
      }
    }
  }
  // Also reached when the rectangle misses this image entirely and nothing was blended.
  return true;
}
