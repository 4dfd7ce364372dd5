// CDW_KoltObjectUtilsRemoveDoubleLines: removes one contour of each nearly identical pair inside
// an object, as tracing an outline drawing gives two contours for every drawn line (one on each
// side of the ink).
//
// Two contours pair up when each of their four bounds (left, top, right, bottom, internal units)
// differs by at most the tolerance; of a pair the narrower is deleted (on equal widths the earlier
// contour). Works on each source object's own path list, in place; main thread only.
#pragma once

#include <cstdint>

#include "shapes/CDW_KoltObjectUtilsBase.h"

class CDW_KoltObjectUtilsRemoveDoubleLines : public CDW_KoltObjectUtilsBase {
 public:
  CDW_KoltObjectUtilsRemoveDoubleLines() = default;
  ~CDW_KoltObjectUtilsRemoveDoubleLines() override;

  // RemoveDoubles on every source in order with the tolerance (internal units); true. A negative
  // or non-finite tolerance pairs nothing.
  bool Apply(double tolerance);
  // The same for callers that pass a flag along (it is not used); answers 1.
  std::int32_t Run(double tolerance, std::int32_t flag);
  // false for a missing object, else true; an object with fewer than two contours is unchanged.
  bool RemoveDoubles(CDW_KoltObject* object);

  double GetTolerance() const { return tolerance_; }

 private:
  double tolerance_ = 0;
};
