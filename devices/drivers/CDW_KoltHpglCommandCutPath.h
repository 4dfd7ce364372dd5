// The path command: every line and curve of one contour as the builder received them (input
// points) and, once the command list has applied overcut and drag-knife compensation, the points
// the renderers cut (output points). Device units. The command owns all its points.
#pragma once

#include <cstdint>

#include "devices/drivers/CDW_KoltHpglCommand.h"

class CDW_KoltHpglCommandCutPath : public CDW_KoltHpglCommand {
 public:
  TDW_CutPointList outputPoints;
  TDW_CutPointList inputPoints;
  std::uint8_t closed = 0;
  std::uint8_t pierce = 0;  // each point is a separate plunge

  // A new empty path: no points, flags clear.
  CDW_KoltHpglCommand* Clone() const override { return new CDW_KoltHpglCommandCutPath(); }
  int GetType() const override { return kCutPath; }

  // ---- filling (the builder) ----
  // Appends (x0, y0) into an empty path, then (x1, y1) unless the segment's two ends lie within
  // 1 unit in both axes. Returns the start when it was appended now, else the end when appended,
  // else null. The record stays owned by the path.
  TDW_CutPoint* AddSegment(double x0, double y0, double x1, double y1);
  // Pierce mode: marks the path pierce and appends (x1, y1) without filtering.
  TDW_CutPoint* AddPiercePoint(double x1, double y1);
  // Flattens a cubic into chords of 30 units (40 from a length of 300), at least 3, dropping points
  // within 1 unit of the last kept one. Returns the start when appended now, else the first
  // flattened point appended, else null.
  TDW_CutPoint* AddCurve(double x0, double y0, double x1, double y1, double x2, double y2, double x3,
                         double y3);
  // Direction in [0, 360) of the last two input points; 0 with fewer than two.
  double LastInputDirection() const;

  // ---- cutting geometry (the command list) ----
  // Restarts a closed path at the first segment that points within 5 degrees of the blade
  // direction, else at the segment closest to it; pass marks keep their indexes, renumbered.
  void RotateClosedStart(double bladeDirection);
  // Extends both ends by `length` along their end segments (overcut style 1).
  void ExtendEnds(double length);
  // Re-cuts the first `length` units of a closed path (overcut style 0).
  void RecutStart(double length);
  // Output points := copies of the input points.
  void CopyInputToOutput();
  // Output points := the drag-knife path for a blade trailing the tool axis by `offset`.
  void Compensate(double offset);
  // Appends the corner swing about V from A to E with radius r in steps of at most 22 degrees.
  void AddCornerArc(const TDW_CutPoint& a, const TDW_CutPoint& e, const TDW_CutPoint& v, double r);

 private:
  void AppendOutput(double x, double y, std::int32_t flags = 0, std::int32_t mark = 0);
};
