// The TIFF importer on a file holding the input, rendered at both depths when it opens.
#include <cstdint>
#include <string>

#include <tiffio.h>

#include "fuzz/FuzzSupport.h"
#include "raster/importers/CDW_MediaImporterTiff.h"

// Takes the input through a scratch file because the importer opens a path. Input that cannot be
// written or opened ends the run with 0; the checks apply only once Open succeeds.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // libtiff's handlers are global to the process, so the static initializer replaces them once, on
  // the first input. Null handlers silence its messages.
  static const bool quiet = [] {
    TIFFSetWarningHandler(nullptr);
    TIFFSetErrorHandler(nullptr);
    return true;
  }();
  (void)quiet;
  const std::string path = kolt::fuzz::WriteInputFile("input.tif", data, size);
  if (path.empty()) return 0;
  CDW_MediaImporterTiff importer;
  if (!importer.Open(path.c_str())) return 0;
  std::int32_t width = 0, height = 0;
  importer.GetSize(width, height);
  kolt::fuzz::Require(width > 0 && height > 0 && importer.GetPixels() != nullptr && importer.GetBitsPerPixel() == 32,
                      "an opened TIFF has 32-bit pixels of its size");
  // Each depth renders into a fresh image, compared with the size GetSize reported.
  for (int depth : {24, 32}) {
    CDW_Image image;
    kolt::fuzz::Require(importer.RenderToImage(0, image, nullptr, depth) && image.GetWidth() == width &&
                            image.GetHeight() == height,
                        "an opened TIFF renders at its size");
  }
  return 0;
}
