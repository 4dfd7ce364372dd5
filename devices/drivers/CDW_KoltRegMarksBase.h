// The registration-mark set of a model: the corner and side marks built around a page's design,
// the marks' thickness, size and margin with the ranges its setters enforce, the layout, the
// side-mark spacing, and what the drivers read for optical mark sensing and the print-and-cut
// origin. CDW_KoltRegMarks (CDW_KoltRegMarks.h) adds the machine positions and the alignment.
//
// Units: thickness, size and the side-mark steps in millimetres; margin and the mark rectangle in
// inches; marks in design units (1/96 inch, y down); the spans in device units. Main thread,
// except that a send worker builds and reads it during a send.
#pragma once

#include <vector>

class CDW_DrawContext;
class CDW_KoltCutter;
class CDW_KoltObject;
class CDW_KoltObjectShape;
class TDW_KoltDocument;
class TDW_KoltPage;

class CDW_KoltRegMarksBase {
 public:
  static constexpr int kLayoutFourMarks = 3;

  // The marks as last built; owned.
  CDW_KoltObjectShape* topLeftMark = nullptr;
  CDW_KoltObjectShape* topRightMark = nullptr;
  CDW_KoltObjectShape* bottomLeftMark = nullptr;
  CDW_KoltObjectShape* bottomRightMark = nullptr;
  std::vector<CDW_KoltObjectShape*> topMarks;
  std::vector<CDW_KoltObjectShape*> bottomMarks;
  std::vector<CDW_KoltObjectShape*> leftMarks;
  std::vector<CDW_KoltObjectShape*> rightMarks;

  CDW_KoltCutter* cutter = nullptr;   // not owned
  int layoutMode = kLayoutFourMarks;  // 0..8 in the settings XML, 9 and 10 only in the dialog
  double thickness = 1.0;
  double markSize = 15.0;
  double markOffset = 5 / 25.4;  // the margin between the design and the marks
  double thicknessRange[2] = {1.0, 2.0};
  double sizeRange[2] = {10.0, 50.0};
  // A hair below 1 mm and 50 mm, as the setters have always compared.
  double marginRange[2] = {0.03937, 1.9685};
  double defaultThickness = 1.0;
  double defaultSize = 15.0;
  double defaultMargin = 5 / 25.4;
  bool segmentedMarks = false;
  double segX = 500;
  double segY = 500;
  double markRect[4] = {0, 0, 0, 0};  // left, top, right, bottom as last built
  bool show = false;
  // Top-right x minus top-left x and bottom-right y minus top-right y of the expected positions.
  double horizontalSpan = 0;
  double verticalSpan = 0;

  explicit CDW_KoltRegMarksBase(CDW_KoltCutter* owner = nullptr) : cutter(owner) {}
  virtual ~CDW_KoltRegMarksBase();
  CDW_KoltRegMarksBase(const CDW_KoltRegMarksBase&) = delete;
  CDW_KoltRegMarksBase& operator=(const CDW_KoltRegMarksBase&) = delete;

  // The four-mark layout and the default thickness, size and margin; nothing else changes.
  virtual void Reset();
  // Places the marks around the page's design. False, with no marks, when there is nothing to
  // surround (this base builds none).
  virtual bool BuildMarks(TDW_KoltDocument* document, TDW_KoltPage* page);
  // The same for the document's current page.
  bool BuildMarks(TDW_KoltDocument* document);
  // The built marks with their names, for the canvas (context in design units).
  virtual void DrawPreview(CDW_DrawContext& context);
  // The built marks at the printed thickness with grey names, for rendered output.
  virtual void DrawForOutput(CDW_DrawContext& context);
  // Turns the found positions into the process-wide alignment; false when it cannot (this base
  // keeps no positions), leaving the alignment as it was.
  virtual bool ComputeAlignment(TDW_KoltDocument* document);
  // True when every built corner mark lies inside the rectangle (inches); touching is inside.
  virtual bool FitsInside(double left, double top, double right, double bottom) const;
  // Each stores a value inside the object's own range (ends included) and answers true; a value
  // outside it, or not a number, changes nothing and answers false.
  virtual bool SetMargin(double inches);
  virtual bool SetSize(double millimetres);
  virtual bool SetThickness(double millimetres);
  // Deletes every mark; the corner pointers become null and the lists empty.
  virtual void ClearMarks();

  void SetLayoutMode(int mode) { layoutMode = mode; }
  void SetSegmentMarks(bool on) { segmentedMarks = on; }
  // A negative step (or not a number) is refused.
  bool SetSegmentStepX(double millimetres);
  bool SetSegmentStepY(double millimetres);
  void SetShow(bool on) { show = on; }
  void GetMarkRect(double out[4]) const {
    for (int i = 0; i < 4; ++i) out[i] = markRect[i];
  }
  bool HasMarks() const { return topLeftMark || topRightMark || bottomLeftMark || bottomRightMark; }

  // Drops the objects that are not selected, keeping the order of the others.
  static std::vector<CDW_KoltObject*>& RemoveUnselected(std::vector<CDW_KoltObject*>& objects);
};
