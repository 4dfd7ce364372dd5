/*
 * Walks the flattened outline of another object and drops a node at regular distances along it.
 * NewPierceObject makes the object and has Build fill it; PierceService gives the object services
 * the same route for a settings record, and RegisterPierceBuilder hooks it in. Build works on a
 * flattened copy of the outline, and a failed walk leaves no partial geometry behind.
 */
#include "designtools/CDW_KoltObjectPierce.h"

#include <cmath>
#include <memory>

#include "document/ObjectServices.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"

namespace {

// Effective outline flags: everything but a line fill or a pierce of the source.
constexpr int kPierceSourceFlags = 0xFFFF & ~(8 | 0x10);
// Flattening step of the source outline, internal units.
constexpr double kPierceFlattenStep = 5.0;

CDW_KoltObject* PierceService(const TDW_ObjectRecord& record, CDW_KoltObject& source) {
  const TDW_PierceSettings* settings = AsPierceSettings(&record);
  return settings != nullptr ? NewPierceObject(*settings, &source) : nullptr;
}

}  // namespace

CDW_KoltObjectPierce::CDW_KoltObjectPierce() { kind_ = kKindPierce; }

// The cast needs the base's copy to be a CDW_KoltObjectPierce, so NewSameKind must keep returning
// this class.
CDW_KoltObject* CDW_KoltObjectPierce::Clone(int flags, int attrFlags) const {
  auto* copy = static_cast<CDW_KoltObjectPierce*>(CDW_KoltObjectShape::Clone(flags, attrFlags));
  copy->settings_ = settings_;
  copy->SetFillColor(fillColor_);
  if ((attrFlags & kAttrNames) != 0) {
    copy->SetLibraryName(GetLibraryName());
    copy->SetName(GetName());
  }
  return copy;
}

bool CDW_KoltObjectPierce::Build(CDW_KoltObject* object, const TDW_PierceSettings* settings) {
  // Recorded before the checks, so a failed build still names the object here, while SetSource is
  // reached on success alone.
  pierced_ = object;
  ClearGeometry();
  if (object == nullptr || settings == nullptr || !settings->IsUsable()) return false;
  settings_ = *settings;
  CDW_KoltPathList flat;
  flat.AppendCopiesOf(object->GetEffectivePathList(kPierceSourceFlags), 0);
  flat.FlattenPaths(kPierceFlattenStep, 1.0, false);
  const double spacing = settings_.size * UnitsPerInch;
  CDW_KoltPathList* list = GetPathList();
  double points = 0;
  for (const CDW_KoltPath* contour : flat.paths) {
    if (contour->nodes.empty()) continue;
    const CDW_KoltPathNode* first = contour->nodes.front();
    CDW_KoltPath* out = list->MoveTo(first->x, first->y, 0);
    out->pierce = 1;
    // Points at k x spacing from the first node, measured along the polyline; several may fall on
    // one long segment, and the rest after the last multiple adds nothing.
    double walked = 0;
    double next = spacing;
    std::int64_t k = 1;
    for (std::size_t i = 1; i < contour->nodes.size(); ++i) {
      const CDW_KoltPathNode* a = contour->nodes[i - 1];
      const CDW_KoltPathNode* b = contour->nodes[i];
      const double length = std::hypot(b->x - a->x, b->y - a->y);
      if (!std::isfinite(length)) {
        ClearGeometry();
        return false;
      }
      // On entry next is always greater than walked, so a segment of zero length never enters the
      // loop and the division by length is sound. With a spacing of 48 units, a contour 100 units
      // long gets nodes at 0, 48 and 96.
      while (next <= walked + length) {
        // The count runs on over all contours of the object, not for each contour anew.
        if (++points > kMaxPoints) {
          ClearGeometry();
          return false;
        }
        const double f = (next - walked) / length;
        list->LineTo(a->x + f * (b->x - a->x), a->y + f * (b->y - a->y));
        // Multiplied out from k instead of adding spacing each time, so rounding errors do not
        // pile up on long contours.
        next = static_cast<double>(++k) * spacing;
      }
      walked += length;
    }
  }
  list->EndPath(0);
  UpdateBoundsFromPaths();
  SetSource(object);
  return true;
}

void CDW_KoltObjectPierce::ResizeUniform(double sx, double sy) {
  // Factors of 2 and 1 scale by 2; factors of 0.5 and 1.5 tie and scale by 1.5.
  const double factor = std::fabs(sy - 1) < std::fabs(sx - 1) ? sx : sy;
  Scale(factor, factor, 0);
}

CDW_KoltObjectPierce* NewPierceObject(const TDW_PierceSettings& settings, CDW_KoltObject* object) {
  if (object == nullptr) return nullptr;
  auto pierce = std::make_unique<CDW_KoltObjectPierce>();
  if (!pierce->Build(object, &settings)) return nullptr;
  return pierce.release();
}

void RegisterPierceBuilder() { ObjectServices().buildPierce = &PierceService; }
