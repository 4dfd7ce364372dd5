// One font of the font library (folder type 14): a folder entry carrying the font record that the
// font manager owns, and the font's glyph set, the glyphs the font view shows. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "library/entries/CDW_KoltFileEntryFolder.h"

class CDW_KoltFont;
class CDW_KoltObjectGlyph;

// The distinct, non-empty glyphs of a font, built on demand: the character list is made once, and
// glyph objects are built in order up to 40 past the index asked for. The set does not own the font
// record; the caller keeps the record alive while the set lives.
class TDW_KoltFontGlyphSet {
 public:
  // Every character the font defines (definedCharacters) or the codes 0 to 254.
  TDW_KoltFontGlyphSet(CDW_KoltFont* font, const TDW_DigiKeyStore* context, bool definedCharacters);
  ~TDW_KoltFontGlyphSet();
  TDW_KoltFontGlyphSet(const TDW_KoltFontGlyphSet&) = delete;
  TDW_KoltFontGlyphSet& operator=(const TDW_KoltFontGlyphSet&) = delete;

  // The glyph at a 0-based index (owned by the set), or null outside the available glyphs.
  CDW_KoltObjectGlyph* GetGlyph(int index);
  // Glyphs built so far plus the characters not tried yet: an upper bound until all are built.
  int GetAvailableCount() const;
  const std::vector<char32_t>& GetCharacters() const { return characters_; }

 private:
  void BuildUpTo(int index);

  CDW_KoltFont* font_;
  const TDW_DigiKeyStore* context_;
  std::vector<char32_t> characters_;
  std::size_t nextCharacter_ = 0;
  std::vector<std::unique_ptr<CDW_KoltObjectGlyph>> glyphs_;
};

class CDW_KoltFileEntryFolderFont : public CDW_KoltFileEntryFolder {
 public:
  CDW_KoltFileEntryFolderFont();
  ~CDW_KoltFileEntryFolderFont() override;

  // ReleaseGlyphs; true.
  bool Unload() override;
  // The font record's store design id, 0 without a record.
  std::uint32_t GetDesignId() override;
  // A white square of the asked size (DrawIcon draws nothing).
  TDW_Icon* CreateIcon(int size) override;

  // Keeps the record (also null; not owned). Null: false. A digital font (source kind 3) gives its
  // artist and category; name and title := the font's name; true.
  virtual bool SetFont(CDW_KoltFont* font);
  // Builds the glyph set on first use (every defined character with the flag, else codes 0 to
  // 254); the context goes with the set for digital fonts. False without a font record.
  virtual bool PrepareGlyphs(const TDW_DigiKeyStore* context, bool definedCharacters);
  virtual bool IsDigitalFont();
  virtual bool DrawIcon(CDW_DrawContext& context, const TDW_Rect& rect);
  // Frees the glyph set; true.
  bool ReleaseGlyphs();

  TDW_KoltFontGlyphSet* GetGlyphSet() const { return glyphs_.get(); }
  CDW_KoltFont* GetFont() const { return font_; }

 private:
  CDW_KoltFont* font_ = nullptr;  // owned by the font manager
  std::unique_ptr<TDW_KoltFontGlyphSet> glyphs_;
};
