// Fonts and typing helpers of the text tests: the fonts come from the dependency script's packages
// (fonts-dejavu-core, fonts-liberation2), found by family and checked by file name.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/FontCatalog.h"
#include "text/CDW_KoltFont.h"
#include "text/CDW_KoltObjectGlyph.h"
#include "text/CDW_KoltObjectGroupText.h"

namespace kolt::test {

// The installed file of a family's regular face whose file name is fileName; empty when missing.
inline std::string InstalledFontFile(const char* family, const char* fileName) {
  std::vector<TDW_InstalledFont> fonts;
  ListInstalledFonts(fonts);
  for (const TDW_InstalledFont& font : fonts) {
    if (font.family != family) continue;
    const std::string& path = font.path;
    if (path.size() >= std::string(fileName).size() &&
        path.compare(path.size() - std::string(fileName).size(), std::string::npos, fileName) == 0) {
      return path;
    }
  }
  return {};
}

inline std::string DejaVuSansFile() { return InstalledFontFile("DejaVu Sans", "/DejaVuSans.ttf"); }
inline std::string LiberationSerifFile() { return InstalledFontFile("Liberation Serif", "/LiberationSerif-Regular.ttf"); }

// A new glyph of character c in font at size, of the given glyph type (layout).
inline CDW_KoltObjectGlyph* LoadedGlyph(CDW_KoltFont& font, char32_t c, double size, std::int32_t glyphType = 0) {
  auto* glyph = new CDW_KoltObjectGlyph;
  TDW_GlyphFormat format;
  format.character = c;
  format.font = &font;
  format.size = size;
  format.glyphType = glyphType;
  EXPECT_TRUE(glyph->LoadGlyph(format)) << "character " << static_cast<unsigned>(c);
  return glyph;
}

// Loads text into a text object the way typing does: glyphs one after another along the line by
// their advances, baseline at y 0, a line break ends a line; then stacks, aligns and recomputes.
inline CDW_KoltObjectGroupText* TypeText(CDW_KoltFont& font, const std::u32string& text, double size,
                                         std::int32_t justify = 0, double lineSpace = 0) {
  auto* object = new CDW_KoltObjectGroupText;
  double x = 0;
  int line = 1;
  for (char32_t c : text) {
    CDW_KoltObjectGlyph* glyph = LoadedGlyph(font, c, size);
    glyph->SetLine(line);
    glyph->Translate(x, -glyph->GetAscent(), kTransformKeepPoints | kTransformStore);
    object->AddChild(glyph);
    x += glyph->GetAdvanceWidth();
    if (c == 10) {
      ++line;
      x = 0;
    }
  }
  object->SetLineSpacing(lineSpace);
  object->SetAlignMode(justify);
  object->ApplyMatrixToPaths(TDW_Matrix3x3(), 0);
  return object;
}

}  // namespace kolt::test
