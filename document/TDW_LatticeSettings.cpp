/*
 * Compares lattice records and turns one into a shape made of parallel rectangles. BuildColumns
 * and BuildRows filter on the bits of lines and pass on to BuildStripes, which gets a bounded
 * count from BarCount before it allocates and then lays out the bars in inches, scaled to internal
 * units. BuildOutline goes another way and hands record and object to the builder registered with
 * the object services.
 */
#include "document/TDW_LatticeSettings.h"

#include <algorithm>
#include <cmath>

#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/ObjectServices.h"
#include "geometry/CDW_KoltPathList.h"

namespace {

// Steps per internal unit of the grid outlines are clipped on.
constexpr double kLatticeGridSteps = 100.0;

}  // namespace

bool TDW_LatticeSettings::IsDifferent(const TDW_ObjectRecord& other) const {
  const auto* lattice = dynamic_cast<const TDW_LatticeSettings*>(&other);
  return lattice == nullptr || Differs(*lattice);
}

// A NaN field compares unequal even to itself, so a record holding one differs from its own copy.
bool TDW_LatticeSettings::Differs(const TDW_LatticeSettings& other) const {
  return lineWidth != other.lineWidth || gap != other.gap || angle != other.angle ||
         rotation != other.rotation || inverse != other.inverse || lines != other.lines;
}

CDW_KoltObjectShape* TDW_LatticeSettings::BuildOutline(CDW_KoltObject* object) const {
  auto build = ObjectServices().buildLattice;
  if (object == nullptr || build == nullptr) return nullptr;
  return build(*this, *object);
}

CDW_KoltObjectShape* TDW_LatticeSettings::BuildColumns(double left, double top, double width,
                                                       double height) const {
  if ((lines & kLinesColumns) == 0) return nullptr;
  return BuildStripes(left, top, width, height, true);
}

CDW_KoltObjectShape* TDW_LatticeSettings::BuildRows(double left, double top, double width,
                                                    double height) const {
  if ((lines & kLinesRows) == 0) return nullptr;
  return BuildStripes(left, top, width, height, false);
}

double TDW_LatticeSettings::MaxBars(double extent) {
  if (!std::isfinite(extent) || extent < 0) return 0;
  // At 96 units per inch, 1 inch allows 9601 bars; 3 inches would allow 28801 and is cut to 20000.
  return std::min(kMaxBarsPerFamily, std::floor(extent * UnitsPerInch * kLatticeGridSteps) + 1);
}

double TDW_LatticeSettings::BarCount(double extent) const {
  const double period = lineWidth + gap;
  // Checked before any division: a damaged record must not turn into a count at all.
  if (!std::isfinite(lineWidth) || !std::isfinite(gap) || !std::isfinite(period) || !(period > 0)) return -1;
  if (!std::isfinite(extent) || extent < 0) return -1;
  // The bar at offset 0 adds the one: width 0.1 and gap 0.3 across 1 inch give floor(2.5) + 1 = 3
  // bars, at 0, 0.4 and 0.8. A tiny period can push the quotient to infinity, which the next check
  // refuses.
  const double count = std::floor(extent / period) + 1;
  if (!std::isfinite(count) || count > MaxBars(extent)) return -1;
  return count;
}

CDW_KoltObjectShape* TDW_LatticeSettings::BuildStripes(double left, double top, double width, double height,
                                                       bool columns) const {
  if (!std::isfinite(left) || !std::isfinite(top) || !std::isfinite(angle) || !std::isfinite(rotation))
    return nullptr;
  double w = width, h = height;
  // Rows grow too when only the angle is set, so both families share one centre. A 3 by 4
  // rectangle has diagonal 5 and becomes 13 by 14.
  if (angle != 0 || rotation != 0) {
    // Turned bars must still cover the rectangle: the area grows by twice its diagonal.
    const float fw = static_cast<float>(width), fh = static_cast<float>(height);
    const double diagonal = std::sqrt(fw * fw + fh * fh);
    w = width + 2 * diagonal;
    h = height + 2 * diagonal;
  }
  if (!std::isfinite(w) || !std::isfinite(h)) return nullptr;
  const double count = BarCount(columns ? w : h);
  // A refusal (-1) ends here, before the shape exists, so no early return has anything to free.
  if (count < 1) return nullptr;
  const double period = lineWidth + gap;
  const double s = UnitsPerInch;
  auto* shape = new CDW_KoltObjectShape;
  CDW_KoltPathList* list = shape->GetPathList();
  const int bars = static_cast<int>(count);
  for (int i = 0; i < bars; ++i) {
    // Multiplying by the index keeps rounding errors from adding up over many bars.
    const double start = (columns ? left : top) + i * period;
    const double rect[4] = {columns ? start * s : left * s, columns ? top * s : start * s,
                            columns ? (start + lineWidth) * s : (left + w) * s,
                            columns ? (top + h) * s : (start + lineWidth) * s};
    list->AddRect(rect);
  }
  list->UpdateBounds();
  shape->SetReferencePoint(left + w / 2, top + h / 2);
  // Stored in the shape's matrix, so that the second turn composes with the first.
  if (columns && angle != 0) shape->Rotate(angle, angle, 0, 0, kTransformStore);
  // Rows take only this turn: with angle 30 and rotation 10 the columns end up at 40 degrees, the
  // rows at 10.
  if (rotation != 0) shape->Rotate(rotation, rotation, 0, 0, kTransformStore);
  return shape;
}

const TDW_LatticeSettings* AsLatticeSettings(const TDW_ObjectRecord* record) {
  return dynamic_cast<const TDW_LatticeSettings*>(record);
}
