// CDW_KoltObjectGroupText (kind 8): a group whose children are glyph objects in reading order. It
// keeps the caret and selection, the justification and line spacing, and lays the glyphs out: a
// line-break glyph (character 10) ends a line, lines are stacked by their tallest glyph and each
// line is aligned left, centred, right or fully justified within the widest line.
//
// Units: glyph transforms inside the text are internal units relative to the text; metrics,
// widths and the line spacing are user units (inches). Alignment and justification move each
// glyph's outline inside the glyph, so editing positions stay those of left-aligned text.
// Ownership: the text owns its glyphs and its pending glyph list. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "document/CDW_KoltObjectGroup.h"
#include "geometry/CDW_KoltPath.h"

class CDW_DrawContext;
class CDW_KoltFont;
class CDW_KoltObjectGlyph;
class CDW_UndoAction_Kolt;
class TDW_TextFont;
struct TDW_DigiKeyStore;

// How fully justified lines are filled.
struct TDW_TextFitOptions {
  std::int32_t mode = 1;      // 0 spread spaces and letters, 1 spaces only, 2 stretch, 3 scale sizes
  std::int32_t remember = 1;  // 1: every pass takes the widest line as the target and stores it
  std::int32_t option = 0;    // carried, not used here
  double targetWidth = 1.0;   // inches
  double extra1 = 0, extra2 = 0;
  std::uint8_t extraFlag = 0;
};

class CDW_KoltObjectGroupText : public CDW_KoltObjectGroup {
 public:
  enum : std::int32_t { kAlignLeft = 0, kAlignCenter = 1, kAlignRight = 2, kAlignFull = 3 };
  enum : std::int32_t { kLayoutHorizontal = 0, kLayoutVertical = 1, kLayoutPath = 2, kLayoutArch = 3 };

  CDW_KoltObjectGroupText();
  ~CDW_KoltObjectGroupText() override;

  CDW_KoltObject* NewSameKind() const override;
  // Copies keep the justification, line spacing, fit options and layout kind.
  CDW_KoltObject* Clone(int flags, int attrFlags) const override;
  CDW_KoltObject* CloneWithAttributes(bool withMatrix) const override;
  // Recomputes every glyph with the text's transform times t (flags as for any object).
  void ApplyMatrixToPaths(const TDW_Matrix3x3& t, int flags) override;
  // Composition only: transform = transform x t; the glyphs keep their points until they are
  // recomputed, and glyph gradients take their current geometry as the reference.
  void Transform(const TDW_Matrix3x3& t, int flags) override;
  // With deleteThem every glyph is destroyed; otherwise each glyph is detached with the text's
  // and its ancestors' matrices baked into its points.
  void RemoveAllChildren(bool deleteThem) override;
  void SaveTransformState() override;
  // The saved transform is stored and every glyph recomputed with it; glyph gradients go back to
  // their saved geometry.
  void RestoreTransformState() override;

  virtual void GetAlignMode(std::int32_t& out) const { out = justify_; }
  virtual void SetAlignMode(std::int32_t value);
  virtual void ApplyAlignment();
  virtual void AlignLine(const std::vector<CDW_KoltObjectGlyph*>& glyphs, double width, double target,
                         std::int32_t mode);
  virtual void JustifyLine(const std::vector<CDW_KoltObjectGlyph*>& glyphs, double width, double target);
  virtual void FitLineByStretch(const std::vector<CDW_KoltObjectGlyph*>& glyphs, double width, double target);
  virtual void FitLineBySize(const std::vector<CDW_KoltObjectGlyph*>& glyphs, double width, double target);
  virtual double MaxLineWidth() const;
  virtual double LineHeight(int line) const { return LinesHeight(line, line); }
  virtual double LinesHeight(int first, int last) const;
  virtual void StackLines(int line);
  virtual const TDW_TextFitOptions* GetFitOptions() const { return &fitOptions_; }
  virtual void SetFitOptions(const TDW_TextFitOptions& options);
  virtual double GetBaselineOffset() const { return 0.0; }
  virtual void UpdateLayoutGuide() {}
  virtual double GetPathStart() const { return 0.0; }
  virtual bool SetPathStart(double /*offset*/) { return true; }
  virtual void RebuildGuide() {}

  // Puts an existing glyph at the caret without undo (restoring, copying, reading, splitting): a
  // selection is deleted first, the glyphs after the caret move by the inserted advance less the
  // deleted ones, and every glyph is recomputed with the text's transform. The glyph keeps its own
  // transform and line; the text owns it afterwards. False for a null glyph.
  virtual bool InsertGlyph(CDW_KoltObjectGlyph* glyph);

