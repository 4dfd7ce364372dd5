#include "shapes/LatticeOutline.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/ObjectServices.h"
#include "document/TDW_LatticeSettings.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"
#include "shapes/ClipperOperations.h"

namespace {

// The lattice's flag of CDW_KoltObject::GetEffectivePathList.
constexpr int kLatticePathListFlag = 2;

CDW_KoltObjectShape* LatticeOutlineService(const TDW_ObjectRecord& record, CDW_KoltObject& source) {
  const TDW_LatticeSettings* settings = AsLatticeSettings(&record);
  return settings != nullptr ? BuildLatticeOutline(*settings, source) : nullptr;
}

struct LatticeBounds {
  double left = 1e300, top = 1e300, right = -1e300, bottom = -1e300;
  void Add(double x, double y) {
    left = std::min(left, x), right = std::max(right, x);
    top = std::min(top, y), bottom = std::max(bottom, y);
  }
  bool Meets(const LatticeBounds& other) const {
    return left <= other.right && other.left <= right && top <= other.bottom && other.top <= bottom;
  }
};

// The box of the points of a contour, in internal units.
LatticeBounds LatticeBoundsOf(const CDW_KoltPath& contour) {
  LatticeBounds box;
  for (const CDW_KoltPathNode* node : contour.nodes) box.Add(node->x, node->y);
  return box;
}

// Deletes the bars that cannot reach the area: they change neither the bars inside the object nor
// the object less the bars, and the many bars of a turned lattice's grown area would only slow the
// booleans down. One bar is always kept, so that a family still takes part as it is.
void LatticeDropBarsOutside(CDW_KoltObjectShape& bars, const LatticeBounds& area) {
  std::vector<CDW_KoltPath*>& contours = bars.GetPathList()->paths;
  std::vector<CDW_KoltPath*> kept, dropped;
  kept.reserve(contours.size());
  for (CDW_KoltPath* contour : contours)
    (LatticeBoundsOf(*contour).Meets(area) ? kept : dropped).push_back(contour);
  if (kept.empty() && !dropped.empty()) {
    kept.push_back(dropped.front());
    dropped.erase(dropped.begin());
  }
  for (CDW_KoltPath* contour : dropped) delete contour;
  contours.swap(kept);
  bars.GetPathList()->rolesStale = 1;
  bars.GetPathList()->UpdateBounds();
}

}  // namespace

CDW_KoltObjectShape* BuildLatticeOutline(const TDW_LatticeSettings& settings, CDW_KoltObject& object) {
  const bool columns = (settings.lines & TDW_LatticeSettings::kLinesColumns) != 0;
  const bool rows = (settings.lines & TDW_LatticeSettings::kLinesRows) != 0;
  if (!columns && !rows) return nullptr;
  double left = 0, top = 0, width = 0, height = 0;
  object.GetPosition(left, top);
  object.GetSize(width, height);
  std::unique_ptr<CDW_KoltObjectShape> columnBars(settings.BuildColumns(left, top, width, height));
  std::unique_ptr<CDW_KoltObjectShape> rowBars(settings.BuildRows(left, top, width, height));
  // A family that was asked for but refused (damaged record) leaves no lattice at all.
  if ((columns && !columnBars) || (rows && !rowBars)) return nullptr;
  // The pattern (the union of the families) is centred on the object by its bounds, which are
  // those of its families together.
  LatticeBounds pattern;
  for (const CDW_KoltObjectShape* bars : {columnBars.get(), rowBars.get()})
    if (bars != nullptr)
      for (const CDW_KoltPath* contour : bars->GetPathList()->paths) {
        const LatticeBounds box = LatticeBoundsOf(*contour);
        pattern.Add(box.left, box.top);
        pattern.Add(box.right, box.bottom);
      }
  const double dx = ((left + width / 2) * UnitsPerInch - (pattern.left + pattern.right) / 2) / UnitsPerInch;
  const double dy = ((top + height / 2) * UnitsPerInch - (pattern.top + pattern.bottom) / 2) / UnitsPerInch;
  LatticeBounds area;
  area.Add(left * UnitsPerInch - 1, top * UnitsPerInch - 1);
  area.Add((left + width) * UnitsPerInch + 1, (top + height) * UnitsPerInch + 1);
  for (CDW_KoltObjectShape* bars : {columnBars.get(), rowBars.get()}) {
    if (bars == nullptr) continue;
    bars->Translate(dx, dy, kTransformStore);
    LatticeDropBarsOutside(*bars, area);
  }
  std::unique_ptr<CDW_KoltObjectShape> united;
  CDW_KoltObjectShape* bars = columnBars ? columnBars.get() : rowBars.get();
  if (columnBars && rowBars) {
    united.reset(BooleanOfObjects(columnBars.get(), rowBars.get(), kClipperUnion, false));
    if (!united) return nullptr;
    bars = united.get();
  }

  TDW_ClipperOptions options;
  options.simplifyResult = true;
  // Whatever outline the object outputs, except a lattice it may still carry: that is what is
  // being built.
  options.pathListSelector = TDW_ClipperOptions::kSelectAllEffects & ~kLatticePathListFlag;
  const int code = settings.inverse ? kClipperBMinusA : kClipperIntersection;
  std::unique_ptr<CDW_KoltObjectShape> outline(ClipperBooleanOfObjects(bars, &object, code, options));
  if (!outline || outline->GetPathList()->PathCount() == 0) return nullptr;
  object.CopyAttributesTo(*outline, kAttrStroke | kAttrFill);
  outline->MergeTagsFrom(object);
  outline->SetSource(&object);
  return outline.release();
}

void RegisterLatticeBuilder() { ObjectServices().buildLattice = &LatticeOutlineService; }
