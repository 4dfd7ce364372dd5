// The registration-mark set of a model, as far as the drivers read it for optical mark sensing and
// the print-and-cut origin. The print-and-cut subsystem completes it (placing and drawing marks).
#pragma once

class TDW_KoltDocument;

class CDW_KoltRegMarksBase {
 public:
  double markSize = 5;       // millimetres
  double markOffset = 0;     // inches, added to the size converted to inches
  bool segmentedMarks = false;
  double segX = 500;         // millimetres
  double segY = 500;
  double horizontalSpan = 0; // span of the placed marks, device units
  double verticalSpan = 0;
  double markRect[4] = {0, 0, 0, 0};  // origin x and y in inches, then two further values

  virtual ~CDW_KoltRegMarksBase() = default;
  // Places the marks for the document (the spans follow from them).
  virtual void BuildMarks(TDW_KoltDocument* document) { (void)document; }
  void GetMarkRect(double out[4]) const {
    for (int i = 0; i < 4; ++i) out[i] = markRect[i];
  }
};
