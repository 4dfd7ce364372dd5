// The record of one print-and-cut run: whether the marks are known already (a repeated job), the
// four marks' expected machine positions as the mark set built them, and the four found slots the
// wizards fill. The cut front end owns it, zeroes it at the start of every run and lends it to
// the wizards.
//
// Units: device units of the cutter model. Expected positions are in the design's frame; found
// slots are in mark space (see TDW_PrintCutConversion). Main thread only.
#pragma once

struct TDW_RegMarkPoint {
  double x = 0;
  double y = 0;
};

inline bool operator==(const TDW_RegMarkPoint& a, const TDW_RegMarkPoint& b) { return a.x == b.x && a.y == b.y; }

struct TDW_RegMarkRecord {
  // Indexes of the expected positions (the corners as seen on the cutter).
  enum Corner : int { kTopLeft = 0, kTopRight = 1, kBottomLeft = 2, kBottomRight = 3 };

  bool marksFound = false;
  TDW_RegMarkPoint expected[4];  // top-left, top-right, bottom-left, bottom-right
  TDW_RegMarkPoint found[4];     // slots 0 to 3

  // Back to the zeroed record of a new run.
  void Clear() { *this = TDW_RegMarkRecord(); }
};
