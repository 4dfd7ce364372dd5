// An image drawn by Do or written inline (BI ... ID ... EI): read, decoded into a 24-bit picture
// (JPEG data through the JPEG decoder, everything else through the PDF library's filters and the
// image's colour space) and handed to the context's Image callback. An image mask becomes a 32-bit
// picture, opaque where it paints and clear elsewhere, for the receiver to tint with the fill
// colour (TintMask).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/image/CDW_Image.h"
#include "formats/pdf/TDW_PdfColorSpace.h"

namespace PoDoFo {
class PdfDictionary;
}  // namespace PoDoFo

class TDW_PdfImage {
 public:
  explicit TDW_PdfImage(TDW_PdfContentContext* context);
  ~TDW_PdfImage();
  TDW_PdfImage(const TDW_PdfImage&) = delete;
  TDW_PdfImage& operator=(const TDW_PdfImage&) = delete;

  // Reads and decodes the image; when a picture results, calls the Image callback. False when the
  // image cannot be drawn (missing size, size beyond the limits, unsupported colour space, a mask
  // of JPEG data); true also for JPEG data that fails to decode.
  bool Load(PoDoFo::PdfObject* image, const PoDoFo::PdfMemDocument* document);
  // The same for an inline image: its dictionary as written (abbreviated keys and names allowed)
  // and its data as it stands between ID and EI.
  bool LoadInline(const PoDoFo::PdfDictionary& entries, const std::string& data,
                  const PoDoFo::PdfMemDocument* document);
  // 24-bit pixels from decoded samples of `bitsPerComponent` (1, 2, 4, 8 or 16) in the colour
  // space, rows padded to whole bytes; none when the space is unsupported or data is short.
  CDW_Image* ConvertSamples(const std::vector<unsigned char>& data);
  // A 32-bit picture of a mask's 1-bit samples, rows padded to whole bytes: black, opaque where
  // the mask paints; none when data is short.
  CDW_Image* ConvertMask(const std::vector<unsigned char>& data) const;
  // Gives a mask's picture the colour 0x00BBGGRR, its alpha kept; nothing for other images.
  void TintMask(std::uint32_t color);
  // The samples of a stream deflated once (FlateDecode alone, with PNG prediction or none),
  // inflated no further than the picture's size. False when the stream is of another kind, for
  // the library to decode.
  bool InflateSamples(PoDoFo::PdfObject* image, const PoDoFo::PdfMemDocument* document,
                      std::vector<unsigned char>& out) const;

  int GetWidth() const { return width_; }
  int GetHeight() const { return height_; }
  int GetBitsPerComponent() const { return bitsPerComponent_; }
  const std::string& GetFilter() const { return filter_; }
  const TDW_PdfColorSpace& GetColorSpace() const { return colorSpace_; }
  // The decoded picture (owned) or null; TakePicture hands it over.
  CDW_Image* GetPicture() const { return picture_.get(); }
  CDW_Image* TakePicture() { return picture_.release(); }

  // Sets what Load reads from the image dictionary.
  void SetSize(int width, int height, int bitsPerComponent) {
    width_ = width;
    height_ = height;
    bitsPerComponent_ = bitsPerComponent;
  }
  TDW_PdfColorSpace& ColorSpace() { return colorSpace_; }

 private:
  void Deliver(CDW_Image* picture);

  TDW_PdfColorSpace colorSpace_;
  TDW_PdfContentContext* context_;
  int width_ = 0;
  int height_ = 0;
  int bitsPerComponent_ = 8;
  bool imageMask_ = false;
  bool paintOnes_ = false;  // a mask paints where its samples are 1 (Decode [1 0])
  std::string name_;
  std::string intent_;
  std::string filter_;
  std::unique_ptr<CDW_Image> picture_;
};
