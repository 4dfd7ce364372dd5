// The digital font file reader, then the font it holds opened through FreeType.
#include <cstdint>

#include "base/CDW_FilePath.h"
#include "fuzz/FuzzSupport.h"
#include "text/CDW_KoltDigiFont.h"
#include "text/CDW_KoltFont.h"
#include "text/TDW_FontFaceCache.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = kolt::fuzz::WriteInputFile("in.koltfont", data, size);
  if (path.empty()) return 0;
  const CDW_FilePath file(path.c_str());
  for (int selection : {CDW_KoltDigiFont::kSelectHeader, CDW_KoltDigiFont::kSelectFontData}) {
    CDW_KoltDigiFont font;
    font.ReadFile(file, selection, nullptr);
  }
  // The face cache keys by path: every input is read afresh.
  GetFontFaceCache().Clear();
  {
    const TDW_DigiKeyStore keys;
    CDW_KoltFont font;
    if (font.SetDigitalFont(file)) {
      double ascent = 0, descent = 0, leading = 0;
      font.GetMetrics(ascent, descent, leading, &keys);
    }
  }
  GetFontFaceCache().Clear();
  return 0;
}
