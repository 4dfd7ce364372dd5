/*
 * Reads TIFF files into 32-bit R, G, B, A and writes 24-bit RGB ones, calling libtiff through a
 * table of functions loaded on first use. Each entry point that needs the library fetches the
 * table first and returns false when there is none. Open stores the file's resolution raw,
 * together with its unit, and GetResolution converts it when asked. Rendering uses the base class
 * and then sets the image's resolution if the file gave a usable one.
 */
#include "raster/importers/CDW_MediaImporterTiff.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include <tiffio.h>

#include "base/image/ImageLimits.h"
#include "platform/LateLibrary.h"

namespace {

// libtiff (and the codecs only it needs) is loaded with the first TIFF file instead of at every
// start. Null when it cannot be loaded: no TIFF file opens or is written.
struct TiffCalls {
  // The types are taken from the tiffio.h declarations, so calls through the table are checked
  // like direct ones.
  decltype(&TIFFOpen) open = nullptr;
  decltype(&TIFFClose) close = nullptr;
  decltype(&TIFFGetField) getField = nullptr;
  decltype(&TIFFSetField) setField = nullptr;
  decltype(&TIFFReadRGBAImageOriented) readRgbaImageOriented = nullptr;
  decltype(&TIFFWriteScanline) writeScanline = nullptr;
  decltype(&TIFFFlush) flush = nullptr;
};

const TiffCalls* Tiff() {
  // The static initialiser runs once, even with several threads calling. A failed load is
  // remembered too: later calls get null without another attempt.
  static const TiffCalls* calls = []() -> const TiffCalls* {
    static TiffCalls loaded;
    const bool all = LoadLateLibrary("libtiff.so.6", LateCall{"TIFFOpen", loaded.open},
                                     LateCall{"TIFFClose", loaded.close}, LateCall{"TIFFGetField", loaded.getField},
                                     LateCall{"TIFFSetField", loaded.setField},
                                     LateCall{"TIFFReadRGBAImageOriented", loaded.readRgbaImageOriented},
                                     LateCall{"TIFFWriteScanline", loaded.writeScanline},
                                     LateCall{"TIFFFlush", loaded.flush});
    return all ? &loaded : nullptr;
  }();
  return calls;
}

}  // namespace

bool CDW_MediaImporterTiff::Open(const CDW_FilePath& path) {
  ReleasePicture();
  horizontalResolution_ = verticalResolution_ = 0.0f;
  resolutionUnit_ = 1;
  const TiffCalls* t = Tiff();
  if (t == nullptr) return false;
  TIFF* tiff = t->open(path.GetPathText(kPathStylePOSIX).c_str(), "r");
  if (!tiff) return false;
  std::uint32_t width = 0, height = 0;
  std::uint16_t unit = 1;
  float x = 0.0f, y = 0.0f;
  t->getField(tiff, TIFFTAG_IMAGEWIDTH, &width);
  t->getField(tiff, TIFFTAG_IMAGELENGTH, &height);
  t->getField(tiff, TIFFTAG_RESOLUTIONUNIT, &unit);  // stays 1 without the tag
  t->getField(tiff, TIFFTAG_XRESOLUTION, &x);
  t->getField(tiff, TIFFTAG_YRESOLUTION, &y);
  horizontalResolution_ = x;
  verticalResolution_ = y;
  resolutionUnit_ = unit;
  bool read = false;
  // An empty size is not reported as too large. The check uses 32 bits to match the four bytes per
  // pixel allocated below.
  status_ = width > 0 && height > 0 && !IsImageSizeAllowed(width, height, 32) ? kStatusTooLarge : 0;
  if (status_ == 0) {
    // Starting from std::size_t keeps the product out of 32-bit arithmetic.
    const std::size_t bytes = std::size_t{width} * height * 4;
    // Zeroed, so pixels libtiff leaves out of a damaged file hold nothing stale.
    std::unique_ptr<unsigned char[]> raster(new (std::nothrow) unsigned char[bytes]());
    // libtiff packs each pixel with red in the lowest byte, which on a little-endian machine lies
    // in memory as R, G, B, A. The top-left orientation puts the top row first, and the final 1
    // makes it stop at the first error.
    if (raster && t->readRgbaImageOriented(tiff, width, height, reinterpret_cast<std::uint32_t*>(raster.get()),
                                           ORIENTATION_TOPLEFT, 1) == 1) {
      // The picture fields are filled only after a successful read; after a failure the importer
      // stays as ReleasePicture left it.
      width_ = static_cast<std::int32_t>(width);
      height_ = static_cast<std::int32_t>(height);
      bitsPerPixel_ = 32;
      pixels_ = std::move(raster);
      read = true;
    }
  }
  t->close(tiff);
  return read;
}

