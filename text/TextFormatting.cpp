// Formatting of the text object over a range of glyphs, font replacement and the text's name.
#include <algorithm>

#include "document/CDW_KoltGradient.h"
#include "text/CDW_KoltFont.h"
#include "text/CDW_KoltObjectGlyph.h"
#include "text/CDW_KoltObjectGroupText.h"

namespace {

CDW_KoltObjectGlyph* TextFormatGlyph(CDW_KoltObject* object) {
  return object != nullptr && object->GetKind() == kKindGlyph ? static_cast<CDW_KoltObjectGlyph*>(object) : nullptr;
}

// The range test sees just the low byte, so the result is a plain label and not a faithful copy: a
// space (32) becomes an underscore, and U+0141 becomes 'A' (0x41).
char TextFormatByte(char32_t character, int low, int high) {
  const unsigned byte = static_cast<unsigned>(character) & 0xFFu;
  return static_cast<int>(byte) < low || static_cast<int>(byte) > high ? '_' : static_cast<char>(byte);
}

// The glyph owns its gradient; the object only hands it out read-only.
CDW_KoltGradient* TextFormatGradient(const CDW_KoltObject* object) {
  return const_cast<CDW_KoltGradient*>(object->GetGradientPtr());
}

}  // namespace

// Shared path of the format setters: perGlyph changes one glyph at a time, and the passes at the
// end bring the text back in order. perGlyph must not add or remove children, because count and
// last are fixed beforehand. With a bare caret the range is empty and no glyph changes, but the
// final passes still run.
template <typename PerGlyph>
bool CDW_KoltObjectGroupText::ApplyToRange(bool all, bool movesFollowers, bool stack, bool align, PerGlyph perGlyph) {
  const int count = GetChildCount();
  int first = 0, last = count;
  if (!all) GetSelectionRange(first, last);
  CDW_KoltObjectGlyph* atFirst = first < count ? TextFormatGlyph(children_[static_cast<std::size_t>(first)]) : nullptr;
  const int line = atFirst != nullptr ? atFirst->GetLine() : 0;
  for (int i = first; i < last; ++i) {
    CDW_KoltObjectGlyph* glyph = TextFormatGlyph(children_[static_cast<std::size_t>(i)]);
    if (glyph == nullptr) continue;
    const double before = glyph->GetAdvanceWidth();
    perGlyph(*glyph);
    // If an advance goes from 0.5 to 0.7, the rest of the line moves right by 0.2. The inner loop
    // runs to the end of the line and not of the range, so unselected glyphs behind it make room
    // too.
    const double growth = glyph->GetAdvanceWidth() - before;
    if (!movesFollowers || growth == 0) continue;
    for (int j = i + 1; j < count; ++j) {
      CDW_KoltObjectGlyph* next = TextFormatGlyph(children_[static_cast<std::size_t>(j)]);
      if (next == nullptr || next->GetLine() != glyph->GetLine()) break;
      next->Translate(growth, 0, kTransformKeepPoints | kTransformStore);
    }
  }
  if (stack) StackLines(line);
  if (align) ApplyAlignment();
  RecomputeGlyphs();
  ChangeHook();
  return true;
}

bool CDW_KoltObjectGroupText::SetGlyphKind(std::int32_t value, bool all) {
  return ApplyToRange(all, true, true, true, [&](CDW_KoltObjectGlyph& g) { g.SetGlyphKind(value); });
}

bool CDW_KoltObjectGroupText::SetFont(const CDW_KoltFont* font, const TDW_DigiKeyStore* context, bool all) {
  // Glyphs change font in their left-aligned places.
  const std::int32_t justify = justify_;
  // justify_ is put back straight after the glyphs are moved to the left, so the ApplyAlignment at
  // the end of ApplyToRange works with the text's own justification again.
  if (justify != kAlignLeft) {
    SetAlignMode(kAlignLeft);
    justify_ = justify;
  }
  int first = 0, last = 0;
  GetSelectionRange(first, last);
  if (!all && first >= GetChildCount()) return true;
  // A glyph whose font cannot be loaded keeps its cleared geometry; the others go on.
  return ApplyToRange(all, true, true, true, [&](CDW_KoltObjectGlyph& g) { g.ChangeFont(font, context); });
}

