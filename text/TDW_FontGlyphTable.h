// The characters a font covers and the grid of glyphs built from them.
//
// TDW_FontCharacterList holds the character codes of a font in ascending order, each the full
// Unicode code point (codes above U+FFFF included). TDW_FontGlyphTable keeps one glyph object per
// code, loaded on first use, and a list of visible glyphs: loaded glyphs that have an outline and
// do not repeat the outline of the visible glyph before them. Visible glyphs are loaded in batches
// (80 when the table is built, then at least 40 per request) so that a scrolling thumbnail grid
// loads outlines only for what it shows.
//
// Ownership: the table owns its glyphs, its copy of the font and that copy's character list.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/CDW_String.h"
#include "text/CDW_KoltObjectGlyph.h"

class CDW_KoltFont;
struct TDW_DigiKeyStore;

class TDW_FontCharacterList {
 public:
  // Codes given to a font whose character map cannot be read: 0 to 254.
  static constexpr int kFallbackCount = 255;

  // Replaces the codes by those of the font's character map (font files, digital fonts and
  // installed fonts through their FreeType face); without a readable face the codes 0 to 254.
  // Answers the number of codes.
  int Fill(CDW_KoltFont& font);
  // The codes 0 to count - 1 under the given name.
  void FillRange(const CDW_String& fontName, int count);
  // The code at the index; 0 outside the list.
  char32_t GetCode(int index) const;
  int GetCount() const { return static_cast<int>(codes_.size()); }
  const std::vector<char32_t>& GetCodes() const { return codes_; }
  const CDW_String& GetName() const { return name_; }

 private:
  std::vector<char32_t> codes_;
  CDW_String name_;
};

class TDW_FontGlyphTable {
 public:
  static constexpr int kFirstBatch = 80;
  static constexpr int kLaterBatch = 40;

  TDW_FontGlyphTable();
  ~TDW_FontGlyphTable();
  TDW_FontGlyphTable(const TDW_FontGlyphTable&) = delete;
  TDW_FontGlyphTable& operator=(const TDW_FontGlyphTable&) = delete;

  // Builds the table for a copy of the font (size 96). With coverage the codes come from the
  // font's character map, otherwise they are 0 to 254. Loads the first 80 visible glyphs. True.
  bool Fill(const CDW_KoltFont& font, const TDW_DigiKeyStore* context, bool coverage);
  // The glyph of code slot index, loaded now when needed; null outside the table or when the
  // glyph cannot be loaded (a later call tries again).
  CDW_KoltObjectGlyph* GetGlyph(int index);
  // Visible glyph n, loading at least 40 more visible glyphs when n lies beyond those loaded;
  // null for a negative n or when the codes run out first.
  CDW_KoltObjectGlyph* GetVisibleGlyph(int n);
  // The number of visible glyphs once every code has been tried, else the number of code slots
  // (an upper bound that lets a scrolling view ask for more).
  int GetVisibleCount() const;
  // Deletes the loaded glyphs and empties both lists.
  void Clear();

  int GetSlotCount() const { return static_cast<int>(glyphs_.size()); }
  int GetLoadedVisibleCount() const { return static_cast<int>(visible_.size()); }
  const CDW_String& GetName() const { return name_; }
  const TDW_FontCharacterList& GetCharacterList() const { return characters_; }
  const CDW_KoltFont* GetFont() const { return font_.get(); }

 private:
  // Tries the slots from scan_ on, appending accepted glyphs, until stop(appended) says so or the
  // codes run out.
  template <typename Stop>
  void LoadVisible(Stop stop);

  CDW_String name_;
  std::vector<std::unique_ptr<CDW_KoltObjectGlyph>> glyphs_;
  std::vector<CDW_KoltObjectGlyph*> visible_;  // owned through glyphs_
  std::unique_ptr<CDW_KoltFont> font_;
  TDW_FontCharacterList characters_;  // the font copy's codes
  TDW_GlyphFormat format_;
  int scan_ = 0;  // the next slot to try for the visible list
};
