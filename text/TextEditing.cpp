// Editing of the horizontal text object: caret, selection, typing and deleting, hit tests.
#include <algorithm>

#include "document/CDW_KoltObjectHiliteBox.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltDocumentUndoHooks.h"
#include "document/TDW_KoltWorkspace.h"
#include "text/CDW_KoltObjectGlyph.h"
#include "text/CDW_KoltObjectGroupText.h"
#include "text/TDW_TextFont.h"

namespace {

constexpr int kTextEditMove = kTransformKeepPoints | kTransformStore;

// Null and children of another kind both give null, so callers can skip them or stop there. Such
// children still count in the caret and selection indices.
CDW_KoltObjectGlyph* TextEditGlyph(CDW_KoltObject* object) {
  return object != nullptr && object->GetKind() == kKindGlyph ? static_cast<CDW_KoltObjectGlyph*>(object) : nullptr;
}

// Dividing by UnitsPerInch puts the position in the same unit as the advance widths, so both can
// be handed to Translate.
double TextEditX(const CDW_KoltObject* object) { return object->GetObjectMatrix().m[2][0] / UnitsPerInch; }

// Null when there is no workspace or it has no current document; callers then leave the insert
// point alone.
TDW_KoltDocument* TextEditDocument() {
  TDW_KoltWorkspace* workspace = FindWorkspace(0);
  return workspace != nullptr ? workspace->GetCurrentDocument() : nullptr;
}

}  // namespace

// ---- caret and selection ------------------------------------------------------------------------

void CDW_KoltObjectGroupText::GetSelectionRange(int& first, int& last) const {
  // The stored indices are clamped in copies, so an index beyond the text is tolerated here
  // without being changed. The result is half open: caret 5 and selection end 2 give first 2 and
  // last 5, covering children 2, 3 and 4.
  const int count = GetChildCount();
  first = std::clamp(caretIndex_, 0, count);
  last = std::clamp(selectionEnd_, 0, count);
  if (last < first) std::swap(first, last);
}

void CDW_KoltObjectGroupText::SetCaretIndex(int index) {
  // Setting both indices to the same place drops any selection.
  caretIndex_ = selectionEnd_ = index >= 0 ? std::min(index, GetChildCount()) : 0;
}

void CDW_KoltObjectGroupText::SelectAll() {
  selectionShown_ = 1;
  caretIndex_ = 0;
  selectionEnd_ = GetChildCount();
}

void CDW_KoltObjectGroupText::SetSelected(bool selected, bool recursive) {
  CDW_KoltObject::SetSelected(selected, recursive);
  // Deselecting the text forgets the caret place and the selection; selecting it leaves both as
  // they are.
  if (!selected) caretIndex_ = selectionEnd_ = 0;
}

bool CDW_KoltObjectGroupText::GetDocumentInsertPoint(double& x, double& y) {
  TDW_KoltDocument* document = TextEditDocument();
  if (document == nullptr) return false;
  document->GetInsertPoint(x, y);
  return true;
}

void CDW_KoltObjectGroupText::MoveDocumentInsertPoint(double dx) {
  TDW_KoltDocument* document = TextEditDocument();
  if (document == nullptr || dx == 0) return;
  double x = 0, y = 0;
  document->GetInsertPoint(x, y);
  document->SetInsertPoint(x + dx, y);
}

void CDW_KoltObjectGroupText::ChangeHook() { BumpChange(); }

// ---- removing -----------------------------------------------------------------------------------

void CDW_KoltObjectGroupText::DisposeGlyph(CDW_KoltObjectGlyph* glyph, int index, CDW_UndoAction_Kolt* step) {
  // With a step the glyph goes to a DeleteGlyph item, which puts it back on undo.
  const TDW_UndoItemFactory& undo = GetUndoItemFactory();
  // Both callers take the glyph out of children_ and clear its parent before coming here, and pass
  // the index it had, so that the undo item knows where it belongs.
  if (kolt_undo::CanRecord(step) && undo.newDeleteGlyph != nullptr &&
      kolt_undo::Append(step, undo.newDeleteGlyph(this, glyph, index)))
    return;
  glyph->DeleteSelf();
}

