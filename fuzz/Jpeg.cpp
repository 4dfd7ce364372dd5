// The JPEG decoder, and its contract: a success has every pixel and code 0, a failure a code.
#include <cstdint>

#include "base/image/CDW_ImageJpg.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CDW_ImageJpg image;
  const bool decoded = image.DecodeFromMemory(data, size);
  if (decoded) {
    kolt::fuzz::Require(image.GetErrorCode() == 0, "a decoded JPEG has error code 0");
    kolt::fuzz::Require(image.GetByteLength() ==
                            std::int64_t{image.GetWidth()} * image.GetHeight() * image.GetBitsPerPixel() / 8,
                        "a decoded JPEG has every pixel");
  } else if (data && size > 0) {
    kolt::fuzz::Require(image.GetErrorCode() != 0, "a failed JPEG decode has an error code");
  }
  return 0;
}
