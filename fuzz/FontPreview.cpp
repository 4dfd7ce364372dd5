// The preview pictures of digital fonts (JPEG or PNG bytes stored in the font file), decoded and
// scaled to a sample row's height, then turned into the grey picture the font list draws.
#include <cairo.h>

#include <cstdint>
#include <memory>

#include "base/image/CDW_Image.h"
#include "fuzz/FuzzSupport.h"
#include "text/TDW_FontSampleList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (int kind : {2, 3}) {
    for (int height : {1, 24, 96}) {
      std::unique_ptr<CDW_Image> picture = DecodeFontPreview(kind, data, size, height);
      if (!picture) continue;
      kolt::fuzz::Require(picture->GetWidth() > 0 && picture->GetHeight() > 0, "a decoded preview has a size");
      const int width = picture->GetWidth() < 4096 ? picture->GetWidth() : 4096;
      cairo_surface_t* surface = MakeFontPreviewSurface(*picture, width, height);
      if (surface != nullptr) cairo_surface_destroy(surface);
    }
  }
  return 0;
}