double CDW_KoltObjectGroupText::RemoveRange(int first, int last, CDW_UndoAction_Kolt* step) {
  // The range is half open and must already lie within the children, as GetSelectionRange delivers
  // it.
  if (first >= last) return 0;
  CDW_KoltObjectGlyph* head = TextEditGlyph(children_[static_cast<std::size_t>(first)]);
  const int lineF = head != nullptr ? head->GetLine() : 1;
  // Taken before anything is erased: when line breaks go, the text behind the range is pulled to
  // this x.
  const double xF = TextEditX(children_[static_cast<std::size_t>(first)]);
  int maxLine = lineF, breaks = 0;
  double removed = 0;
  for (int i = first; i < last; ++i) {
    CDW_KoltObjectGlyph* glyph = TextEditGlyph(children_[static_cast<std::size_t>(i)]);
    if (glyph == nullptr) continue;
    maxLine = std::max(maxLine, glyph->GetLine());
    // A line break belongs to the line it ends, so the number of breaks removed is also the number
    // of lines by which the text behind must move up.
    if (glyph->IsNewline()) ++breaks;
    removed += glyph->GetAdvanceWidth();
  }
  // Measured while the doomed glyphs are still children of the text; after the erase their lines
  // could no longer be measured.
  const double height = LinesHeight(lineF + 1, maxLine);
  // The pointers are copied out first, so children_ is already in its final state when glyphs are
  // disposed of.
  std::vector<CDW_KoltObject*> doomed(children_.begin() + first, children_.begin() + last);
  children_.erase(children_.begin() + first, children_.begin() + last);
  // Last glyph first, as undo hands them back in that order.
  for (int i = static_cast<int>(doomed.size()) - 1; i >= 0; --i) {
    CDW_KoltObject* object = doomed[static_cast<std::size_t>(i)];
    object->SetParent(nullptr);
    if (CDW_KoltObjectGlyph* glyph = TextEditGlyph(object)) {
      DisposeGlyph(glyph, first + i, step);
    } else {
      object->DeleteSelf();
    }
  }
  caretIndex_ = selectionEnd_ = first;
  const int count = GetChildCount();
  // Without a removed break the other lines stay put. Just the rest of this line closes the gap:
  // three glyphs with advance 0.5 pull it left by 1.5, and the loop ends at the first glyph of
  // another line.
  if (breaks == 0) {
    for (int i = first; i < count; ++i) {
      CDW_KoltObjectGlyph* glyph = TextEditGlyph(children_[static_cast<std::size_t>(i)]);
      if (glyph == nullptr || glyph->GetLine() != lineF) break;
      glyph->Translate(-removed, 0, kTextEditMove);
    }
  } else if (first < count) {
    // The first remaining glyph sets the shift for the whole joined tail, which keeps its inner
    // spacing: with xF 2 and xN 0 the tail moves right by 2.
    const double xN = TextEditX(children_[static_cast<std::size_t>(first)]);
    for (int i = first; i < count; ++i) {
      CDW_KoltObjectGlyph* glyph = TextEditGlyph(children_[static_cast<std::size_t>(i)]);
      if (glyph == nullptr) continue;
      if (glyph->GetLine() == lineF + breaks) {
        glyph->Translate(xF - xN, -height, kTextEditMove);
      } else if (glyph->GetLine() > lineF + breaks) {
        glyph->Translate(0, -height, kTextEditMove);
      }
      glyph->SetLine(glyph->GetLine() - breaks);
    }
  }
  // The sum runs over all removed glyphs, whichever line they were on; DeleteAtCaret moves the
  // document's insert point by it.
  return removed;
}

