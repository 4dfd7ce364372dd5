// The PNG decoder at its own depth and forced to 32 bits.
#include <cstdint>

#include "base/image/CDW_ImagePng.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (int depth : {0, 32}) {
    CDW_ImagePng image;
    if (!image.DecodePng(data, size, depth)) continue;
    kolt::fuzz::Require(image.GetWidth() > 0 && image.GetHeight() > 0 && image.GetPixels(), "a decoded PNG has pixels");
    image.GetAlphaAt(image.GetWidth() - 1, image.GetHeight() - 1);
  }
  return 0;
}
