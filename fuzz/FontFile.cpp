// A font file opened through FreeType as the text code does, with a few glyph outlines; the first
// byte picks an outline font (even) or a single-line font (odd), the rest is the file.
#include <cstdint>

#include "base/CDW_FilePath.h"
#include "fuzz/FuzzSupport.h"
#include "text/CDW_KoltFont.h"
#include "text/CDW_KoltObjectGlyph.h"
#include "text/TDW_FontFaceCache.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::string path = kolt::fuzz::WriteInputFile(data[0] % 2 ? "in.opf" : "in.ttf", data + 1, size - 1);
  if (path.empty()) return 0;
  // The face cache keys by path: every input is read afresh.
  GetFontFaceCache().Clear();
  {
    CDW_KoltFont font;
    if (font.SetFileFont(CDW_FilePath(path.c_str()))) {
      double ascent = 0, descent = 0, leading = 0;
      font.GetMetrics(ascent, descent, leading, nullptr);
      for (char32_t c : {U'A', U'g', U' ', U'\u00e9', U'\U0001F600'}) {
        CDW_KoltObjectGlyph glyph;
        TDW_GlyphFormat format;
        format.character = c;
        format.font = &font;
        glyph.LoadGlyph(format);
      }
    }
  }
  GetFontFaceCache().Clear();
  return 0;
}
