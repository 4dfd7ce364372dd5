// The registration-mark sets that know where their corners lie on the machine: the expected
// positions of the last build, the positions the cutter or the user found, and the alignment that
// maps one onto the other. CDW_KoltRegMarks_AutoScan is the common parent of the two optical
// layouts (CDW_KoltRegMarks_AutoScanQel.h, CDW_KoltRegMarks_AutoScanQelVantor.h), which differ
// only in the corner marks' shapes, names and colour.
//
// Units: positions in device units of the owning model; the alignment in inches and degrees.
#pragma once

#include <cstdint>

#include "devices/drivers/CDW_KoltRegMarksBase.h"

// The corner marks of one mat orientation; corners are numbered top-left, top-right,
// bottom-right, bottom-left.
struct TDW_RegMarkCornerLayout {
  int crossCorner;  // the corner that carries the cross-shaped mark; the others are L marks
  const char* names[4];
};

class CDW_KoltRegMarks : public CDW_KoltRegMarksBase {
 public:
  // Top-left x, y; top-right x, y; bottom-left x, y; bottom-right x, y: copied as one block.
  double expected[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  // Top-left, top-right, bottom-left, bottom-right; each x, y.
  double found[4][2] = {{0, 0}, {0, 0}, {0, 0}, {0, 0}};

  using CDW_KoltRegMarksBase::BuildMarks;
  using CDW_KoltRegMarksBase::CDW_KoltRegMarksBase;

  // From the top-left, top-right and bottom-right corners. Positions that coincide (no distance
  // to scale by) or that are not finite are refused with false, and the alignment stays as it was.
  bool ComputeAlignment(TDW_KoltDocument* document) override;

  void SetFoundTopLeft(double x, double y) { SetFound(0, x, y); }
  void SetFoundTopRight(double x, double y) { SetFound(1, x, y); }
  void SetFoundBottomLeft(double x, double y) { SetFound(2, x, y); }
  void SetFoundBottomRight(double x, double y) { SetFound(3, x, y); }

 protected:
  // The build both optical layouts share: corner marks by the layout of the document's mat
  // orientation, side marks when on, expected positions, spans and the mark rectangle.
  bool BuildLayout(TDW_KoltDocument* document, TDW_KoltPage* page, const TDW_RegMarkCornerLayout& vertical,
                   const TDW_RegMarkCornerLayout& horizontal, std::uint32_t colour);

 private:
  void SetFound(int corner, double x, double y) {
    found[corner][0] = x;
    found[corner][1] = y;
  }
};

class CDW_KoltRegMarks_AutoScan : public CDW_KoltRegMarks {
 public:
  using CDW_KoltRegMarks::CDW_KoltRegMarks;
  using CDW_KoltRegMarksBase::BuildMarks;
};
