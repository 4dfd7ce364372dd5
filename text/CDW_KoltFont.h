// CDW_KoltFont: the program's description of one font: where its outlines come from (an installed
// font, a font file or a digital font file), its name, style flags and the handles through which
// outlines and metrics are read. Installed fonts are found through the font catalogue (fontconfig)
// and read with FreeType like font files; every FreeType face lives in the process-wide face cache
// (TDW_FontFaceCache) and a record only links to the entry it uses.
//
// All records share one FreeType library: the first record constructed initialises it, the last
// destroyed ends it. Sizes are points; 96 points is one inch in document units. Names are UTF-8.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "base/CDW_FilePath.h"
#include "base/CDW_String.h"

struct TDW_DigiKeyStore;
struct TDW_InstalledFont;
class TDW_FontCharacterList;
class TDW_FontFaceEntry;
class TDW_FontGlyphTable;

class CDW_KoltFont {
 public:
  enum : std::int32_t { kKindNone = 0, kKindSystem = 1, kKindFile = 2, kKindDigital = 3 };
  static constexpr std::int32_t kDefaultSize = 96;

  CDW_KoltFont();
  ~CDW_KoltFont();
  CDW_KoltFont(const CDW_KoltFont&) = delete;
  CDW_KoltFont& operator=(const CDW_KoltFont&) = delete;

  // The shared FreeType library (null when it failed to initialise or no record exists) and the
  // number of records holding it.
  static FT_Library SharedLibrary();
  static int LibraryUsers();
  // Takes and drops one reference to the shared library (records and open cache entries hold one
  // each, so that no face outlives its library). Acquire answers the library or null.
  static FT_Library AcquireLibrary();
  static void ReleaseLibrary();

  // SetSystemFont("ArialMT"); true.
  bool SetDefault();
  // An installed font by PostScript name or full name; with neither, the family fontconfig
  // substitutes for the name. True even when no font was found (kind 1 without a face).
  bool SetSystemFont(const char* name);
  // The same; true only when a font was found.
  bool SetSystemFontByPostScriptName(const char* name);
  // A font file ("ttf", "otf"; "opf" single-line fonts). False when the file is missing (kind 0)
  // or cannot be opened as a font (kind 2 kept with its path).
  bool SetFileFont(const CDW_FilePath& path);
  // A digital font file; true when the file exists.
  bool SetDigitalFont(const CDW_FilePath& path);
  // Copies of another record. Assign gives size 96; AssignWithSize the given size when above 0.
  CDW_KoltFont& Assign(const CDW_KoltFont& other);
  bool AssignWithSize(const CDW_KoltFont& other, std::int32_t size);

  // The FreeType face of a font file or digital font (kinds 2 and 3), else null. The face belongs
  // to the face cache and stays valid until the cache evicts or clears its entry.
  FT_Face GetFace(const TDW_DigiKeyStore* context);
  // The face of an installed font (kind 1) found for the record, else null; same lifetime rules.
  FT_Face GetSystemFace();
  // Ascent, descent and leading at the record's size (points = document units at 96 points per
  // inch). Kinds 2, 3: ascender, descender (negative) and whole line height of the face; kind 1:
  // ascent, descent (positive) and line gap. Failure gives 96, 0, 0 and false.
  bool GetMetrics(double& ascent, double& descent, double& leading, const TDW_DigiKeyStore* context);

  // The record's character list, created empty on the first call (owned by the record).
  TDW_FontCharacterList* GetCharacterList();
  // Builds the character table (glyph objects of this font for the library views) unless the
  // record has one; true.
  bool BuildGlyphTable(const TDW_DigiKeyStore* context, bool coverage);
  // Deletes the character table; true.
  bool ReleaseGlyphTable();
  // The character table, or null before BuildGlyphTable.
  TDW_FontGlyphTable* GetGlyphTable() const { return glyphTable_.get(); }

