/*
 * Keeps one column of characters in place while text is typed, deleted or restyled. An edit
 * changes its glyphs first, then ShiftFrom stores the difference in advance in the transforms of
 * the glyphs below, and RecomputeFrom applies the text's matrix and refreshes the bounds. Skipping
 * the shift leaves a gap or an overlap, since later edits build on the stored places. Insertions
 * and deletions also share caretIndex_ and selectionEnd_, which are made equal again once a
 * selection has been replaced or removed.
 */
#include "text/CDW_KoltObjectGroupTextVertical.h"

#include <algorithm>

#include "text/CDW_KoltObjectGlyph.h"
#include "text/TextLayoutSupport.h"

namespace {

constexpr int kColumnMove = kTransformKeepPoints | kTransformStore;

// The kind check makes the static_cast valid; null and children of other kinds give null, so
// callers can skip them.
CDW_KoltObjectGlyph* ColumnGlyph(CDW_KoltObject* object) {
  return object != nullptr && object->GetKind() == kKindGlyph ? static_cast<CDW_KoltObjectGlyph*>(object)
                                                              : nullptr;
}

// A glyph's step down the column: its advance, the font size times the tracking (a tracking
// change moves the glyphs below for good, so typing and deleting measure the same way).
double ColumnSize(CDW_KoltObject* object) {
  // A child that is not a glyph takes no room in the column.
  const CDW_KoltObjectGlyph* glyph = ColumnGlyph(object);
  return glyph != nullptr ? glyph->GetAdvanceWidth() : 0.0;
}

}  // namespace

CDW_KoltObjectGroupTextVertical::CDW_KoltObjectGroupTextVertical() { layoutKind_ = kLayoutVertical; }

CDW_KoltObject* CDW_KoltObjectGroupTextVertical::NewSameKind() const {
  return new CDW_KoltObjectGroupTextVertical;
}

// Neither closes the gap nor moves the caret: callers use the returned sum for that. Removing [1,
// 3) from advances 0.2, 0.3, 0.4 answers 0.7, and an empty range answers 0, which insertion
// without a selection relies on.
double CDW_KoltObjectGroupTextVertical::RemoveColumnRange(int first, int last, CDW_UndoAction_Kolt* step) {
  double removed = 0;
  // Last glyph first, as undo hands them back in that order.
  for (int i = last - 1; i >= first; --i) {
    CDW_KoltObject* object = children_[static_cast<std::size_t>(i)];
    children_.erase(children_.begin() + i);
    object->SetParent(nullptr);
    // Measured before the glyph is disposed of, as it may no longer exist afterwards.
    removed += ColumnSize(object);
    if (CDW_KoltObjectGlyph* glyph = ColumnGlyph(object)) {
      DisposeGlyph(glyph, i, step);
    } else {
      object->DeleteSelf();
    }
  }
  return removed;
}

// A positive dy moves down. An index equal to the child count moves nothing, so callers may pass
// the place after the last glyph.
void CDW_KoltObjectGroupTextVertical::ShiftFrom(int from, double dy) {
  if (dy == 0) return;
  for (std::size_t i = static_cast<std::size_t>(std::max(from, 0)); i < children_.size(); ++i)
    children_[i]->Translate(0, dy, kColumnMove);
}

void CDW_KoltObjectGroupTextVertical::RecomputeFrom(int from) {
  // With no child left to start the bounds update from, the text empties its own rectangles and
  // starts it itself.
  if (children_.empty()) {
    SetBoundsRects(TDW_ObjectRect(), TDW_ObjectRect());
    UpdateAncestorBounds();
    return;
  }
  // Ancestors are skipped for each glyph and updated once after the loop, from the first child.
  for (std::size_t i = static_cast<std::size_t>(std::max(from, 0)); i < children_.size(); ++i)
    children_[i]->ApplyMatrixToPaths(matrix_, kTransformSkipAncestors);
  children_.front()->UpdateAncestorBounds();
}

