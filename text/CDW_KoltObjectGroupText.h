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

#include <cstdint>
#include <vector>

#include "document/CDW_KoltObjectGroup.h"
#include "geometry/CDW_KoltPath.h"

class CDW_KoltObjectGlyph;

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
};