bool CDW_MediaImporterTiff::GetResolution(std::int32_t& horizontal, std::int32_t& vertical) const {
  if (resolutionUnit_ == RESUNIT_INCH) {
    horizontal = static_cast<std::int32_t>(horizontalResolution_);
    vertical = static_cast<std::int32_t>(verticalResolution_);
    return true;
  }
  if (resolutionUnit_ == RESUNIT_CENTIMETER) {
    // 118.11 per centimetre is 299.9994 per inch and rounds to 300. The inch branch cuts instead,
    // so 299.99 gives 299.
    horizontal = static_cast<std::int32_t>(std::lround(horizontalResolution_ * 2.54));
    vertical = static_cast<std::int32_t>(std::lround(verticalResolution_ * 2.54));
    return true;
  }
  return false;
}

bool CDW_MediaImporterTiff::RenderToImage(std::int32_t time, CDW_Image& image, const TDW_PixelRect* rect,
                                          int depth) {
  if (!CDW_MediaImporterStill::RenderToImage(time, image, rect, depth)) return false;
  std::int32_t horizontal = 0, vertical = 0;
  // Missing resolution tags read as 0, and a fraction below 1 per inch is cut to 0; in both cases
  // the image keeps the resolution it has.
  if (GetResolution(horizontal, vertical) && horizontal > 0 && vertical > 0) image.SetResolution(horizontal, vertical);
  return true;
}

bool CDW_MediaImporterTiff::CanOpen(const CDW_FilePath& path) {
  const TiffCalls* t = Tiff();
  if (t == nullptr) return false;
  // Only opening is tried, with no size check or decoding, so Open can still refuse a file
  // accepted here.
  TIFF* tiff = t->open(path.GetPathText(kPathStylePOSIX).c_str(), "r");
  if (!tiff) return false;
  t->close(tiff);
  return true;
}

bool WriteTiffFile(int width, int height, int bitsPerPixel, const unsigned char* pixels, const CDW_FilePath& path,
                   float resolution) {
  // Tested before the file is opened, because mode "w" empties an existing file.
  if (!pixels || (bitsPerPixel != 24 && bitsPerPixel != 32) || !IsImageSizeAllowed(width, height, bitsPerPixel)) {
    return false;
  }
  const TiffCalls* t = Tiff();
  if (t == nullptr) return false;
  TIFF* tiff = t->open(path.GetPathText(kPathStylePOSIX).c_str(), "w");
  if (!tiff) return false;
  // The tags have to be in place before the first scanline. The chain stops at the first one
  // refused, and the row loop is then skipped. Three samples are declared for 32-bit input as
  // well, since alpha is dropped.
  bool written = t->setField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(width)) == 1 &&
                 t->setField(tiff, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(height)) == 1 &&
                 t->setField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT) == 1 &&
                 t->setField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3) == 1 &&
                 t->setField(tiff, TIFFTAG_BITSPERSAMPLE, 8) == 1 &&
                 t->setField(tiff, TIFFTAG_FILLORDER, FILLORDER_MSB2LSB) == 1 &&
                 t->setField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) == 1 &&
                 t->setField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB) == 1 &&
                 t->setField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH) == 1 &&
                 t->setField(tiff, TIFFTAG_XRESOLUTION, resolution) == 1 &&
                 t->setField(tiff, TIFFTAG_YRESOLUTION, resolution) == 1 &&
                 t->setField(tiff, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_UINT) == 1;
  const std::size_t step = static_cast<std::size_t>(bitsPerPixel / 8);
  std::vector<unsigned char> row(static_cast<std::size_t>(width) * 3);
  for (int y = 0; written && y < height; ++y) {
    const unsigned char* in = pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * step;
    // Packs one row to three bytes per pixel: in a 32-bit row, source bytes 4 to 6 land at 3 to 5.
    for (int x = 0; x < width; ++x, in += step) std::memcpy(&row[static_cast<std::size_t>(x) * 3], in, 3);
    written = t->writeScanline(tiff, row.data(), static_cast<std::uint32_t>(y), 0) == 1;
  }
  // Closing returns no result, so the flush is what reveals a failure in writing the remaining
  // data. The close runs in either case.
  written = written && t->flush(tiff) == 1;
  t->close(tiff);
  return written;
}
