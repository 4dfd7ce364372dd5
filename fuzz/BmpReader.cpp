// The BMP reader over memory, and the load of what it delivers into an image.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz/FuzzSupport.h"
#include "raster/importers/CDW_ImageBmp.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The cast only satisfies the non-const parameter of fmemopen; the stream is opened for reading,
  // so the input is not written.
  std::FILE* file = fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
  if (!file) return 0;
  TDW_BmpPicture picture;
  const bool failed = BmpReadStream(file, picture);
  std::fclose(file);
  if (failed) return 0;
  // Height may be negative, so its magnitude counts the rows: width 3 and height -2 give 6 entries
  // per plane. Widening before the multiplication keeps the product from overflowing int.
  const auto count = static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(std::abs(picture.height));
  kolt::fuzz::Require(picture.width > 0 && picture.height != 0 && picture.red.size() == count &&
                          picture.green.size() == count && picture.blue.size() == count &&
                          (picture.alpha.empty() || picture.alpha.size() == count),
                      "a read BMP has a full plane per colour");
  CDW_ImageBmp image;
  // An empty alpha plane means the picture has no alpha, which decides the depth expected of the
  // loaded image.
  const int depth = picture.alpha.empty() ? 24 : 32;
  kolt::fuzz::Require(image.LoadFromPicture(picture) && image.GetBitsPerPixel() == depth &&
                          image.GetWidth() == picture.width && image.GetHeight() == std::abs(picture.height),
                      "a read BMP loads as a 24-bit image of its size, 32-bit with alpha");
  return 0;
}