  // ---- editing (caret index and selection end are clamped to [0, glyph count] when read) ----
  // (first, last): the selected glyphs are [first, last); first == last is a caret before first.
  void GetSelectionRange(int& first, int& last) const;
  virtual void SetCaretIndex(int index);
  int GetCaretIndex() const { return caretIndex_; }
  int GetSelectionEnd() const { return selectionEnd_; }
  void SetSelectionEnd(int index) { selectionEnd_ = index; }
  virtual void SelectAll();
  virtual bool CanEdit() const { return true; }
  // Types a glyph at the caret (replacing the selection): it takes the text's attributes, is
  // placed after the glyphs before it on its line and the rest of the line moves on; a line break
  // moves the rest of the line to a new line. With a step the replaced glyphs go into it as
  // delete items (last first); the typed glyph itself gets none. False for a null glyph.
  virtual bool InsertCharacter(CDW_KoltObjectGlyph* glyph, CDW_UndoAction_Kolt* step);
  // flags bit 0 set: Backspace (the glyph before the caret); clear: Delete (the glyph after it).
  // A selection is deleted whole. Answers the number of glyphs removed.
  virtual int DeleteAtCaret(int flags, CDW_UndoAction_Kolt* step);
  virtual void MoveCaret(int direction);
  virtual void MoveCaretUp(bool toStart);
  virtual void MoveCaretDown(bool toEnd);
  // Points in user units; each answers the glyph hit or null (caret unchanged then).
  virtual CDW_KoltObjectGlyph* SetCaretFromPoint(double x, double y);
  virtual CDW_KoltObjectGlyph* ExtendSelectionToPoint(double x, double y);
  virtual CDW_KoltObjectGlyph* GlyphAtPoint(double x, double y) const;
  virtual void PlaceCaretAt(double /*x*/, double /*y*/) {}
  // The caret as a segment in internal units.
  virtual void GetCaretRect(double& x0, double& y0, double& x1, double& y1) const;
  // With the selection shown, each selected glyph draws its hilite box.
  virtual void DrawSelection(CDW_DrawContext& context, int flags);
  // The selection first, then every glyph; glyphs draw node marks only when kDrawTextNodeMarks
  // asks for them, whatever kDrawNodeMarks says.
  bool DrawOwnOutline(CDW_DrawContext& context, std::uint32_t flags, std::uint32_t colour1,
                      std::uint32_t colour2) override;
  // Nothing (true) for a weld-marked text when the options skip welded objects. Otherwise one
  // group (the maker's, or a new plain one) receives the glyphs' elements in order and is appended
  // to list, or written into the file. A plain group appended to list belongs to the caller.
  bool ExportPaths(svgtk::CDW_SvgFile& file, std::vector<svgtk::CDW_SvgObj*>* list,
                   const TDW_SvgPathsOptions& options) override;
  // Fills the record's glyph list with the selection (or the glyph before the caret) and gathers.
  virtual bool GetSelectionFormat(TDW_TextFont& format);
  virtual void BeginCaretPath(double x, double y);
  void SetSelected(bool selected, bool recursive) override;

  // ---- formatting over a range: all = every glyph, otherwise the selection ----
  virtual bool SetGlyphKind(std::int32_t value, bool all);
  virtual bool SetFont(const CDW_KoltFont* font, const TDW_DigiKeyStore* context, bool all);
  virtual bool SetFontSize(double size, int flags, bool all);    // flags bit 1: no realignment
  virtual bool SetFontWidth(double factor, int flags, bool all); // flags bit 1: no realignment
  virtual bool SetFontTracking(double factor, bool all);
  virtual bool SetFontVOffset(double offset, bool all);
  virtual bool SetRotation(double degrees, bool all);
  virtual bool SetSkew(double degrees, bool all);
  virtual bool SetRotateType(std::int32_t type, bool all);
  using CDW_KoltObject::SetRotateType;
  // Replaces the fonts of runs of glyphs whose font name is a key of the map (missing fonts).
  // Answers the number of runs replaced.
  int ReplaceFonts(const std::map<std::string, const CDW_KoltFont*>& replacements);
  virtual void ApplyMatrixToGlyphs(const TDW_Matrix3x3& matrix, bool adopt);
  // The first n glyphs' characters (all when n is outside [1, count - 1]), each the low byte of the
  // code point, bytes at or below 32 or above 125 as "_".
  void GetTextPrefix(std::string& out, int n) const;
  void UpdateTextName() override;