bool CDW_KoltObjectGroupTextVertical::InsertCharacter(CDW_KoltObjectGlyph* glyph, CDW_UndoAction_Kolt* step) {
  // Refused before anything changes, so the selection survives and the glyph stays with the
  // caller.
  if (glyph == nullptr || glyph->GetParent() != nullptr) return false;
  // The attributes go in before the glyph is measured, since its width and advance decide its
  // place below.
  kolt_text_layout::PassTextAttributes(*this, *glyph);
  int first = 0, last = 0;
  GetSelectionRange(first, last);
  const double removed = RemoveColumnRange(first, last, step);
  // Only the glyphs above count: with advances of 0.5 and 0.5 before it, a glyph inserted at index
  // 2 starts at y 1.0.
  double y = 0;
  for (int i = 0; i < first; ++i) y += ColumnSize(children_[static_cast<std::size_t>(i)]);
  caretIndex_ = selectionEnd_ = first + 1;
  glyph->Translate(-0.5 * glyph->GetWidth(), y, kColumnMove);
  AdoptChild(glyph);
  children_.insert(children_.begin() + first, glyph);
  MarkModified();
  // One shift covers both the removed selection and the new glyph: replacing 0.8 inches by a glyph
  // of 0.5 moves the rest by -0.3, that is, up.
  ShiftFrom(first + 1, ColumnSize(glyph) - removed);
  // Appending moves nothing else: only the new glyph is computed.
  RecomputeFrom(first + 1 == GetChildCount() && removed == 0 ? first : 0);
  ChangeHook();
  kolt_text_layout::MoveInsertPoint(0, ColumnSize(glyph));
  return true;
}

// Unlike InsertCharacter, this neither passes attributes nor translates the glyph, whose transform
// still holds its place; a second move would double the offset. A selection replaced here is not
// recorded in an undo step.
bool CDW_KoltObjectGroupTextVertical::InsertGlyph(CDW_KoltObjectGlyph* glyph) {
  if (glyph == nullptr || glyph->GetParent() != nullptr) return false;
  int first = 0, last = 0;
  GetSelectionRange(first, last);
  const double removed = RemoveColumnRange(first, last, nullptr);
  caretIndex_ = selectionEnd_ = first + 1;
  AdoptChild(glyph);
  children_.insert(children_.begin() + first, glyph);
  ShiftFrom(first + 1, ColumnSize(glyph) - removed);
  RecomputeFrom(first + 1 == GetChildCount() && removed == 0 ? first : 0);
  MarkModified();
  kolt_text_layout::MoveInsertPoint(0, ColumnSize(glyph));
  return true;
}

int CDW_KoltObjectGroupTextVertical::DeleteAtCaret(int flags, CDW_UndoAction_Kolt* step) {
  const int count = GetChildCount();
  if (count == 0) return 0;
  // The caret stays at the top of the column once the text is empty.
  if (const CDW_KoltObjectGlyph* head = ColumnGlyph(children_.front()))
    head->GetCaretEdge(&emptyCaret_[0], &emptyCaret_[1], &emptyCaret_[2], &emptyCaret_[3], true);
  int first = 0, last = 0;
  GetSelectionRange(first, last);
  int result = 0;
  // A bare caret removes one neighbour: at caret 2, Backspace takes index 1 and Delete takes index
  // 2.
  if (first == last) {
    const bool backspace = (flags & 1) != 0;
    const int index = backspace ? first - 1 : first;
    // Backspace at the top gives -1 and Delete at the end gives count; both remove nothing and
    // answer 0.
    if (index >= 0 && index < count) {
      const double size = RemoveColumnRange(index, index + 1, step);
      // After the removal the next glyph down has taken this index, so the shift starts here and
      // not one further.
      ShiftFrom(index, -size);
      RecomputeFrom(0);
      // Delete takes the glyph after the caret, so only Backspace moves the caret and the
      // insertion point.
      if (backspace) {
        kolt_text_layout::MoveInsertPoint(0, -size);
        caretIndex_ = std::max(0, caretIndex_ - 1);
        selectionEnd_ = std::max(0, selectionEnd_ - 1);
      }
      result = 1;
    }
  } else {
    const double size = RemoveColumnRange(first, last, step);
    caretIndex_ = selectionEnd_ = first;
    ShiftFrom(first, -size);
    RecomputeFrom(0);
    kolt_text_layout::MoveInsertPoint(0, -size);
    result = last - first;
  }
  if (result > 0) ChangeHook();
  MarkModified();
  return result;
}

