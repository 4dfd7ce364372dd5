// The knockout: the topmost of the sources is cut out of every source below it, optionally with a
// gap around it, and kept itself only where it lies over them (shrunk with a negative offset).
// The result is a new folder "<Knockout>" holding one group "Back" per lower source and one shape
// "Front"; the sources stay where they are.
//
// Stacking: sources are ordered by their order numbers (TDW_KoltPage::RenumberObjects first).
// Units: the offset in inches. Ownership: the folder belongs to the caller. Main thread only.
#pragma once

#include <cstdint>

#include "shapes/CDW_KoltObjectUtilsBase.h"

struct TDW_KnockoutOptions {
  double offset = 0.0;       // positive: a gap cut around the top object; negative: the top shrinks
  std::int32_t preview = 0;  // 1 for previews; the operation does not read it
};

class CDW_KoltObjectUtilsKnockout : public CDW_KoltObjectUtilsBase {
 public:
  // Null with fewer than two sources, an offset that is not finite, or when no piece comes out.
  CDW_KoltObject* Run(const TDW_KnockoutOptions& options);
};