  bool IsSameFont(const CDW_KoltFont& other) const;
  bool DiffersFrom(const CDW_KoltFont& other) const;
  bool IsFontFile() const { return kind_ == kKindFile || kind_ == kKindDigital; }

  std::int32_t GetKind() const { return kind_; }
  // The source kind alone (the project readers set it before the name is looked up).
  void SetKind(std::int32_t kind) { kind_ = kind; }
  std::int32_t GetSize() const { return size_; }
  const CDW_String& GetName() const { return name_; }
  void SetName(const char* name) { name_.SetText(name); }
  // The name handed to the installed-font lookup (a PostScript name such as "ArialMT").
  const CDW_String& GetSystemName() const { return systemName_; }
  const CDW_FilePath& GetFilePath() const { return filePath_; }
  // The installed font found for a kind 1 record (the face's file and index), or null.
  const TDW_InstalledFont* GetInstalledFont() const { return installed_.get(); }
  bool IsBold() const { return bold_ != 0; }
  bool IsItalic() const { return italic_ != 0; }
  void SetBold(bool on) { bold_ = on ? 1 : 0; }
  void SetItalic(bool on) { italic_ = on ? 1 : 0; }
  bool IsSingleLine() const { return singleLine_ != 0; }
  std::int32_t GetTag() const { return tag_; }
  void SetTag(std::int32_t value) { tag_ = value; }
  const CDW_String& GetInfoText1() const { return InfoText(infoText1_); }
  const CDW_String& GetInfoText2() const { return InfoText(infoText2_); }
  void SetInfoText1(const char* text) { SetInfoText(infoText1_, text); }
  void SetInfoText2(const char* text) { SetInfoText(infoText2_, text); }
  double GetUnitsPerEm() const { return unitsPerEm_; }
  double GetAscender() const { return ascender_; }
  double GetDescender() const { return descender_; }
  double GetLineHeight() const { return lineHeight_; }
  TDW_FontFaceEntry* GetFaceLink() const { return faceLink_; }

 private:
  friend class TDW_FontFaceEntry;

  // Looks the system name up (with the bold and italic traits); replaces the name by the plain
  // font's full name when found. Null when nothing was found.
  std::unique_ptr<TDW_InstalledFont> FindInstalledFont();
  void ClearFileState(std::int32_t newKind);
  void LinkTo(TDW_FontFaceEntry* entry);
  static const CDW_String& InfoText(const std::unique_ptr<CDW_String>& text);
  static void SetInfoText(std::unique_ptr<CDW_String>& slot, const char* text);
  static void CopyInfoText(const std::unique_ptr<CDW_String>& from, std::unique_ptr<CDW_String>& to);
  void CopyFaceValues(FT_Face face);
  void CopyFaceValues(TDW_FontFaceEntry* entry);

  std::int32_t size_ = kDefaultSize;
  std::unique_ptr<TDW_InstalledFont> installed_;  // kind 1: the font the lookup found
  CDW_String name_;
  CDW_String systemName_;
  double unitsPerEm_ = 96.0;
  double ascender_ = 0, descender_ = 0, lineHeight_ = 0;  // font units
  TDW_FontFaceEntry* faceLink_ = nullptr;                // not owned
  CDW_KoltFont* userPrev_ = nullptr;  // neighbours among the records linked to faceLink_
  CDW_KoltFont* userNext_ = nullptr;
  CDW_FilePath filePath_;
  std::int32_t kind_ = kKindNone;
  std::int32_t tag_ = 0;
  // Made when first set: most records (every glyph's copy) never have any, and an empty string
  // is an allocation of its own.
  std::unique_ptr<CDW_String> infoText1_, infoText2_;
  std::uint8_t bold_ = 0;
  std::uint8_t italic_ = 0;
  std::uint8_t singleLine_ = 0;
  std::unique_ptr<TDW_FontCharacterList> characterList_;
  std::unique_ptr<TDW_FontGlyphTable> glyphTable_;
};