void CDW_KoltObjectGroupText::RemoveOne(int index, CDW_UndoAction_Kolt* step) {
  // The index must be valid, which DeleteAtCaret checks. Unlike RemoveRange, this leaves the caret
  // to the caller.
  CDW_KoltObjectGlyph* removed = TextEditGlyph(children_[static_cast<std::size_t>(index)]);
  children_.erase(children_.begin() + index);
  if (removed == nullptr) return;
  removed->SetParent(nullptr);
  // All that the moves below need is read now, because DisposeGlyph may delete the glyph.
  const int line = removed->GetLine();
  const bool lineBreak = removed->IsNewline();
  const double advance = removed->GetAdvanceWidth();
  const double x = TextEditX(removed);
  DisposeGlyph(removed, index, step);
  const int count = GetChildCount();
  for (int i = index; i < count; ++i) {
    CDW_KoltObjectGlyph* glyph = TextEditGlyph(children_[static_cast<std::size_t>(i)]);
    if (glyph == nullptr) continue;
    // An ordinary glyph affects just the rest of its own line, so the loop can stop at the first
    // glyph of another line.
    if (!lineBreak) {
      if (glyph->GetLine() != line) break;
      glyph->Translate(-advance, 0, kTextEditMove);
      continue;
    }
    if (glyph->GetLine() == line + 1) {
      glyph->Translate(x, -glyph->LineHeight(), kTextEditMove);
    } else if (glyph->GetLine() > line + 1) {
      glyph->Translate(0, -glyph->LineHeight(), kTextEditMove);
    }
    glyph->SetLine(glyph->GetLine() - 1);
  }
}

// ---- typing -------------------------------------------------------------------------------------