bool CDW_KoltObjectGroupText::SetFontSize(double size, int flags, bool all) {
  // Size changes both advances and line heights, so followers move and lines are restacked. Bit 1
  // of the flags (value 2) leaves the alignment out.
  return ApplyToRange(all, true, true, (flags & 2) == 0, [&](CDW_KoltObjectGlyph& g) { g.SetFontSize(size, false); });
}

bool CDW_KoltObjectGroupText::SetFontWidth(double factor, int flags, bool all) {
  // Width changes advances but not line heights, so the lines are not restacked.
  return ApplyToRange(all, true, false, (flags & 2) == 0,
                      [&](CDW_KoltObjectGlyph& g) { g.SetFontWidth(factor, true); });
}

bool CDW_KoltObjectGroupText::SetFontTracking(double factor, bool all) {
  return ApplyToRange(all, true, false, true, [&](CDW_KoltObjectGlyph& g) { g.SetFontTracking(factor); });
}

bool CDW_KoltObjectGroupText::SetFontVOffset(double offset, bool all) {
  // A vertical offset needs no room along the line, so followers, stacking and alignment are left
  // alone.
  return ApplyToRange(all, false, false, false, [&](CDW_KoltObjectGlyph& g) { g.SetFontVOffset(offset, true); });
}

bool CDW_KoltObjectGroupText::SetRotation(double degrees, bool all) {
  return ApplyToRange(all, false, false, false, [&](CDW_KoltObjectGlyph& g) { g.SetFontRotate(degrees); });
}

bool CDW_KoltObjectGroupText::SetSkew(double degrees, bool all) {
  return ApplyToRange(all, false, false, false, [&](CDW_KoltObjectGlyph& g) { g.SetFontSkew(degrees); });
}

bool CDW_KoltObjectGroupText::SetRotateType(std::int32_t type, bool all) {
  return ApplyToRange(all, false, false, false, [&](CDW_KoltObjectGlyph& g) { g.SetRotateTypeValue(type); });
}

int CDW_KoltObjectGroupText::ReplaceFonts(const std::map<std::string, const CDW_KoltFont*>& replacements) {
  int runs = 0;
  int i = 0;
  while (i < GetChildCount()) {
    CDW_KoltObjectGlyph* glyph = TextFormatGlyph(children_[static_cast<std::size_t>(i)]);
    const std::string name = glyph != nullptr ? glyph->GetFont().GetName().c_str() : std::string();
    const auto found = glyph != nullptr ? replacements.find(name) : replacements.end();
    if (found == replacements.end()) {
      ++i;
      continue;
    }
    // Neighbours with the same font name are gathered into one run, so SetFont is called once for
    // them. With fonts A, A, B, A and a replacement for A there are two runs.
    int end = i + 1;
    while (end < GetChildCount()) {
      CDW_KoltObjectGlyph* next = TextFormatGlyph(children_[static_cast<std::size_t>(end)]);
      if (next == nullptr || name != next->GetFont().GetName().c_str()) break;
      ++end;
    }
    // SetFont with all false works on the selection, so the run is made the selection for the
    // call.
    caretIndex_ = i;
    selectionEnd_ = end;
    SetFont(found->second, nullptr, false);
    ++runs;
    // Continuing behind the run keeps replaced glyphs from being looked up again, so a map that
    // swaps two fonts works.
    i = end;
  }
  // The caller's selection was overwritten by the runs and is not brought back.
  if (runs > 0) caretIndex_ = selectionEnd_ = 0;
  return runs;
}

