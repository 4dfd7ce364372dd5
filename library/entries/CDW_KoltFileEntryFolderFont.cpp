/*
 * Carries one font as a folder entry and builds its glyphs lazily. SetFont stores the record,
 * PrepareGlyphs then creates the glyph set, and GetGlyph on that set turns characters into glyph
 * objects as higher indexes are asked for. The set keeps plain pointers to the font and the key
 * context, so both have to outlive it; changing the font or unloading the entry drops the set.
 */
#include "library/entries/CDW_KoltFileEntryFolderFont.h"

#include <algorithm>

#include "draw/CDW_DrawContext.h"
#include "geometry/CDW_KoltPathList.h"
#include "text/CDW_KoltFont.h"
#include "text/CDW_KoltObjectGlyph.h"

namespace {

// How far past an asked index the glyph set builds ahead.
constexpr int kFontGlyphsAhead = 40;
// Exclusive end: the last code listed is 254.
constexpr char32_t kFontFirstCodesEnd = 255;

}  // namespace

TDW_KoltFontGlyphSet::TDW_KoltFontGlyphSet(CDW_KoltFont* font, const TDW_DigiKeyStore* context,
                                           bool definedCharacters)
    : font_(font), context_(context) {
  // Stays null when defined characters are not asked for or the font yields no face; both cases
  // fall back to the fixed code range.
  FT_Face face = nullptr;
  if (definedCharacters && font_ != nullptr)
    face = font_->GetKind() == CDW_KoltFont::kKindSystem ? font_->GetSystemFace() : font_->GetFace(context_);
  if (face != nullptr) {
    FT_UInt index = 0;
    // FreeType reports the end of the character map with glyph index 0, so the index and not the
    // code ends the loop. A face with an empty map leaves the list empty.
    for (FT_ULong code = FT_Get_First_Char(face, &index); index != 0;
         code = FT_Get_Next_Char(face, code, &index))
      characters_.push_back(static_cast<char32_t>(code));
  } else {
    for (char32_t code = 0; code < kFontFirstCodesEnd; ++code) characters_.push_back(code);
  }
}

TDW_KoltFontGlyphSet::~TDW_KoltFontGlyphSet() = default;

void TDW_KoltFontGlyphSet::BuildUpTo(int index) {
  // Index 0 asks for 41 glyphs, so the next 40 indexes need no further building. The index must
  // not be negative, which GetGlyph checks first.
  const std::size_t wanted = static_cast<std::size_t>(index) + 1 + kFontGlyphsAhead;
  while (glyphs_.size() < wanted && nextCharacter_ < characters_.size()) {
    TDW_GlyphFormat format;
    // The position moves on before the load, so a character that fails or is blank is passed over
    // for good and never tried again.
    format.character = characters_[nextCharacter_++];
    format.font = font_;
    format.context = context_;
    auto glyph = std::make_unique<CDW_KoltObjectGlyph>();
    if (!glyph->LoadGlyph(format)) continue;
    // Blank glyphs (spaces, controls) show nothing in the font view.
    const CDW_KoltPathList* paths = glyph->GetPathList();
    if (paths == nullptr || paths->CountNodes() == 0) continue;
    glyphs_.push_back(std::move(glyph));
  }
}

// The index counts kept glyphs, not characters. A returned pointer stays valid while the list
// grows, because the list holds owning pointers and not the glyphs themselves.
CDW_KoltObjectGlyph* TDW_KoltFontGlyphSet::GetGlyph(int index) {
  if (index < 0 || font_ == nullptr) return nullptr;
  if (static_cast<std::size_t>(index) >= glyphs_.size()) BuildUpTo(index);
  // Still out of range after building means that the characters have run out.
  if (static_cast<std::size_t>(index) >= glyphs_.size()) return nullptr;
  return glyphs_[static_cast<std::size_t>(index)].get();
}

// Falls by one for each character dropped: with 255 codes, 60 of them tried and 41 glyphs kept, it
// gives 41 + 195 = 236.
int TDW_KoltFontGlyphSet::GetAvailableCount() const {
  return static_cast<int>(glyphs_.size() + (characters_.size() - nextCharacter_));
}

CDW_KoltFileEntryFolderFont::CDW_KoltFileEntryFolderFont() : CDW_KoltFileEntryFolder(kKoltFolderFont, "") {}

CDW_KoltFileEntryFolderFont::~CDW_KoltFileEntryFolderFont() = default;

// Replaces the plain folder's version, so children are not visited here.
bool CDW_KoltFileEntryFolderFont::Unload() { return ReleaseGlyphs(); }

bool CDW_KoltFileEntryFolderFont::ReleaseGlyphs() {
  glyphs_.reset();
  return true;
}

std::uint32_t CDW_KoltFileEntryFolderFont::GetDesignId() {
  // Digital font records carry the store id in their tag.
  return font_ != nullptr ? static_cast<std::uint32_t>(font_->GetTag()) : 0;
}

TDW_Icon* CDW_KoltFileEntryFolderFont::CreateIcon(int size) {
  return CreateIconWith(size, static_cast<TDW_IconDrawer>(&CDW_KoltFileEntryFolderFont::DrawIcon));
}

bool CDW_KoltFileEntryFolderFont::SetFont(CDW_KoltFont* font) {
  // A new record invalidates glyphs built from the old one.
  if (font != font_) glyphs_.reset();
  font_ = font;
  if (font == nullptr) return false;
  if (font->GetKind() == CDW_KoltFont::kKindDigital) {
    artist_.Assign(font->GetInfoText1());
    category_.Assign(font->GetInfoText2());
  }
  name_.Assign(font->GetName());
  title_.Assign(name_);
  return true;
}

bool CDW_KoltFileEntryFolderFont::PrepareGlyphs(const TDW_DigiKeyStore* context, bool definedCharacters) {
  if (font_ == nullptr) return false;
  // An existing set is kept even when the context or the flag differs; call ReleaseGlyphs first to
  // have it rebuilt.
  if (!glyphs_) glyphs_ = std::make_unique<TDW_KoltFontGlyphSet>(font_, context, definedCharacters);
  return true;
}

bool CDW_KoltFileEntryFolderFont::IsDigitalFont() {
  return font_ != nullptr && font_->GetKind() == CDW_KoltFont::kKindDigital;
}

bool CDW_KoltFileEntryFolderFont::DrawIcon(CDW_DrawContext& /*context*/, const TDW_Rect& /*rect*/) {
  return true;
}
