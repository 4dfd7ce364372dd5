// The GIF decoder over memory at both output depths.
#include <cstdint>

#include "base/image/CDW_Image.h"
#include "base/image/TDW_GifDecoder.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::uint8_t kNothing[1] = {0};
  for (int depth : {24, 32}) {
    // Image and decoder are new for each depth, so the check for no pixels cannot see a picture
    // left by the 24-bit pass.
    CDW_Image image;
    TDW_GifDecoder decoder;
    // For empty input the decoder gets a valid address with size 0, whatever pointer data holds.
    if (!decoder.DecodeMemory(size ? data : kNothing, size, image, depth)) {
      kolt::fuzz::Require(image.GetPixels() == nullptr, "a failed decode leaves no picture");
      continue;
    }
    kolt::fuzz::Require(image.GetPixels() != nullptr && image.GetWidth() == decoder.GetScreenWidth() &&
                            image.GetHeight() == decoder.GetScreenHeight() && image.GetBitsPerPixel() == depth,
                        "a decoded GIF has the screen's size and the asked depth");
  }
  return 0;
}
