// The registration-mark set of a model: the marks' thickness, size and margin with the ranges its
// setters enforce, the layout, the side-mark spacing, and what the drivers read for optical mark
// sensing and the print-and-cut origin. The print-and-cut subsystem completes it (placing and
// drawing marks).
//
// Units: thickness, size and the side-mark steps in millimetres; margin and the mark rectangle in
// inches; the spans in device units. Main thread, except that a send worker reads it during a send.
#pragma once

class CDW_KoltCutter;
class TDW_KoltDocument;

class CDW_KoltRegMarksBase {
 public:
  static constexpr int kLayoutFourMarks = 3;

  CDW_KoltCutter* cutter = nullptr;  // not owned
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
  double horizontalSpan = 0;  // span of the placed marks
  double verticalSpan = 0;

  explicit CDW_KoltRegMarksBase(CDW_KoltCutter* owner = nullptr) : cutter(owner) {}
  virtual ~CDW_KoltRegMarksBase() = default;

  // The four-mark layout and the default thickness, size and margin; nothing else changes.
  virtual void Reset();
  // Places the marks for the document (the spans follow from them).
  virtual void BuildMarks(TDW_KoltDocument* document) { (void)document; }
  // Each stores a value inside the object's own range (ends included) and answers true; a value
  // outside it, or not a number, changes nothing and answers false.
  virtual bool SetMargin(double inches);
  virtual bool SetSize(double millimetres);
  virtual bool SetThickness(double millimetres);

  void SetLayoutMode(int mode) { layoutMode = mode; }
  void SetSegmentMarks(bool on) { segmentedMarks = on; }
  // A negative step (or not a number) is refused.
  bool SetSegmentStepX(double millimetres);
  bool SetSegmentStepY(double millimetres);
  void SetShow(bool on) { show = on; }
  void GetMarkRect(double out[4]) const {
    for (int i = 0; i < 4; ++i) out[i] = markRect[i];
  }
};
