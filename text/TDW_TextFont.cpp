/*
 * Keeps one character format in two parts that change together: the values and a mixed flag for
 * each. A value set here lowers its own flag, since the format then has one definite answer again.
 * Gathering works from the glyph list instead: it lowers all flags, loads the first glyph's values
 * and raises a flag where a later glyph disagrees. The list must therefore be filled before
 * gathering, which neither clears it nor takes ownership.
 */
#include "text/TDW_TextFont.h"

#include "text/CDW_KoltObjectGlyph.h"
#include "text/CDW_KoltObjectGroupText.h"

namespace {

// NaN on either side counts as a difference.
bool TextFontDiffers(double a, double b) { return !(a == b); }

// Null means there is no text to ask for justification and line spacing: no parent, a parent that
// is no text group, or a text group of another class, which the cast turns into null.
const CDW_KoltObjectGroupText* TextFontParentText(const CDW_KoltObjectGlyph* glyph) {
  const CDW_KoltObject* parent = glyph->GetParent();
  if (parent == nullptr || !parent->IsTextGroup()) return nullptr;
  return dynamic_cast<const CDW_KoltObjectGroupText*>(parent);
}

}  // namespace

TDW_TextFont::TDW_TextFont() { font_.SetDefault(); }

void TDW_TextFont::Assign(const TDW_TextFont& other) {
  if (&other == this) return;
  font_.Assign(other.font_);
  size_ = other.size_;
  tracking_ = other.tracking_;
  lineSpacing_ = other.lineSpacing_;
  vOffset_ = other.vOffset_;
  width_ = other.width_;
  rotation_ = other.rotation_;
  skew_ = other.skew_;
  rotateType_ = other.rotateType_;
  justify_ = other.justify_;
  for (int i = 0; i < kMixedCount; ++i) mixed_[i] = other.mixed_[i];
}

bool TDW_TextFont::SetFont(const CDW_KoltFont& font) {
  font_.Assign(font);
  mixed_[kMixedFont] = 0;
  return true;
}

bool TDW_TextFont::SetSize(double value) {
  // Written as a negated test so that NaN is refused along with zero and negatives; the mixed flag
  // then stays as it was.
  if (!(value > 0)) return false;
  size_ = value;
  mixed_[kMixedSize] = 0;
  return true;
}

bool TDW_TextFont::SetTracking(double value) {
  tracking_ = value;
  mixed_[kMixedTracking] = 0;
  return true;
}

bool TDW_TextFont::SetLineSpacing(double value) {
  lineSpacing_ = value;
  mixed_[kMixedLineSpacing] = 0;
  return true;
}

bool TDW_TextFont::SetVOffset(double value) {
  vOffset_ = value;
  mixed_[kMixedVOffset] = 0;
  return true;
}

bool TDW_TextFont::SetWidth(double value) {
  if (!(value > 0)) return false;
  width_ = value;
  mixed_[kMixedWidth] = 0;
  return true;
}

bool TDW_TextFont::SetRotate(double degrees) {
  rotation_ = degrees;
  mixed_[kMixedRotation] = 0;
  return true;
}

bool TDW_TextFont::SetSkew(double degrees) {
  skew_ = degrees;
  mixed_[kMixedSkew] = 0;
  return true;
}

bool TDW_TextFont::SetRotateType(std::int32_t type) {
  rotateType_ = type;
  mixed_[kMixedRotateType] = 0;
  return true;
}

void TDW_TextFont::SetJustify(std::int32_t value) {
  justify_ = value;
  mixed_[kMixedJustify] = 0;
}

bool TDW_TextFont::GatherFromGlyphs() {
  for (std::uint8_t& flag : mixed_) flag = 0;
  // With no glyphs the flags are already down, but the values stay those of the last gather or
  // setter.
  if (glyphs_.empty()) return false;
  const CDW_KoltObjectGlyph* first = glyphs_.front();
  font_.Assign(first->GetFont());
  size_ = first->GetFontSize();
  tracking_ = first->GetFontTracking();
  vOffset_ = first->GetFontVOffset();
  width_ = first->GetFontWidth();
  rotation_ = first->GetFontRotate();
  skew_ = first->GetFontSkew();
  first->GetRotateType(rotateType_);
  if (const CDW_KoltObjectGroupText* text = TextFontParentText(first)) {
    justify_ = text->GetJustify();
    lineSpacing_ = text->GetLineSpace();
  }
  // Later glyphs are compared with the first one, not with their neighbour: sizes 1, 1, 2 leave
  // size_ at 1 and raise the size flag.
  for (std::size_t i = 1; i < glyphs_.size(); ++i) {
    const CDW_KoltObjectGlyph* glyph = glyphs_[i];
    if (const CDW_KoltObjectGroupText* text = TextFontParentText(glyph)) {
      if (text->GetJustify() != justify_) mixed_[kMixedJustify] = 1;
      if (TextFontDiffers(text->GetLineSpace(), lineSpacing_)) mixed_[kMixedLineSpacing] = 1;
    }
    // Once the font flag is up, further font comparisons are skipped, as they could not change the
    // result.
    if (mixed_[kMixedFont] == 0 && font_.DiffersFrom(glyph->GetFont())) mixed_[kMixedFont] = 1;
    if (TextFontDiffers(glyph->GetFontSize(), size_)) mixed_[kMixedSize] = 1;
    if (TextFontDiffers(glyph->GetFontTracking(), tracking_)) mixed_[kMixedTracking] = 1;
    if (TextFontDiffers(glyph->GetFontVOffset(), vOffset_)) mixed_[kMixedVOffset] = 1;
    if (TextFontDiffers(glyph->GetFontWidth(), width_)) mixed_[kMixedWidth] = 1;
    if (TextFontDiffers(glyph->GetFontRotate(), rotation_)) mixed_[kMixedRotation] = 1;
    if (TextFontDiffers(glyph->GetFontSkew(), skew_)) mixed_[kMixedSkew] = 1;
    std::int32_t type = 0;
    glyph->GetRotateType(type);
    if (type != rotateType_) mixed_[kMixedRotateType] = 1;
  }
  return true;
}

TDW_TextFont& CurrentTextFormat() {
  static TDW_TextFont* format = new TDW_TextFont;  // lives until exit, as the text tools expect
  return *format;
}