void CDW_KoltObjectGroupText::ApplyMatrixToGlyphs(const TDW_Matrix3x3& matrix, bool adopt) {
  // Ancestors are skipped for the single children and updated once afterwards, instead of once per
  // glyph.
  for (CDW_KoltObject* child : children_) child->ApplyMatrixToPaths(matrix, kTransformSkipAncestors);
  if (!children_.empty()) children_.front()->UpdateAncestorBounds();
  ChangeHook();
  // The matrix replaces the text's own and is not multiplied onto it.
  if (adopt) matrix_ = matrix;
}

void CDW_KoltObjectGroupText::GetTextPrefix(std::string& out, int n) const {
  const int count = GetChildCount();
  // Any n outside 1 to count - 1 means the whole text.
  if (n < 1 || n > count - 1) n = count;
  out.clear();
  for (int i = 0; i < n; ++i) {
    if (const CDW_KoltObjectGlyph* glyph = TextFormatGlyph(children_[static_cast<std::size_t>(i)]))
      out += TextFormatByte(glyph->GetCharacter(), 33, 125);
  }
}

void CDW_KoltObjectGroupText::UpdateTextName() {
  std::string name;
  // The name comes from the first eight children at most: "Hello World" gives "Hello_Wo".
  const int count = std::min(GetChildCount(), 8);
  for (int i = 0; i < count; ++i) {
    if (const CDW_KoltObjectGlyph* glyph = TextFormatGlyph(children_[static_cast<std::size_t>(i)]))
      name += TextFormatByte(glyph->GetCharacter(), 33, 125);
  }
  SetName(CDW_String(name.c_str()));
}

// ---- transform overrides ---------------------------------------------------------------------

void CDW_KoltObjectGroupText::Transform(const TDW_Matrix3x3& t, int /*flags*/) {
  if (!t.IsIdentity()) MarkModified();
  TDW_Matrix3x3 n;
  // The move goes into the text's own matrix, with the old matrix as first factor; the glyph paths
  // are not rewritten. The result is built in n, so matrix_ is not overwritten while it is read.
  TDW_Matrix3x3::Multiply(matrix_, t, n);
  matrix_ = n;
  for (CDW_KoltObject* child : children_) {
    if (CDW_KoltGradient* gradient = TextFormatGradient(child)) gradient->CommitGeometry();
  }
}

void CDW_KoltObjectGroupText::RemoveAllChildren(bool deleteThem) {
  // The text's own matrix counts: detached glyphs keep the place they were drawn at.
  TDW_Matrix3x3 product;
  for (const CDW_KoltObject* a = this; a != nullptr; a = a->GetParent())
    TDW_Matrix3x3::Multiply(product, a->GetObjectMatrix(), product);
  std::vector<CDW_KoltObject*> old;
  // The list is emptied before any child is deleted or detached, so the text no longer refers to
  // them.
  old.swap(children_);
  for (CDW_KoltObject* child : old) {
    if (deleteThem) {
      child->DeleteSelf();
    } else {
      // Applied before the parent is cleared; from then on the matrices of the text and its
      // ancestors no longer reach the glyph.
      child->ApplyMatrixToPaths(product, kTransformStore);
      child->SetParent(nullptr);
    }
  }
  caretIndex_ = selectionEnd_ = 0;
  if (!old.empty()) MarkModified();
  // An emptied text has no extent.
  bounds_ = TDW_ObjectRect();
  controlBounds_ = TDW_ObjectRect();
  UpdateAncestorBounds();
}

void CDW_KoltObjectGroupText::SaveTransformState() {
  // There is one saved matrix, so a second save replaces the first.
  rare_.Own().savedMatrix = matrix_;
  for (CDW_KoltObject* child : children_) child->SaveTransformState();
}

void CDW_KoltObjectGroupText::RestoreTransformState() {
  matrix_ = rare_.Get().savedMatrix;
  // The glyphs are recomputed after the matrix is back, so that they follow the restored one.
  RecomputeGlyphs();
  for (CDW_KoltObject* child : children_) {
    if (CDW_KoltGradient* gradient = TextFormatGradient(child)) gradient->RestoreGeometry();
  }
}
