/*
 * Makes copies of a list of design objects, either in a grid or turned about a pivot. Both makers
 * measure the union bounds and check the settings before anything is created, so a refused call
 * leaves the out list as it was. Each copy then passes through DuplicateEmit, which takes the
 * placement as a callable. With grouping on, the copies go into one group, and that group is the
 * single entry added to the out list.
 */
#include "designtools/TDW_DuplicateSettings.h"

#include <cmath>
#include <limits>

#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectGroup.h"

namespace {

constexpr const char* kDuplicateCopySuffix = " <dup>";
constexpr const char* kDuplicateGroupName = "<duplicate>";
// Clone's attribute flags: everything the object carries.
constexpr int kDuplicateAllAttributes = 0xFFFF;

// A clone of the source with paths, tags, matrix and bounds, moved or turned by place, its
// effect objects made again and its name marked; it goes into the group or the out list.
template <class Place>
void DuplicateEmit(const CDW_KoltObject& source, CDW_KoltObject* group, std::vector<CDW_KoltObject*>& out,
                   Place place) {
  CDW_KoltObject* copy = source.Clone(kCloneGeometry, kDuplicateAllAttributes);
  // Placing comes before RebuildEffects, so the effects are made again on a copy that already lies
  // at its final place.
  place(*copy);
  copy->RebuildEffects();
  CDW_String name = copy->GetName();
  name.Append(kDuplicateCopySuffix);
  copy->SetName(name);
  if (group != nullptr) {
    group->AddChild(copy);
  } else {
    out.push_back(copy);
  }
}

// Null means no grouping, which DuplicateEmit reads as the order to append to the out list.
CDW_KoltObject* DuplicateNewGroup(bool wanted) {
  if (!wanted) return nullptr;
  auto* group = new CDW_KoltObjectGroup();
  group->SetName(kDuplicateGroupName);
  return group;
}

}  // namespace

std::int64_t TDW_DuplicateSettings::CopyCount(std::size_t objects) const {
  if (rows < 1 || columns < 1) return 0;
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  const std::int64_t grid = std::int64_t(rows) * std::int64_t(columns);
  // The grid product of two 32-bit values always fits 64 bits, so only the factor objects can
  // overflow. Dividing the maximum by it tests that without multiplying; zero objects skip the
  // division and give 0. A 2 x 3 grid of 4 objects gives 24.
  if (objects != 0 && static_cast<std::uint64_t>(grid) > static_cast<std::uint64_t>(kMax) / objects) return kMax;
  return grid * static_cast<std::int64_t>(objects);
}

void TDW_RotatedDuplicateSettings::SetCustomAngle(std::int32_t flag) {
  customAngle = flag;
  // Stores the even step, 45 for a count of 8. A later change of count does not update angle, but
  // StepAngle works from count itself while the flag is 0.
  if (flag == 0 && count >= 1) angle = 360.0 / count;
}

double TDW_RotatedDuplicateSettings::StepAngle() const {
  double step = customAngle != 0 ? angle : (count >= 1 ? 360.0 / count : 0.0);
  return direction == 0 ? -step : step;
}

bool GetUnionBounds(const std::vector<CDW_KoltObject*>& objects, double& left, double& top, double& right,
                    double& bottom) {
  bool any = false;
  for (const CDW_KoltObject* object : objects) {
    if (object == nullptr) continue;
    double x = 0, y = 0, w = 0, h = 0;
    object->GetPosition(x, y);
    object->GetSize(w, h);
    // The first object seeds the rectangle, so the caller's values are written only when there is
    // an object. Boxes at x 1 with width 2 and x 4 with width 1 give left 1 and right 5.
    if (!any) {
      left = x;
      top = y;
      right = x + w;
      bottom = y + h;
      any = true;
      continue;
    }
    left = std::fmin(left, x);
    top = std::fmin(top, y);
    right = std::fmax(right, x + w);
    bottom = std::fmax(bottom, y + h);
  }
  return any;
}

bool MakeDuplicates(const std::vector<CDW_KoltObject*>& objects, std::vector<CDW_KoltObject*>& out,
                    const TDW_DuplicateSettings& settings) {
  double left = 0, top = 0, right = 0, bottom = 0;
  if (!GetUnionBounds(objects, left, top, right, bottom)) return false;
  if (settings.rows < 1 || settings.columns < 1) return false;
  // A union width of 3 with spacing 0.2 gives a step of 3.2, so column 2 moves by 6.4. The finite
  // test below catches unusable bounds as well as spacings.
  const double stepX = (right - left) + settings.horizontalSpacing;
  const double stepY = (bottom - top) + settings.verticalSpacing;
  if (!std::isfinite(stepX) || !std::isfinite(stepY)) return false;
  CDW_KoltObject* group = DuplicateNewGroup(settings.group);
  for (std::int32_t r = 0; r < settings.rows; ++r) {
    for (std::int32_t c = 0; c < settings.columns; ++c) {
      for (const CDW_KoltObject* source : objects) {
        if (source == nullptr) continue;
        DuplicateEmit(*source, group, out, [&](CDW_KoltObject& copy) {
          // Each clone starts at its source's position, so the offset is counted from there and
          // not from the previous copy.
          copy.Translate(c * stepX, r * stepY, kTransformStore);
        });
      }
    }
  }
  if (group != nullptr) out.push_back(group);
  return true;
}

bool MakeRotatedDuplicates(const std::vector<CDW_KoltObject*>& objects, std::vector<CDW_KoltObject*>& out,
                           const TDW_RotatedDuplicateSettings& settings) {
  double left = 0, top = 0, right = 0, bottom = 0;
  if (!GetUnionBounds(objects, left, top, right, bottom)) return false;
  if (settings.count < 1) return false;
  const double step = settings.StepAngle();
  // Any pivot value other than 0 or 2 takes the centre: edges 1 and 5 with an offset of 0.5 put
  // the pivot at 3.5.
  const double pivotX =
      (settings.horizontalPivot == 0 ? left : settings.horizontalPivot == 2 ? right : (left + right) / 2) +
      settings.pivotOffsetX;
  const double pivotY =
      (settings.verticalPivot == 0 ? top : settings.verticalPivot == 2 ? bottom : (top + bottom) / 2) +
      settings.pivotOffsetY;
  if (!std::isfinite(step) || !std::isfinite(pivotX) || !std::isfinite(pivotY)) return false;
  CDW_KoltObject* group = DuplicateNewGroup(settings.group);
  for (std::int32_t i = 0; i < settings.count; ++i) {
    for (const CDW_KoltObject* source : objects) {
      if (source == nullptr) continue;
      DuplicateEmit(*source, group, out, [&](CDW_KoltObject& copy) {
        // The pivot has to be set before the turn, so that all copies turn about one shared point.
        // The angle is i times the step, which keeps rounding from adding up: a count of 4 with
        // direction 0 and no custom angle gives 0, -90, -180 and -270.
        copy.SetReferencePoint(pivotX, pivotY);
        copy.RotateAboutCenter(i * step);
      });
    }
  }
  if (group != nullptr) out.push_back(group);
  return true;
}
