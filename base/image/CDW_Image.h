// The in-memory raster of the whole program: packed rows, top row first, no row padding.
//
// Depths in use are 8 (grey or mask), 24 (red, green, blue) and 32 (red, green, blue, alpha; byte
// 0 is red). Colours exchanged as one number are 0x00BBGGRR (alpha in the high byte where given).
// 32-bit pixels are straight unless they come from the PNG decoder, which premultiplies.
// Nothing throws; buffers handed out are new[] arrays that the receiver deletes with delete[].
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <cairo.h>

class CDW_FilePath;

// A rectangle of pixels: left and top inclusive, right and bottom exclusive.
struct TDW_PixelRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
};

// One palette colour, set by the colour-quantising filter; the image only keeps and frees it.
struct TDW_PaletteColor {
  unsigned char red = 0;
  unsigned char green = 0;
  unsigned char blue = 0;
  unsigned char alpha = 255;
};
using TDW_Palette = std::vector<std::unique_ptr<TDW_PaletteColor>>;

class CDW_Image {
 public:
  CDW_Image() = default;
  CDW_Image(const CDW_Image&) = delete;
  CDW_Image& operator=(const CDW_Image&) = delete;
  virtual ~CDW_Image();

  // Releases decoded data before new pixels are set (pixels and palette here).
  virtual void Reset();
  // False here; subclasses that read files from a path override it.
  virtual bool LoadFromFile(const CDW_FilePath& path);
  // Copies the image into a cairo ARGB32 or RGB24 image surface at (x, y), clipped to the surface;
  // 32-bit pixels keep their alpha, others get alpha 255. Does nothing for other surfaces.
  virtual void CopyToGWorld(cairo_surface_t* world, int x, int y) const;
  // Copies this 24-bit image into another 24-bit image at pixel (x, y), clipped to the other
  // image. False when either image is not 24-bit or has no pixels.
  virtual bool CopyInto(CDW_Image& other, int x, int y) const;
  // Paints the image onto a cairo context with its top left corner at (x, y); flip draws it upside
  // down within the same rectangle. The pixels are taken as premultiplied for 32 bits.
  virtual void DrawInContext(cairo_t* context, int x, int y, bool flip) const;
  // Blends the source, resampled to the rectangle's size, into this image at the rectangle,
  // clipped to this image. opacity is 0..1. False when the source has no pixels.
  virtual bool BlendResizedInto(const CDW_Image& source, const TDW_PixelRect& rect, double opacity);
  // A cairo image surface over a new buffer of width x height 32-bit words (alpha, red, green,
  // blue from the high byte down); the rows are reversed when flip is set. The caller destroys the
  // surface and then deletes the buffer; null for depths other than 24 and 32.
  virtual cairo_surface_t* CreateBitmapContext(unsigned char** buffer, bool flip) const;
  virtual bool GetFlag() const { return transparent_; }
  virtual void SetFlag(bool transparent) { transparent_ = transparent; }

  // Replaces the pixels. Without a source the buffer is uninitialised; with one it is copied when
  // copy is set and adopted (owned from then on, also when refused) otherwise. The resolution
  // stays. False, with the image emptied, for sizes beyond the image limits or depths other than
  // 8, 24 and 32.
  bool Create(int width, int height, int bitsPerPixel, unsigned char* source, bool copy);
  // Size, depth, resolution and pixels of other (not the palette, not the flag).
  bool CopyFrom(const CDW_Image& other);
  // The caller owns the returned buffer; the size stays.
  unsigned char* DetachPixels();
  // 0xFF000000 | blue << 16 | green << 8 | red of a pixel of a 24- or 32-bit image.
  bool GetPixel(int x, int y, std::uint32_t& colour) const;
  void Fill(std::uint32_t colour);
  void SetAlpha(double opacity);
  // A mask of depth 8, 24 or 32 from the alpha of the area (the whole image when rect is null):
  // v = 255 - alpha, and 255 where v exceeds the threshold; zeros for images without alpha.
  bool MakeAlphaMask(int depth, CDW_Image& destination, const TDW_PixelRect* rect, int threshold) const;
  // Resamples to the size (keepAspect fits the image's proportions inside it). False, with the
  // image unchanged, when there are no pixels or the resampler refuses the size.
  bool Resize(int width, int height, bool keepAspect);
  // The width stays, or follows the proportions with keepAspect.
  bool ResizeToHeight(int height, bool keepAspect);
  // Takes ownership of the palette, releasing an earlier one.
  void SetPalette(TDW_Palette* palette);

  // True while the 32-bit pixels hold colour premultiplied by alpha (as the PNG decoder leaves
  // them); any new pixels clear it. Writers undo the premultiplication so colours survive.
  bool IsPremultiplied() const { return premultiplied_ && bitsPerPixel_ == 32; }
  void SetPremultiplied(bool premultiplied) { premultiplied_ = premultiplied; }
  // A new buffer (delete[]) of the 32-bit pixels with straight colour, or null when there is
  // nothing to undo or no memory.
  unsigned char* CopyUnpremultiplied() const;

  int GetRowBytes() const { return width_ * (bitsPerPixel_ / 8); }
  int GetWidth() const { return width_; }
  int GetHeight() const { return height_; }
  int GetBitsPerPixel() const { return bitsPerPixel_; }
  std::int32_t GetByteLength() const { return byteLength_; }
  unsigned char* GetPixels() const { return pixels_; }
  const TDW_Palette* GetPalette() const { return palette_.get(); }
  int GetHorizontalResolution() const { return horizontalResolution_; }
  int GetVerticalResolution() const { return verticalResolution_; }
  void SetResolution(int horizontal, int vertical) {
    horizontalResolution_ = horizontal;
    verticalResolution_ = vertical;
  }

 protected:
  // Frees the pixels whatever Reset of a subclass does.
  void ReleasePixels();
  // Allocates an uninitialised buffer for the size and depth, replacing the pixels; false (and no
  // pixels) when the size is beyond the image limits.
  bool AllocatePixels(int width, int height, int bitsPerPixel);

  std::int32_t byteLength_ = 0;
  int width_ = 0;
  int height_ = 0;
  int horizontalResolution_ = 72;
  int verticalResolution_ = 72;
  std::uint16_t bitsPerPixel_ = 0;
  unsigned char* pixels_ = nullptr;
  std::unique_ptr<TDW_Palette> palette_;
  bool transparent_ = false;
  bool premultiplied_ = false;
};