bool CDW_KoltObjectGroupText::InsertCharacter(CDW_KoltObjectGlyph* glyph, CDW_UndoAction_Kolt* step) {
  // A glyph that already has a parent is refused, since it would end up in two child lists. On
  // false nothing has changed and the text has not taken the glyph.
  if (glyph == nullptr || glyph->GetParent() != nullptr) return false;
  // The typed glyph takes the text's attributes.
  std::int32_t value = 0;
  GetStyle(value);
  glyph->SetStyle(value, true);
  if (GetRhinestoneSettings() != nullptr) glyph->SetRhinestoneSettings(GetRhinestoneSettings(), true);
  if (GetLatticeSettings() != nullptr) glyph->SetLatticeSettings(GetLatticeSettings(), true);
  GetCutDrawType(value);
  glyph->SetCutDrawType(value);
  bool weld = false;
  GetWeld(weld);
  glyph->SetWeld(weld);
  if (HasCustomStroke()) glyph->SetCustomStroke(GetCustomStroke(), true);
  const bool lineBreak = glyph->IsNewline();
  const double ascent = glyph->GetAscent();

  int first = 0, last = 0;
  GetSelectionRange(first, last);
  // Typing replaces the selection. RemoveRange closes the gap at first, so first is still the
  // right index for the new glyph.
  if (first < last) RemoveRange(first, last, step);

  CDW_KoltObjectGlyph* before = first > 0 ? TextEditGlyph(children_[static_cast<std::size_t>(first - 1)]) : nullptr;
  // Lines count from 1. Behind a line break the glyph opens the next line; otherwise it shares the
  // line of the glyph before it.
  int line = 1;
  if (before != nullptr) line = before->IsNewline() ? before->GetLine() + 1 : before->GetLine();
  double x = 0;
  // Walks back to the start of the line, adding up advances: two glyphs of 0.5 and 0.6 before the
  // caret give x 1.1. Directly after a break it stops at once and x stays 0.
  for (int i = first - 1; i >= 0; --i) {
    CDW_KoltObjectGlyph* previous = TextEditGlyph(children_[static_cast<std::size_t>(i)]);
    if (previous == nullptr || previous->GetLine() != line || previous->IsNewline()) break;
    x += previous->GetAdvanceWidth();
  }
  // The vertical shift does not depend on the line number; StackLines(1) runs further down, when
  // the lines have their new numbers.
  glyph->Translate(x, -ascent, kTextEditMove);
  glyph->SetLine(line);
  AdoptChild(glyph);
  children_.insert(children_.begin() + first, glyph);
  caretIndex_ = selectionEnd_ = first + 1;
  MarkModified();

  const int count = GetChildCount();
  if (!lineBreak) {
    // Glyphs behind the new one on the same line make room by its advance.
    for (int i = first + 1; i < count; ++i) {
      CDW_KoltObjectGlyph* next = TextEditGlyph(children_[static_cast<std::size_t>(i)]);
      if (next == nullptr || next->GetLine() != line) break;
      next->Translate(glyph->GetAdvanceWidth(), 0, kTextEditMove);
    }
  } else {
    // The tail that wraps drops by the tallest line height within it. With nothing behind the
    // break on this line the drop is 0, and lower lines are just renumbered in this loop.
    double drop = 0;
    for (int i = first + 1; i < count; ++i) {
      CDW_KoltObjectGlyph* next = TextEditGlyph(children_[static_cast<std::size_t>(i)]);
      if (next != nullptr && next->GetLine() == line) drop = std::max(drop, next->LineHeight());
    }
    for (int i = first + 1; i < count; ++i) {
      CDW_KoltObjectGlyph* next = TextEditGlyph(children_[static_cast<std::size_t>(i)]);
      if (next == nullptr) continue;
      if (next->GetLine() == line) {
        // x is the width in front of the break, so moving back by it brings the tail to the start
        // of the new line.
        next->Translate(-x, drop, kTextEditMove);
      } else if (next->GetLine() > line) {
        next->Translate(0, drop, kTextEditMove);
      }
      next->SetLine(next->GetLine() + 1);
    }
  }
  ApplyAlignment();
  StackLines(1);
  RecomputeGlyphs();
  ChangeHook();

  double insertX = 0, insertY = 0;
  // The first glyph typed into an empty text fixes the x of the fallback caret from the document's
  // insert point, converted from inches to units.
  if (count == 1 && GetDocumentInsertPoint(insertX, insertY)) {
    emptyCaret_[0] = emptyCaret_[2] = insertX * UnitsPerInch;
  }
  // A break typed at the end leaves no glyph behind the caret, so GetCaretRect uses emptyCaret_.
  // Its y values are set one line height below the break's own edge: with y0 1000 and h 300 the
  // caret runs from 1300 to 1600.
  if (lineBreak) {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    glyph->GetCaretEdge(&x0, &y0, &x1, &y1, true);
    const double h = glyph->LineHeight() * UnitsPerInch;
    emptyCaret_[1] = y0 + h;
    emptyCaret_[3] = y0 + 2 * h;
  }
  return true;
}

// ---- deleting -----------------------------------------------------------------------------------

