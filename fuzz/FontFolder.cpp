// The scan of a font folder as the font list makes it: a folder holding one file, whose kind the
// first byte picks (TrueType, OpenType, single-line or digital font) and whose bytes are the rest.
// Every font the scan lists answers its metrics.
#include <cstdint>
#include <string>

#include "base/CDW_FilePath.h"
#include "fuzz/FuzzSupport.h"
#include "base/DigiTagFile.h"
#include "text/CDW_KoltFont.h"
#include "text/CDW_KoltFontManager.h"
#include "text/TDW_FontFaceCache.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  static const char* const kNames[] = {"font.ttf", "font.otf", "font.opf", "font.koltfont"};
  const std::string folder = kolt::fuzz::FreshFolder("fonts");
  const std::string path = folder + "/" + kNames[data[0] % 4];
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return 0;
  const bool written = size == 1 || std::fwrite(data + 1, 1, size - 1, file) == size - 1;
  std::fclose(file);
  if (!written) return 0;
  // The face cache keys by path: every input is read afresh.
  GetFontFaceCache().Clear();
  {
    const TDW_DigiKeyStore keys;
    CDW_KoltFontManager fonts;
    fonts.ScanFolder(CDW_FilePath(folder.c_str()), &keys, 0);
    for (CDW_KoltFont* font : fonts.GetFontList(CDW_KoltFontManager::kListAll)) {
      double ascent = 0, descent = 0, leading = 0;
      font->GetMetrics(ascent, descent, leading, &keys);
    }
  }
  GetFontFaceCache().Clear();
  return 0;
}
