// CDW_KoltObjectGroupTextVertical (kind 8, layout 1): characters set one below the other in one
// column. In the text's frame glyph i is moved from its loaded place by (-w_i / 2, a_0 + ... +
// a_(i-1)): w_i its width when typed, a_j the advances (font size times tracking, inches).
// Typing, deleting and resizing keep that column; nothing lays the whole column out again.
// Main thread only.
#pragma once

#include "text/CDW_KoltObjectGroupText.h"

class CDW_KoltObjectGroupTextVertical : public CDW_KoltObjectGroupText {
 public:
  CDW_KoltObjectGroupTextVertical();
  ~CDW_KoltObjectGroupTextVertical() override = default;

  CDW_KoltObject* NewSameKind() const override;

  bool InsertCharacter(CDW_KoltObjectGlyph* glyph, CDW_UndoAction_Kolt* step) override;
  // Undo and redo: the glyph keeps the place it had; the glyphs below move by its size.
  bool InsertGlyph(CDW_KoltObjectGlyph* glyph) override;
  // flags bit 0: Backspace. Answers the number of glyphs removed.
  int DeleteAtCaret(int flags, CDW_UndoAction_Kolt* step) override;
  void GetCaretRect(double& x0, double& y0, double& x1, double& y1) const override;

  bool SetFont(const CDW_KoltFont* font, const TDW_DigiKeyStore* context, bool all) override;
  // A resized glyph keeps its top; the glyphs below it move by the change of its step.
  bool SetFontSize(double size, int flags, bool all) override;
  bool SetFontWidth(double factor, int flags, bool all) override;
  bool SetFontTracking(double factor, bool all) override;
  bool SetFontVOffset(double offset, bool all) override;

 private:
  // Removes [first, last) (delete items into the step, or deleted); answers their size sum.
  double RemoveColumnRange(int first, int last, CDW_UndoAction_Kolt* step);
  // Moves the glyphs from index from on down by dy inches (kept in their transforms).
  void ShiftFrom(int from, double dy);
  // Recomputes the glyphs from index from on with the text's transform and updates the bounds.
  void RecomputeFrom(int from);
};