int CDW_KoltObjectGroupText::DeleteAtCaret(int flags, CDW_UndoAction_Kolt* step) {
  const int count = GetChildCount();
  if (count == 0) return 0;
  // The caret edge of the first glyph is saved before anything is removed, because GetCaretRect
  // falls back on it once the text is empty.
  if (CDW_KoltObjectGlyph* head = TextEditGlyph(children_.front())) {
    head->GetCaretEdge(&emptyCaret_[0], &emptyCaret_[1], &emptyCaret_[2], &emptyCaret_[3], true);
  }
  int first = 0, last = 0;
  GetSelectionRange(first, last);
  CDW_KoltObjectGlyph* atFirst = first < count ? TextEditGlyph(children_[static_cast<std::size_t>(first)]) : nullptr;
  // Read before the removal, which may delete this glyph. It is 0 when the caret stands behind the
  // last child.
  const int stackFrom = atFirst != nullptr ? atFirst->GetLine() : 0;
  int removedCount = 0;
  double removedAdvance = 0;
  if (first == last) {
    const bool backspace = (flags & 1) != 0;
    const int caret = first;
    // Bit 0 of the flags chooses backspace. With the caret at 3, backspace removes child 2 and a
    // forward delete removes child 3. Backspace at the start and delete at the end remove nothing
    // and answer 0.
    const int index = backspace ? caret - 1 : caret;
    if (index < 0 || index >= count) return 0;
    CDW_KoltObjectGlyph* target = TextEditGlyph(children_[static_cast<std::size_t>(index)]);
    removedAdvance = target != nullptr ? target->GetAdvanceWidth() : 0;
    RemoveOne(index, step);
    removedCount = 1;
    // RemoveOne does not touch the caret. Backspace takes it and the insert point back over the
    // removed glyph; after a forward delete both are already in the right place.
    if (backspace) {
      caretIndex_ = std::max(0, caretIndex_ - 1);
      selectionEnd_ = std::max(0, selectionEnd_ - 1);
      MoveDocumentInsertPoint(-removedAdvance);
    }
  } else {
    removedAdvance = RemoveRange(first, last, step);
    removedCount = last - first;
    // RemoveRange has set the caret already, so just the document's insert point has to follow.
    MoveDocumentInsertPoint(-removedAdvance);
  }
  StackLines(stackFrom);
  ApplyAlignment();
  if (children_.empty()) {
    // Nothing left to measure: the text's rectangles go to zero and the ancestors follow.
    SetBoundsRects(TDW_ObjectRect(), TDW_ObjectRect());
    UpdateAncestorBounds();
  } else {
    RecomputeGlyphs();
  }
  ChangeHook();
  MarkModified();
  return removedCount;
}

// ---- caret movement -----------------------------------------------------------------------------

void CDW_KoltObjectGroupText::MoveCaret(int direction) {
  const int count = GetChildCount();
  caretIndex_ = std::clamp(caretIndex_, 0, count);
  double dx = 0;
  // The insert point moves by the advance of the glyph the caret crosses: the one at the caret
  // going right, the one before it going left. A direction of 0 counts as left, and at either end
  // dx stays 0.
  if (direction > 0 && caretIndex_ < count) {
    if (CDW_KoltObjectGlyph* glyph = TextEditGlyph(children_[static_cast<std::size_t>(caretIndex_)]))
      dx = glyph->GetAdvanceWidth();
    ++caretIndex_;
  } else if (direction <= 0 && caretIndex_ >= 1) {
    if (CDW_KoltObjectGlyph* glyph = TextEditGlyph(children_[static_cast<std::size_t>(caretIndex_ - 1)]))
      dx = -glyph->GetAdvanceWidth();
    --caretIndex_;
  }
  // Moving the caret drops any selection.
  selectionEnd_ = caretIndex_;
  MoveDocumentInsertPoint(dx);
}

void CDW_KoltObjectGroupText::MoveCaretUp(bool toStart) {
  const int count = GetChildCount();
  CDW_KoltObjectGlyph* lastGlyph = count > 0 ? TextEditGlyph(children_.back()) : nullptr;
  if (!toStart && lastGlyph != nullptr && lastGlyph->GetLine() > 1) {
    int caret = std::clamp(caretIndex_, 0, count);
    // Behind the last child there is no glyph to line up with, so the last one serves as
    // reference.
    if (caret == count) --caret;
    CDW_KoltObjectGlyph* reference = TextEditGlyph(children_[static_cast<std::size_t>(caret)]);
    if (reference != nullptr && reference->GetLine() > 1 && caret > 0) {
      const int wanted = reference->GetLine() - 1;
      const double left = reference->GetHiliteBox()->GetBounds().left;
      // Going backward, the first match is the rightmost glyph of the line above that starts at or
      // left of the reference. With left edges 0, 10 and 20 and a reference at 15, the caret lands
      // before the glyph at 10.
      for (int i = caret; i >= 0; --i) {
        CDW_KoltObjectGlyph* glyph = TextEditGlyph(children_[static_cast<std::size_t>(i)]);
        if (glyph == nullptr || glyph->GetLine() != wanted) continue;
        if (glyph->GetHiliteBox()->GetBounds().left <= left) {
          caretIndex_ = selectionEnd_ = i;
          return;
        }
      }
    }
  }
  // Reached for toStart, on the first line, or when no glyph above qualifies.
  caretIndex_ = selectionEnd_ = 0;
}

