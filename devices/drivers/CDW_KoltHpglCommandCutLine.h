// Single-segment cut commands: a straight cut (code 3) and a cubic cut (code 4). No builder of this
// program makes them, but the renderers accept them. Device units.
#pragma once

#include "devices/drivers/CDW_KoltHpglCommand.h"

class CDW_KoltHpglCommandCutLine : public CDW_KoltHpglCommand {
 public:
  TDW_CutPoint start;
  TDW_CutPoint end;
  TDW_CutPoint keptStart;  // the two as built
  TDW_CutPoint keptEnd;

  CDW_KoltHpglCommandCutLine(double x0, double y0, double x1, double y1)
      : start(x0, y0), end(x1, y1), keptStart(x0, y0), keptEnd(x1, y1) {}
  CDW_KoltHpglCommand* Clone() const override {
    return new CDW_KoltHpglCommandCutLine(start.x, start.y, end.x, end.y);
  }
  int GetType() const override { return kCutLine; }
};

class CDW_KoltHpglCommandCutCurve : public CDW_KoltHpglCommand {
 public:
  TDW_CutPoint control[4];
  TDW_CutPoint kept[4];
  TDW_CutPointList flattened;

  CDW_KoltHpglCommandCutCurve(const TDW_CutPoint& p0, const TDW_CutPoint& p1, const TDW_CutPoint& p2,
                              const TDW_CutPoint& p3);
  // Copies the four control points; the flattened list stays empty.
  CDW_KoltHpglCommand* Clone() const override;
  int GetType() const override { return kCutCurve; }

  // Appends n points of the cubic at 1/n, 2/n, ..., 1 (n below 3 is taken as 4); no filter.
  void Flatten(const TDW_CutPoint& p0, const TDW_CutPoint& p1, const TDW_CutPoint& p2,
               const TDW_CutPoint& p3, int n);
  // Removes the first `length` units of the flattened polyline, moving the point before an
  // overshooting segment onto it. Fewer than two points: left alone.
  void TrimStart(double length);
};
