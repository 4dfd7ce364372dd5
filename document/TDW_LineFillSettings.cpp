/*
 * Compares hatch records and computes the unclipped parallel lines of one hatch direction.
 * BuildHatchLines reads the object's bounds in inches, converts them to internal units, and lets
 * HatchLineCount refuse a bad spacing or too many lines before its loop starts. BuildLineFill
 * hands record and object to the registered builder instead.
 */
#include "document/TDW_LineFillSettings.h"

#include <cmath>
#include <numbers>
#include <utility>

#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/ObjectServices.h"
#include "geometry/CDW_KoltPathList.h"

bool TDW_LineFillSettings::IsDifferent(const TDW_ObjectRecord& other) const {
  const auto* settings = dynamic_cast<const TDW_LineFillSettings*>(&other);
  return settings == nullptr || Differs(*settings);
}

bool TDW_LineFillSettings::Differs(const TDW_LineFillSettings& other) const {
  return angle != other.angle || spacing != other.spacing || extraDirections != other.extraDirections ||
         alternate != other.alternate || keepOutline != other.keepOutline;
}

// The finite test is there for infinity, which would pass the comparison; NaN fails both.
bool TDW_LineFillSettings::IsUsable() const { return std::isfinite(spacing) && spacing >= kMinimumSpacing; }

CDW_KoltObjectShape* TDW_LineFillSettings::BuildLineFill(CDW_KoltObject* object) const {
  auto build = ObjectServices().buildLineFill;
  if (object == nullptr || build == nullptr) return nullptr;
  return build(*this, *object);
}

double TDW_LineFillSettings::HatchLineCount(double extent) const {
  if (!IsUsable() || !std::isfinite(extent) || extent < 0) return -1;
  const double count = std::floor(extent / (spacing * 96.0)) + 1;
  return count > kMaxHatchLines ? -1 : count;
}

CDW_KoltObjectShape* TDW_LineFillSettings::BuildHatchLines(const CDW_KoltObject* object, double angle) const {
  if (object == nullptr || !std::isfinite(angle)) return nullptr;
  double left = 0, top = 0, width = 0, height = 0;
  object->GetPosition(left, top);
  object->GetSize(width, height);
  left *= UnitsPerInch, top *= UnitsPerInch, width *= UnitsPerInch, height *= UnitsPerInch;
  // The square covers the bounds at any angle.
  const double side = std::sqrt(width * width + height * height) + 40;
  // The count check is what bounds the loop below, which has no line limit of its own. One sum
  // tests all the bounds, since a NaN or infinity in any term makes it not finite.
  if (!std::isfinite(left + top + side) || HatchLineCount(side) < 0) return nullptr;
  const double l = left - (side - width) / 2, r = left + width + (side - width) / 2;
  const double t = top - (side - height) / 2, b = top + height + (side - height) / 2;
  const double cx = left + width / 2, cy = top + height / 2;
  const double step = spacing * UnitsPerInch;
  const double radians = angle * std::numbers::pi / 180.0;
  const double c = std::cos(radians), s = std::sin(radians);
  auto* hatch = new CDW_KoltObjectShape;
  CDW_KoltPathList* list = hatch->GetPathList();
  // The part of the square left over after whole spacings, halved, is the first line's margin.
  const double first = t + std::trunc((side - std::trunc(side / step) * step) * 0.5);
  for (int index = 0;; ++index) {
    const double y = first + index * step;
    if (y >= b) break;
    double x0 = l, x1 = r;
    if (alternate && index % 2 == 1) std::swap(x0, x1);
    const double dy = y - cy;
    // Y grows downwards, so positive angles turn counterclockwise: at 90 degrees a point 10 units
    // right of the centre lands 10 units above it.
    list->MoveTo(cx + (x0 - cx) * c + dy * s, cy - (x0 - cx) * s + dy * c, 0);
    list->LineTo(cx + (x1 - cx) * c + dy * s, cy - (x1 - cx) * s + dy * c);
  }
  list->EndPath(0);
  hatch->UpdateBoundsFromPaths();
  return hatch;
}

const TDW_LineFillSettings* AsLineFillSettings(const TDW_ObjectRecord* record) {
  return dynamic_cast<const TDW_LineFillSettings*>(record);
}
