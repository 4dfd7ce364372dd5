/*
 * Copies an object's single contour into a guide of straight segments and converts between points
 * and distances along it. BuildGuideFor creates a guide, fills it through BuildFromObject and
 * attaches it to the object; LengthToPoint and PointAtLength then walk the stored segments from
 * the start. Both need exactly one contour in the guide and return false otherwise.
 */
#include "document/CDW_KoltObjectPath.h"

#include <cmath>

#include "geometry/CDW_KoltPathList.h"
#include "geometry/SegmentGeometry.h"
#include "document/TDW_KoltPageTextServices.h"
#include "geometry/CDW_KoltPath.h"

namespace {

// Every effect outline a guide may be built from: rhinestones, lattice, shadow, line fill, pierce.
constexpr int kAllEffectOutlines = 0x1F;
// Flattening step of a guide, internal units.
constexpr double kGuideStep = 5.0;
// How close a point must come to the guide to count as on it, internal units.
constexpr double kNearGuide = 4.0;

// The distance is not clamped: a negative one lands before a, one above the length lands beyond b.
// Coinciding points return a, which avoids a division by zero.
CDW_PointD PointTowards(const CDW_PointD& a, const CDW_PointD& b, double distance) {
  const double length = std::hypot(b.x - a.x, b.y - a.y);
  if (length == 0.0) return a;
  return {a.x + (b.x - a.x) * distance / length, a.y + (b.y - a.y) * distance / length};
}

// The text layout measures with single-precision square roots.
double SingleLength(const CDW_PointD& a, const CDW_PointD& b) {
  const float dx = static_cast<float>(b.x - a.x);
  const float dy = static_cast<float>(b.y - a.y);
  return static_cast<double>(std::sqrt(dx * dx + dy * dy));
}

// The only contour of the guide's own outline, or null.
const CDW_KoltPath* SingleContour(const CDW_KoltPathList* list) {
  return list != nullptr && list->PathCount() == 1 ? list->PathAt(0) : nullptr;
}

}  // namespace

CDW_KoltObjectPath::CDW_KoltObjectPath() { kind_ = kKindPath; }

CDW_KoltObject* CDW_KoltObjectPath::NewSameKind() const { return new CDW_KoltObjectPath(); }

bool CDW_KoltObjectPath::BuildFromObject(CDW_KoltObject* source) {
  if (source == nullptr) return false;
  Reset();
  // Set before the contour is checked, so the source is recorded even when the build returns
  // false.
  guideSource_ = source;
  const CDW_KoltPath* contour = SingleContour(source->GetEffectivePathList(kAllEffectOutlines));
  if (contour == nullptr) return false;
  CDW_KoltPath* flat = FlattenPath(*contour, kGuideStep, 1.0, false);
  GetPathList()->Clear();
  if (flat != nullptr) GetPathList()->AppendPath(flat);
  UpdateBoundsFromPaths();
  // Runs last, so the service finds the new outline and bounds in place.
  if (owner_ != nullptr && TextServices().rebuildGuide != nullptr) TextServices().rebuildGuide(owner_);
  return true;
}

bool CDW_KoltObjectPath::LengthToPoint(double x, double y, double& length) const {
  length = 0.0;
  const CDW_KoltPath* contour = SingleContour(GetPathList());
  if (contour == nullptr) return false;
  const CDW_PointD target{x * UnitsPerInch, y * UnitsPerInch};
  double best = 999999.0;
  const CDW_KoltPathNode* start = nullptr;
  for (const CDW_KoltPathNode* node : contour->nodes) {
    if (node->IsHandle()) continue;
    if (start != nullptr) {
      const CDW_PointD a{start->x, start->y};
      const CDW_PointD b{node->x, node->y};
      CDW_PointD foot;
      const double distance = DistancePointToSegment(target, a, b, &foot);
      // The first segment in walking order that comes within 4 units ends the search. With
      // segments of 30 and 40 and a foot 10 into the second, length is 30 + 10 = 40.
      if (distance < best && distance < kNearGuide) {
        length += SingleLength(a, foot);
        return true;
      }
      if (distance < best) best = distance;
      length += SingleLength(a, b);
    }
    start = node;
  }
  return false;
}

bool CDW_KoltObjectPath::PointAtLength(double d, CDW_PointD& point, CDW_PointD& next) const {
  const CDW_KoltPath* contour = SingleContour(GetPathList());
  if (contour == nullptr || contour->NodeCount() < 2) return false;
  double sum = 0.0;
  const int count = contour->NodeCount();
  for (int i = 0; i + 1 < count; ++i) {
    const CDW_PointD a{contour->nodes[i]->x, contour->nodes[i]->y};
    const CDW_PointD b{contour->nodes[i + 1]->x, contour->nodes[i + 1]->y};
    const double segment = std::hypot(b.x - a.x, b.y - a.y);
    sum += segment;
    // Sum already includes this segment, so sum - d is what remains to its end. With segments of
    // 10 and 20, d = 14 gives 20 - (30 - 14) = 4 into the second.
    if (d < sum) {
      point = PointTowards(a, b, segment - (sum - d));
      next = b;
      return true;
    }
  }
  const CDW_PointD a{contour->nodes[count - 2]->x, contour->nodes[count - 2]->y};
  const CDW_PointD b{contour->nodes[count - 1]->x, contour->nodes[count - 1]->y};
  // At or past the end, the point stays one unit short of the last node, so point and next still
  // differ and give a direction.
  point = PointTowards(a, b, SingleLength(a, b) - 1.0);
  next = b;
  return true;
}

bool CDW_KoltObjectPath::BuildGuideFor(CDW_KoltObject& object, bool recreate) {
  const CDW_KoltPathList* output = object.GetOutputPathList();
  // Tested before the present guide is touched, so this failure leaves it attached.
  if (output == nullptr || output->PathCount() != 1) return false;
  if (object.GetPathGuide() != nullptr) {
    if (!recreate) return true;
    object.SetPathGuide(nullptr);
  }
  auto* guide = new CDW_KoltObjectPath();
  const bool built = guide->BuildFromObject(&object);
  // Attached even when the build failed, so a false result does not mean the object has no guide.
  // The new guide has no owner yet.
  object.SetPathGuide(guide);
  return built;
}

CDW_KoltObjectPath* CDW_KoltObjectPath::GuideOf(const CDW_KoltObject& object) {
  CDW_KoltObject* guide = object.GetPathGuide();
  if (guide == nullptr || guide->GetKind() != kKindPath) return nullptr;
  return static_cast<CDW_KoltObjectPath*>(guide);
}