void CDW_KoltObjectGroupText::MoveCaretDown(bool toEnd) {
  const int count = GetChildCount();
  CDW_KoltObjectGlyph* lastGlyph = count > 0 ? TextEditGlyph(children_.back()) : nullptr;
  if (!toEnd && lastGlyph != nullptr && lastGlyph->GetLine() > 1) {
    const int caret = std::clamp(caretIndex_, 0, count);
    CDW_KoltObjectGlyph* reference =
        caret < count ? TextEditGlyph(children_[static_cast<std::size_t>(caret)]) : lastGlyph;
    if (reference != nullptr) {
      const int wanted = reference->GetLine() + 1;
      const double left = reference->GetHiliteBox()->GetBounds().left;
      // The search runs forward, so it takes the first glyph of the next line that starts at or
      // right of the reference: of left edges 0, 10 and 20 with a reference at 15, the one at 20.
      // If that line is too short, the caret goes to the end of the text.
      for (int i = caret; i < count; ++i) {
        CDW_KoltObjectGlyph* glyph = TextEditGlyph(children_[static_cast<std::size_t>(i)]);
        if (glyph == nullptr || glyph->GetLine() != wanted) continue;
        if (glyph->GetHiliteBox()->GetBounds().left >= left) {
          caretIndex_ = selectionEnd_ = i;
          return;
        }
      }
    }
  }
  caretIndex_ = selectionEnd_ = count;
}

// ---- points -------------------------------------------------------------------------------------

CDW_KoltObjectGlyph* CDW_KoltObjectGroupText::SetCaretFromPoint(double x, double y) {
  selectionShown_ = 1;
  const int count = GetChildCount();
  for (int i = 0; i < count; ++i) {
    CDW_KoltObjectGlyph* glyph = TextEditGlyph(children_[static_cast<std::size_t>(i)]);
    if (glyph == nullptr) continue;
    const int side = glyph->HitSide(x, y);
    if (side == 0) continue;
    // A negative side puts the caret before the glyph, a positive one behind it. Both indices are
    // set, which starts a new selection here for ExtendSelectionToPoint.
    caretIndex_ = selectionEnd_ = side < 0 ? i : i + 1;
    return glyph;
  }
  // A point that hits no glyph leaves the caret where it was, though selectionShown_ is already
  // on.
  return nullptr;
}

CDW_KoltObjectGlyph* CDW_KoltObjectGroupText::ExtendSelectionToPoint(double x, double y) {
  selectionShown_ = 1;
  const int count = GetChildCount();
  for (int i = 0; i < count; ++i) {
    CDW_KoltObjectGlyph* glyph = TextEditGlyph(children_[static_cast<std::size_t>(i)]);
    if (glyph == nullptr) continue;
    const int side = glyph->HitSide(x, y);
    if (side == 0) continue;
    // caretIndex_ stays as the fixed end. Dragging to the left makes selectionEnd_ the smaller
    // index, which GetSelectionRange sorts out.
    selectionEnd_ = side < 0 ? i : i + 1;
    return glyph;
  }
  return nullptr;
}

CDW_KoltObjectGlyph* CDW_KoltObjectGroupText::GlyphAtPoint(double x, double y) const {
  for (CDW_KoltObject* child : children_) {
    CDW_KoltObjectGlyph* glyph = TextEditGlyph(child);
    // Where glyphs overlap, the first in child order wins; caret and selection are not touched.
    if (glyph != nullptr && glyph->HitSide(x, y) != 0) return glyph;
  }
  return nullptr;
}