  // Glyphs read from a file before a text on a path has its guide wait here (the text owns them);
  // AdoptPendingGlyphs appends them to the glyphs, re-applies their rotation and rebuilds the guide.
  void AddPendingGlyph(CDW_KoltObjectGlyph* glyph) {
    if (glyph != nullptr) pendingGlyphs_.push_back(glyph);
  }
  const std::vector<CDW_KoltObjectGlyph*>& GetPendingGlyphs() const { return pendingGlyphs_; }
  virtual void AdoptPendingGlyphs();

  void GetGuidePoint(double& x, double& y) const { x = guideX_, y = guideY_; }
  void SetGuidePoint(double x, double y) { guideX_ = x, guideY_ = y; }
  void GetLineSpacing(double& out) const { out = lspace_; }
  bool SetLineSpacing(double value);
  void SetSelectionVisible(bool on) { selectionShown_ = on ? 1 : 0; }
  std::int32_t GetLayoutKind() const { return layoutKind_; }
  std::int32_t GetJustify() const { return justify_; }
  double GetLineSpace() const { return lspace_; }

  // The glyph children in reading order (children that are not glyphs are skipped).
  std::vector<CDW_KoltObjectGlyph*> Glyphs() const;
  // The glyphs of one line, in order.
  std::vector<CDW_KoltObjectGlyph*> LineGlyphs(int line) const;
  // Width of a line as the layout measures it (inches).
  static double LineWidth(const std::vector<CDW_KoltObjectGlyph*>& glyphs);

 protected:
  void CopyLayoutTo(CDW_KoltObjectGroupText& copy) const;
  // Every glyph recomputed with the text's own transform.
  void RecomputeGlyphs();
  // The glyphs from index from on recomputed with the text's own transform, the text's bounds
  // grown by them (appending at the end stays linear).
  void RecomputeGlyphsFrom(int from);
  // The insert point of the current document (user units); false without one.
  static bool GetDocumentInsertPoint(double& x, double& y);
  static void MoveDocumentInsertPoint(double dx);
  // Removes the glyphs [first, last) and moves the followers as typing over a selection does;
  // answers the removed advance sum.
  double RemoveRange(int first, int last, CDW_UndoAction_Kolt* step);
  // Removes one glyph (Delete/Backspace) and closes the gap.
  void RemoveOne(int index, CDW_UndoAction_Kolt* step);
  // Hands a removed glyph to the step (as a delete item) or destroys it.
  void DisposeGlyph(CDW_KoltObjectGlyph* glyph, int index, CDW_UndoAction_Kolt* step);
  // Shared frame of the range setters.
  template <typename PerGlyph>
  bool ApplyToRange(bool all, bool movesFollowers, bool stack, bool align, PerGlyph perGlyph);
  void ChangeHook();
  // StackLines(1) when stack is set, then ApplyAlignment() and RecomputeGlyphs(), done line by
  // line so that each glyph is visited once while its data is at hand (a long text's glyphs do
  // not stay in the caches between whole passes). The result is that of the three steps; false
  // (nothing done) where only the steps themselves give it: a subclass, lines that are not runs
  // 1, 2, 3... of glyphs, or justification by stretching (which recomputes the whole text).
  bool LayOutLineByLine(bool stack);

  double guideX_ = 0, guideY_ = 0;
  std::int32_t caretIndex_ = 0;
  std::int32_t selectionEnd_ = 0;
  double emptyCaret_[4] = {0, 0, 0, 0};
  TDW_TextFitOptions fitOptions_;
  CDW_KoltPath guideContour_;
  std::uint8_t selectionShown_ = 0;
  std::int32_t justify_ = kAlignLeft;
  double lspace_ = 0;
  std::int32_t layoutKind_ = kLayoutHorizontal;
  std::vector<CDW_KoltObjectGlyph*> pendingGlyphs_;  // owned
  std::int32_t fitNext_ = 0, fitEnd_ = 0;
  // While ApplyAlignment stretches the lines of a plain text of glyphs: after the pass's first whole
  // recompute, each stretched line recomputes only the glyphs [pendingFrom, lineEnd) changed since
  // the last one (the others would come out as they are), so that the pass stays linear.
  struct StretchPass {
    bool active = false;
    bool fresh = false;
    std::size_t pendingFrom = 0, lineEnd = 0;
  };
  StretchPass stretchPass_;
};