void CDW_KoltObjectGroupTextVertical::GetCaretRect(double& x0, double& y0, double& x1, double& y1) const {
  const int count = GetChildCount();
  if (count == 0) {
    x0 = emptyCaret_[0], y0 = emptyCaret_[1], x1 = emptyCaret_[2], y1 = emptyCaret_[3];
    return;
  }
  // The caret is the leading edge of the glyph it stands before. Past the last glyph there is
  // none, so the trailing edge of the last one serves: with 3 glyphs, caret 3 uses glyph 2.
  const int caret = std::clamp(caretIndex_, 0, count);
  const bool leading = caret < count;
  const CDW_KoltObjectGlyph* glyph =
      ColumnGlyph(children_[static_cast<std::size_t>(leading ? caret : count - 1)]);
  if (glyph != nullptr) glyph->GetCaretEdge(&x0, &y0, &x1, &y1, leading);
}

namespace {

// The glyphs of the range: all, or the selection.
void ColumnRange(const CDW_KoltObjectGroupText& text, bool all, int& first, int& last) {
  first = 0;
  last = text.GetChildCount();
  // With a bare caret the range is empty and no glyph is restyled.
  if (!all) text.GetSelectionRange(first, last);
}

}  // namespace

// No glyph is shifted, because the step down the column depends on font size and tracking, not on
// the font.
bool CDW_KoltObjectGroupTextVertical::SetFont(const CDW_KoltFont* font, const TDW_DigiKeyStore* context,
                                              bool all) {
  int first = 0, last = 0;
  ColumnRange(*this, all, first, last);
  for (int i = first; i < last; ++i) {
    if (CDW_KoltObjectGlyph* glyph = ColumnGlyph(children_[static_cast<std::size_t>(i)]))
      glyph->ChangeFont(font, context);
  }
  RecomputeFrom(0);
  ChangeHook();
  return true;
}

bool CDW_KoltObjectGroupTextVertical::SetFontSize(double size, int /*flags*/, bool all) {
  int first = 0, last = 0;
  ColumnRange(*this, all, first, last);
  for (int i = first; i < last; ++i) {
    CDW_KoltObjectGlyph* glyph = ColumnGlyph(children_[static_cast<std::size_t>(i)]);
    if (glyph == nullptr) continue;
    // Both values are read before the resize, which changes them. If the ascent grows from 0.4 to
    // 0.6, the glyph moves down by 0.2 to keep its top.
    const double step = glyph->GetAdvanceWidth(), ascent = glyph->GetAscent();
    glyph->SetFontSize(size, false);
    // The glyph resizes about its baseline; its top goes back to its place in the column and the
    // glyphs below make room for the new step, for good.
    glyph->Translate(0, glyph->GetAscent() - ascent, kColumnMove);
    // Shifts add up over the range: when each step grows from 0.5 to 0.8, the third glyph has
    // already moved by 0.6 when its turn comes.
    ShiftFrom(i + 1, glyph->GetAdvanceWidth() - step);
  }
  RecomputeFrom(0);
  ChangeHook();
  return true;
}

// Width acts across the column, so the steps stay as they are and nothing below is shifted.
bool CDW_KoltObjectGroupTextVertical::SetFontWidth(double factor, int /*flags*/, bool all) {
  int first = 0, last = 0;
  ColumnRange(*this, all, first, last);
  for (int i = first; i < last; ++i) {
    if (CDW_KoltObjectGlyph* glyph = ColumnGlyph(children_[static_cast<std::size_t>(i)]))
      glyph->SetFontWidth(factor, true);
  }
  RecomputeFrom(0);
  ChangeHook();
  return true;
}

bool CDW_KoltObjectGroupTextVertical::SetFontTracking(double factor, bool all) {
  int first = 0, last = 0;
  ColumnRange(*this, all, first, last);
  for (int i = first; i < last; ++i) {
    CDW_KoltObjectGlyph* glyph = ColumnGlyph(children_[static_cast<std::size_t>(i)]);
    if (glyph == nullptr) continue;
    const double step = glyph->GetAdvanceWidth();
    glyph->SetFontTracking(factor);
    // The glyph itself keeps its place; only those below follow the change of its step.
    ShiftFrom(i + 1, glyph->GetAdvanceWidth() - step);
  }
  RecomputeFrom(0);
  ChangeHook();
  return true;
}

// The offset is no part of the advance, so the neighbours keep their places.
bool CDW_KoltObjectGroupTextVertical::SetFontVOffset(double offset, bool all) {
  int first = 0, last = 0;
  ColumnRange(*this, all, first, last);
  for (int i = first; i < last; ++i) {
    if (CDW_KoltObjectGlyph* glyph = ColumnGlyph(children_[static_cast<std::size_t>(i)]))
      glyph->SetFontVOffset(offset, true);
  }
  RecomputeFrom(0);
  ChangeHook();
  return true;
}