void CDW_KoltObjectGroupText::GetCaretRect(double& x0, double& y0, double& x1, double& y1) const {
  const int count = GetChildCount();
  const int caret = std::clamp(caretIndex_, 0, count);
  const CDW_KoltObjectGlyph* glyph = nullptr;
  bool leading = true;
  if (count > 0) {
    if (caret == 0) {
      glyph = TextEditGlyph(children_.front());
    } else {
      const CDW_KoltObjectGlyph* before = TextEditGlyph(children_[static_cast<std::size_t>(caret - 1)]);
      // The caret normally sits on the trailing edge of the glyph before it. After a line break
      // that edge would be on the old line, so the leading edge of the next glyph is used.
      if (before != nullptr && !before->IsNewline()) {
        glyph = before;
        leading = false;
      } else if (caret < count) {
        glyph = TextEditGlyph(children_[static_cast<std::size_t>(caret)]);
      }
    }
  }
  // Covers an empty text and a caret behind a final line break, with the place saved by
  // InsertCharacter or DeleteAtCaret.
  if (glyph == nullptr) {
    x0 = emptyCaret_[0], y0 = emptyCaret_[1], x1 = emptyCaret_[2], y1 = emptyCaret_[3];
    return;
  }
  glyph->GetCaretEdge(&x0, &y0, &x1, &y1, leading);
}

void CDW_KoltObjectGroupText::DrawSelection(CDW_DrawContext& context, int /*flags*/) {
  int first = 0, last = 0;
  GetSelectionRange(first, last);
  if (selectionShown_ == 0 || first == last) return;
  for (int i = first; i < last; ++i) {
    if (CDW_KoltObjectGlyph* glyph = TextEditGlyph(children_[static_cast<std::size_t>(i)])) glyph->DrawHiliteBox(context);
  }
}

bool CDW_KoltObjectGroupText::GetSelectionFormat(TDW_TextFont& format) {
  int first = 0, last = 0;
  GetSelectionRange(first, last);
  if (first < last) {
    // Glyphs are added to whatever list the format already holds, so a reused format needs
    // ClearGlyphs first.
    for (int i = first; i < last; ++i) format.AddGlyph(TextEditGlyph(children_[static_cast<std::size_t>(i)]));
  } else if (!children_.empty()) {
    // Without a selection the glyph before the caret gives the format: caret 3 asks child 2, and
    // caret 0 asks the first child.
    format.AddGlyph(TextEditGlyph(children_[static_cast<std::size_t>(first > 0 ? first - 1 : 0)]));
  }
  return format.GatherFromGlyphs();
}

void CDW_KoltObjectGroupText::BeginCaretPath(double x, double y) {
  guideX_ = x;
  guideY_ = y;
  if (guideContour_.NodeCount() == 0) {
    guideContour_.MoveTo(x, y);
  } else {
    guideContour_.LineTo(x, y);
  }
}

void CDW_KoltObjectGroupText::AdoptPendingGlyphs() {
  if (pendingGlyphs_.empty()) return;
  std::vector<CDW_KoltObjectGlyph*> adopted;
  // Swapping empties pendingGlyphs_ before the calls below, so a glyph is not adopted twice.
  adopted.swap(pendingGlyphs_);
  for (CDW_KoltObjectGlyph* glyph : adopted) {
    glyph->SetParent(this);
    children_.push_back(glyph);
  }
  RebuildGuide();
  // The reference points are read after the first rebuild, with the new glyphs in the child list;
  // the rotations about them are followed by a second rebuild.
  for (CDW_KoltObjectGlyph* glyph : adopted) {
    glyph->MarkModified();
    double x = 0, y = 0;
    glyph->GetReferencePoint(x, y);
    glyph->SetReferencePoint(x, y);  // the glyph passes it on to its hilite box
    glyph->Rotate(glyph->GetFontRotate(), glyph->GetFontSkew(), x, y, kTextEditMove);
  }
  RebuildGuide();
  if (!children_.empty()) children_.front()->UpdateAncestorBounds();
}
