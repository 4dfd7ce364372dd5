// The logic the print-and-cut wizards share, free of any window: the mapping between the cutter
// head and mark space, which found slot a confirmed corner fills, where the head goes for each
// corner page, which page follows a confirmed mark, and completing the corners the chosen layout
// leaves out before the mark set computes its alignment.
//
// Mark space is the mark set's own frame: slot 0 is its found top-left, 1 top-right, 2
// bottom-left, 3 bottom-right. A vertical mat keeps the cutter's corners in that order; a
// horizontal mat turns them (the cutter's top-left is slot 2, top-right 0, bottom-left 3,
// bottom-right 1). Units: device units; mat sizes in inches.
#pragma once

#include <cstdint>
#include <string>

#include "printcut/TDW_RegMarkRecord.h"

class TDW_PrintCutConversion {
 public:
  int orientation = 1;                      // 0 horizontal mat, 1 vertical mat
  double matWidth = 0, matHeight = 0;       // inches
  double unitsX = 1016, unitsY = 1016;      // device units per inch
  double laserX = 0, laserY = 0;            // device units
  bool addLaserY = false;                   // the machines whose laser sits the other way along y

  // Head position without the laser offset.
  TDW_RegMarkPoint RemoveLaserOffset(double headX, double headY) const;
  // A head position (already without the laser offset) in mark space, and back again; the two are
  // exact inverses.
  TDW_RegMarkPoint HeadToMark(double x, double y) const;
  TDW_RegMarkPoint MarkToHead(double a, double b) const;
};

class TDW_PrintCutWizardFlow {
 public:
  // Pages of the manual wizard.
  enum Page : int { kIntro = 0, kTopLeft = 1, kTopRight = 2, kBottomLeft = 3, kBottomRight = 4 };
  // Layout modes of the mark set that walk three corners.
  static constexpr int kLayoutWithTopRight = 1;
  static constexpr int kLayoutWithBottomLeft = 2;
  // The page's registration kind whose marks are absolute points.
  static constexpr int kAbsolutePage = 2;

  // What confirming a mark on a page does next.
  struct Step {
    int nextPage = -1;       // the page to show after recording; -1 none
    bool applyFirst = false; // the settings must be applied (and accepted) before recording
    bool finish = false;     // the wizard ends with 'ok  ' after recording
  };

  // The found slot of a corner page (1 to 4) for the mat orientation; -1 for other pages.
  static int SlotOf(int page, int orientation);
  static Step AfterMark(int page, int layoutMode, bool absolutePage);
  // The page Previous shows: the page whose confirmation led here, else the top-left page; -1
  // when the page is the intro or the top-left page (the caller steps back by one).
  static int PreviousPage(int page, int layoutMode, bool absolutePage);
  // Whether a layout walks all four corners on a page that is not absolute.
  static bool WalksFourCorners(int layoutMode) {
    return layoutMode != kLayoutWithTopRight && layoutMode != kLayoutWithBottomLeft;
  }

  // Where the head goes for a corner page, in mark space. docWidth and docHeight are the
  // document's mat size in inches.
  static TDW_RegMarkPoint PageTarget(int page, const TDW_RegMarkRecord& record, int orientation, double docWidth,
                                     double docHeight, double unitsX, double unitsY);

  // After the last corner of a page that is not absolute: fills the slot of the corner the layout
  // did not confirm as a parallelogram of the three that were (never one that was confirmed).
  // Answers the filled slot, or -1 when all four were confirmed.
  static int CompleteCorners(TDW_RegMarkRecord& record, int orientation, int layoutMode);

  // "%.2f, %.2f" of a point, each value first rounded to single precision, then divided by the
  // driver's units per inch.
  static std::string FormatReadout(const TDW_RegMarkPoint& point, double unitsPerInch);
};
