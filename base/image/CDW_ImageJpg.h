// JPEG reading (with embedded ICC profiles applied to CMYK pictures) and writing through libjpeg.
#pragma once

#include <cstddef>

#include "base/image/CDW_Image.h"

// Parameters of the JPEG file writer.
struct TDW_JpegWriteSettings {
  int quality = 80;                // 0..100
  int horizontalDensity = 72;      // pixels per inch
  int verticalDensity = 72;        // pixels per inch
};

struct JpegDecodeState;

class CDW_ImageJpg : public CDW_Image {
 public:
  CDW_ImageJpg() = default;

  // Decoded pixels are replaced only by the next decode, not by Reset.
  void Reset() override {}
  // Decodes a JPEG file; see DecodeFromMemory.
  bool LoadFromFile(const CDW_FilePath& path) override;
  // Decodes JPEG data: grey and RGB pictures become 24-bit RGB, CMYK pictures 32-bit RGBA
  // (alpha 255) through their embedded ICC profile into sRGB, or a plain formula without one.
  // False, with GetErrorCode not 0, on any libjpeg error or libjpeg warning of corrupt or missing
  // data (its message code), on a size beyond the image limits, on a declared size that the data
  // present cannot fill, or on an unsupported colour space (the codes below). False with code 0
  // for null data or length 0.
  bool DecodeFromMemory(const unsigned char* data, std::size_t length);
  int GetErrorCode() const { return errorCode_; }
  // The JFIF density of the last decode as the file gives it: unit 0 (none, aspect only), 1 (dots
  // per inch) or 2 (dots per centimetre); all 0 without a JFIF marker.
  int GetDensityUnit() const { return densityUnit_; }
  int GetDensityX() const { return densityX_; }
  int GetDensityY() const { return densityY_; }

  // Error codes of refusals made here; libjpeg's message codes are positive.
  enum : int {
    kErrorSizeBeyondLimits = -1,  // width, height or pixel bytes beyond the image limits
    kErrorSizeBeyondData = -2,    // more pixels declared than the compressed bytes present can give
    kErrorUnsupportedColours = -3,
  };

 private:
  bool RunDecode(JpegDecodeState& state);
  bool ReadRows(JpegDecodeState& state);

  int errorCode_ = 0;
  int densityUnit_ = 0;
  int densityX_ = 0;
  int densityY_ = 0;
};

// The baseline JPEG encoding of a 24-bit image in a new[] buffer (the caller deletes it) with its
// length; null for other depths or a libjpeg error.
unsigned char* EncodeJpeg(const CDW_Image& image, int quality, std::size_t& length);

// Writes a JPEG file from 24- or 32-bit pixels (alpha dropped); densities other than 72 x 72 are
// written into the JFIF header in dots per inch. False for other depths or any failure.
bool WriteJpegFile(const TDW_JpegWriteSettings& settings, int width, int height, int bitsPerPixel,
                   const unsigned char* pixels, const CDW_FilePath& path);
bool WriteJpegFileFromImage(const TDW_JpegWriteSettings& settings, const CDW_Image& image, const CDW_FilePath& path);
