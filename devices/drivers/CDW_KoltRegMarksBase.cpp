#include "devices/drivers/CDW_KoltRegMarksBase.h"

namespace {

// False for NaN too, so that a damaged value never gets in.
bool RegMarksValueInRange(double value, const double range[2]) { return value >= range[0] && value <= range[1]; }

bool RegMarksStoreInRange(double& field, double value, const double range[2]) {
  if (!RegMarksValueInRange(value, range)) return false;
  field = value;
  return true;
}

}  // namespace

void CDW_KoltRegMarksBase::Reset() {
  layoutMode = kLayoutFourMarks;
  thickness = defaultThickness;
  markSize = defaultSize;
  markOffset = defaultMargin;
}

bool CDW_KoltRegMarksBase::SetMargin(double inches) { return RegMarksStoreInRange(markOffset, inches, marginRange); }

bool CDW_KoltRegMarksBase::SetSize(double millimetres) { return RegMarksStoreInRange(markSize, millimetres, sizeRange); }

bool CDW_KoltRegMarksBase::SetThickness(double millimetres) {
  return RegMarksStoreInRange(thickness, millimetres, thicknessRange);
}

bool CDW_KoltRegMarksBase::SetSegmentStepX(double millimetres) {
  if (!(millimetres >= 0)) return false;
  segX = millimetres;
  return true;
}

bool CDW_KoltRegMarksBase::SetSegmentStepY(double millimetres) {
  if (!(millimetres >= 0)) return false;
  segY = millimetres;
  return true;
}
