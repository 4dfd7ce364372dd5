// PNG reading and writing through libpng.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "base/image/CDW_Image.h"

struct PngDecodeState;

class CDW_ImagePng : public CDW_Image {
 public:
  CDW_ImagePng() = default;
  ~CDW_ImagePng() override;

  // Also frees the background record.
  void Reset() override;

  // Reads the whole file and decodes it at its own depth. False when the file cannot be read or
  // is no valid PNG.
  bool LoadPngFile(const CDW_FilePath& path);
  // LoadPngFile on the named file of the application's resources folder.
  bool LoadResourcePng(const char* name);
  // Decodes `length` bytes of PNG data; never reads beyond them. requestedDepth 0 keeps the
  // decoded depth (24 without alpha, 32 with); 24 or 32 forces it. 32-bit results are
  // premultiplied by alpha and also keep the alpha plane. False on any malformed, truncated or
  // oversized data; the pixels are then not to be relied on.
  bool DecodePng(const unsigned char* data, std::size_t length, int requestedDepth);
  // DecodePng at 32 bits with straight colour: every pixel's red, green, blue and alpha exactly as
  // the file holds them (IsPremultiplied false).
  bool DecodePngStraight(const unsigned char* data, std::size_t length);
  // Whether the last decode failed because the picture's size is beyond the image limits (the
  // file may be sound).
  bool IsSizeBeyondLimits() const { return sizeBeyondLimits_; }
  // Alpha of a pixel when the decoded image had an alpha channel, else 0.
  unsigned char GetAlphaAt(int x, int y) const;
  bool SaveToFile(const CDW_FilePath& path) const;
  // A cairo ARGB32 surface over a new buffer of the (premultiplied) 32-bit pixels; see
  // CDW_Image::CreateBitmapContext for ownership. Null unless the image is 32-bit.
  virtual cairo_surface_t* CreatePremultipliedContext(unsigned char** buffer) const;

  // The background colour of the file's bKGD chunk (red, green, blue), or null.
  const unsigned char* GetBackground() const { return background_ ? background_->rgb : nullptr; }
  int GetColorType() const { return colorType_; }
  int GetInterlaceMethod() const { return interlaceMethod_; }
  int GetChannels() const { return channels_; }
  // Off: a bKGD colour is only recorded, and transparency reaches the pixels as alpha instead of
  // being composed onto it. On by default.
  void SetComposeOnBackground(bool compose) { composeOnBackground_ = compose; }
  // The pHYs chunk of the last decode: false when the file has none.
  bool GetPhysicalDensity(std::uint32_t& x, std::uint32_t& y, int& unit) const {
    x = physX_;
    y = physY_;
    unit = physUnit_;
    return hasPhys_;
  }

 private:
  struct Background {
    unsigned char rgb[3];
  };
  bool RunDecode(PngDecodeState& state);
  void ReadHeader(PngDecodeState& state);
  bool StoreRows(unsigned char* const* rows, int channels);

  int colorType_ = 0;
  int interlaceMethod_ = 0;
  int passes_ = 1;  // of the interlaced decode
  int compressionMethod_ = 0;
  int filterMethod_ = 0;
  int channels_ = 0;
  std::unique_ptr<Background> background_;
  int requestedDepth_ = 0;
  bool straight_ = false;
  bool sizeBeyondLimits_ = false;
  bool composeOnBackground_ = true;
  bool hasPhys_ = false;
  std::uint32_t physX_ = 0;
  std::uint32_t physY_ = 0;
  int physUnit_ = 0;
  std::unique_ptr<unsigned char[]> alphaPlane_;
};

// Writes a PNG file (replacing one at the path): RGBA for 32-bit pixels, RGB for 24-bit and for
// 8-bit grey (red = green = blue). False for other depths, sizes beyond the image limits or any
// file or libpng failure.
bool WritePngFile(int width, int height, int bitsPerPixel, const unsigned char* pixels, const CDW_FilePath& path);

// Gives the PNG file at the path a pHYs chunk of the resolution (dots per inch, stored as pixels
// per metre rounded to nearest), right after its header and in place of one it had, so that other
// programs place it at its true size (held within the 1 to 2^31 - 1 the chunk allows). False for a
// file that is no PNG, a resolution that is not positive and finite, or a read or write failure.
bool SetPngFileResolution(const CDW_FilePath& path, double horizontalDpi, double verticalDpi);

// The PNG encoding of a 24- or 32-bit image in a new[] buffer (the caller deletes it) with its
// length; null for other depths, an empty image or a libpng failure.
unsigned char* EncodePng(const CDW_Image& image, std::size_t& length);
