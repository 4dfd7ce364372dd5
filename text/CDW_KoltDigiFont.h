// The least of the digital file container that fonts need: a digital font file ("koltfont") holds
// a header tag (design number and three texts: title first) and a font content tag (the font file's
// bytes and an optional preview picture inside the file).
//
// Layout: the tagged layout of base/DigiTagFile.h with the magic "FKOLT". Header tag (type 1): uint32
// design number, then three texts, each uint32 byte length and UTF-8 bytes. Font content tag
// (type 20): uint8 preview kind (0 none, 2 JPEG, 3 PNG), uint32 preview offset, uint32 preview
// length, then the font bytes to the end of the tag.
//
// Every offset, length and count is checked against the file before anything is allocated; a file
// above kMaxDigiFontFileSize is refused. Protected (enciphered) content is not part of this layout:
// a key store is passed through for the callers' sake but nothing here needs it.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/CDW_FilePath.h"
#include "base/CDW_String.h"
#include "base/DigiTagFile.h"  // the tagged layout and TDW_DigiKeyStore, shared with digital designs

class CDW_KoltFont;

inline constexpr std::int64_t kMaxDigiFontFileSize = 256LL * 1024 * 1024;

// The font content tag: decoded font bytes, the font record the file describes and the preview.
class CDW_KoltDigiFile_TagFontContent {
 public:
  std::vector<std::uint8_t> fontData;  // empty unless the font bytes were selected
  std::unique_ptr<CDW_KoltFont> font;  // the record the file describes (kind 3), or null
  std::int32_t previewKind = 0;        // 0 none, 2 JPEG, 3 PNG
  std::uint32_t previewOffset = 0;
  std::uint32_t previewLength = 0;

  CDW_KoltDigiFile_TagFontContent();
  ~CDW_KoltDigiFile_TagFontContent();
  // Hands the bytes to the caller (the tag is empty afterwards).
  std::vector<std::uint8_t> TakeFontData() { return std::move(fontData); }
  // Hands the record to the caller (null when there is none).
  CDW_KoltFont* TakeFont() { return font.release(); }
};

class CDW_KoltDigiFont {
 public:
  static constexpr int kSelectHeader = 1;     // header and the font record, no font bytes
  static constexpr int kSelectFontData = 20;  // header and the font bytes
  static constexpr std::uint32_t kTagHeader = 1;
  static constexpr std::uint32_t kTagFontContent = 20;
  static constexpr std::uint32_t kMaxTags = kMaxDigiTags;

  CDW_KoltDigiFont();
  ~CDW_KoltDigiFont();
  CDW_KoltDigiFont(const CDW_KoltDigiFont&) = delete;
  CDW_KoltDigiFont& operator=(const CDW_KoltDigiFont&) = delete;

  // True when the header and the selected tags were read. A damaged, truncated or oversized file
  // gives false.
  bool ReadFile(const CDW_FilePath& path, int selection, const TDW_DigiKeyStore* keyStore);

  std::uint32_t GetDesignNumber() const { return designNumber_; }
  const CDW_String& GetHeaderText(int index) const { return texts_[index < 0 || index > 2 ? 0 : index]; }
  // Null until a read found the tag.
  CDW_KoltDigiFile_TagFontContent* GetFontContent() const { return content_.get(); }

  // Writes a digital font file (used by the publishing code and by tests); false on failure.
  static bool WriteFile(const CDW_FilePath& path, std::uint32_t designNumber, const char* title, const char* text2,
                        const char* text3, const std::vector<std::uint8_t>& fontData);

 private:
  bool Parse(const std::vector<std::uint8_t>& bytes, int selection, const CDW_FilePath& path);

  std::uint32_t designNumber_ = 0;
  CDW_String texts_[3];
  std::unique_ptr<CDW_KoltDigiFile_TagFontContent> content_;
};
