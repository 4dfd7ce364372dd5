// The character table of a font: codes from the FreeType character map, glyphs loaded on demand.
#include "text/TDW_FontGlyphTable.h"

#include <mutex>

#include "geometry/CDW_KoltPathList.h"
#include "text/CDW_KoltFont.h"
#include "text/TDW_FontFaceCache.h"

namespace {

// Every code point; a character map entry beyond Unicode is not a character.
constexpr FT_ULong kGlyphTableLastCode = 0x10FFFF;

// A glyph can load and still have no path list or an empty one, as a space may; such glyphs keep
// their slot but stay out of the visible list.
bool GlyphTableHasOutline(const CDW_KoltObjectGlyph& glyph) {
  const CDW_KoltPathList* paths = glyph.GetPathList();
  return paths != nullptr && paths->PathCount() > 0;
}

}  // namespace

int TDW_FontCharacterList::Fill(CDW_KoltFont& font) {
  name_ = font.GetName();
  codes_.clear();
  // Held until the method returns, because the walk below reads the shared face, which another
  // thread could otherwise evict and close.
  std::lock_guard<std::recursive_mutex> lock(GetFontFaceMutex());
  TDW_FontFaceEntry* entry =
      GetFontFaceCache().Find(font, TDW_FontFaceCache::kMoveToFront | TDW_FontFaceCache::kCreate, nullptr);
  if (entry == nullptr || entry->face == nullptr) {
    FillRange(font.GetName(), kFallbackCount);
    return kFallbackCount;
  }
  FT_Face face = entry->face;
  FT_UInt index = 0;
  FT_ULong code = FT_Get_First_Char(face, &index);
  // A damaged map could repeat itself; codes are strictly ascending, so anything else ends the walk.
  FT_ULong previous = 0;
  // Lets the first code through without the ascending test: a map that starts at code 0 would fail
  // 0 > 0 and end the walk with no codes.
  bool first = true;
  while (index != 0 && code <= kGlyphTableLastCode && (first || code > previous)) {
    codes_.push_back(static_cast<char32_t>(code));
    previous = code;
    first = false;
    code = FT_Get_Next_Char(face, code, &index);
  }
  return GetCount();
}

void TDW_FontCharacterList::FillRange(const CDW_String& fontName, int count) {
  name_ = fontName;
  codes_.clear();
  for (int i = 0; i < count; ++i) codes_.push_back(static_cast<char32_t>(i));
}

char32_t TDW_FontCharacterList::GetCode(int index) const {
  if (index < 0 || index >= GetCount()) return 0;
  return codes_[static_cast<std::size_t>(index)];
}

TDW_FontGlyphTable::TDW_FontGlyphTable() = default;

TDW_FontGlyphTable::~TDW_FontGlyphTable() { Clear(); }

// The visible list holds plain pointers into the slots, so both are emptied together. With no
// slots left, GetGlyph answers null until the next Fill.
void TDW_FontGlyphTable::Clear() {
  visible_.clear();
  glyphs_.clear();
  scan_ = 0;
}

bool TDW_FontGlyphTable::Fill(const CDW_KoltFont& font, const TDW_DigiKeyStore* context, bool coverage) {
  Clear();
  name_ = font.GetName();
  font_ = std::make_unique<CDW_KoltFont>();
  font_->Assign(font);
  if (coverage) {
    characters_.Fill(*font_);
  } else {
    characters_.FillRange(font_->GetName(), TDW_FontCharacterList::kFallbackCount);
  }
  int count = characters_.GetCount();
  if (count == 0) count = TDW_FontCharacterList::kFallbackCount;
  glyphs_.resize(static_cast<std::size_t>(count));
  // A slot adds at most one visible glyph, so the list never has to grow beyond this.
  visible_.reserve(static_cast<std::size_t>(count));
  format_ = TDW_GlyphFormat();
  format_.font = font_.get();
  format_.context = context;
  // The list starts empty here, so its size equals the number appended and the argument can be
  // ignored.
  LoadVisible([this](int) { return GetLoadedVisibleCount() >= kFirstBatch; });
  return true;
}

CDW_KoltObjectGlyph* TDW_FontGlyphTable::GetGlyph(int index) {
  if (index < 0 || index >= GetSlotCount() || font_ == nullptr) return nullptr;
  std::unique_ptr<CDW_KoltObjectGlyph>& slot = glyphs_[static_cast<std::size_t>(index)];
  if (slot != nullptr) return slot.get();
  // The one format is reused for every load; only the character changes between glyphs.
  format_.character = characters_.GetCode(index);
  auto glyph = std::make_unique<CDW_KoltObjectGlyph>();
  if (!glyph->LoadGlyph(format_)) return nullptr;
  glyph->SetLibraryName(name_);
  glyph->SetFillColor(0xFF000000u);
  glyph->SetStrokeColor(0xFF000000u);
  // Stored only after a successful load, so a failed slot stays null and is tried again on the
  // next request.
  slot = std::move(glyph);
  return slot.get();
}

// The scan position moves on before the glyph is judged, so a slot is tried once for the visible
// list, even if its load failed. Repeats are checked only against the last accepted glyph:
// outlines A, A, B give A, B, while A, B, A keeps all three.
template <typename Stop>
void TDW_FontGlyphTable::LoadVisible(Stop stop) {
  int appended = 0;
  while (scan_ < GetSlotCount()) {
    CDW_KoltObjectGlyph* glyph = GetGlyph(scan_++);
    if (glyph == nullptr || !GlyphTableHasOutline(*glyph)) continue;
    if (!visible_.empty() && visible_.back()->HasSameOutline(glyph)) continue;
    visible_.push_back(glyph);
    ++appended;
    if (stop(appended)) return;
  }
}

CDW_KoltObjectGlyph* TDW_FontGlyphTable::GetVisibleGlyph(int n) {
  if (n < 0) return nullptr;
  if (n < GetLoadedVisibleCount()) return visible_[static_cast<std::size_t>(n)];
  // Both conditions must hold. With 80 loaded, asking for glyph 80 appends 40, while asking for
  // glyph 200 appends 121.
  LoadVisible([this, n](int appended) { return appended >= kLaterBatch && n < GetLoadedVisibleCount(); });
  return n < GetLoadedVisibleCount() ? visible_[static_cast<std::size_t>(n)] : nullptr;
}

int TDW_FontGlyphTable::GetVisibleCount() const {
  // Every code tried: the real count; before that the slot count, so a view keeps asking.
  if (scan_ >= GetSlotCount()) return GetLoadedVisibleCount();
  return GetSlotCount();
}
