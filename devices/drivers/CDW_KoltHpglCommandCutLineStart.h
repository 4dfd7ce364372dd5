// The swivel arc that turns a drag knife on the spot: from `from` about `centre` to `to`, the
// shorter way, in steps of at most 20 degrees, ending exactly at `to`. A line start (code 5) begins
// with a pen-up move to its first point; a line continue (code 7) goes on pen-down.
#pragma once

#include "devices/drivers/CDW_KoltHpglCommand.h"

class CDW_KoltHpglCommandCutLineStart : public CDW_KoltHpglCommand {
 public:
  TDW_CutPoint from;
  TDW_CutPoint to;
  TDW_CutPoint centre;
  double radius = 0;
  TDW_CutPointList outputPoints;

  CDW_KoltHpglCommandCutLineStart() = default;
  // Stores the four values and computes the output points again.
  void Build(const TDW_CutPoint& fromPoint, const TDW_CutPoint& toPoint, const TDW_CutPoint& centrePoint,
             double arcRadius);
  CDW_KoltHpglCommand* Clone() const override;
  int GetType() const override { return kCutLineStart; }
};

class CDW_KoltHpglCommandCutLineContinue : public CDW_KoltHpglCommandCutLineStart {
 public:
  CDW_KoltHpglCommand* Clone() const override;
  int GetType() const override { return kCutLineContinue; }
};
