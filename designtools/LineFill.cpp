/*
 * Hatches an object by clipping generated lines against its outline, once per direction, and
 * gathers the pieces in one new shape. BuildLineFill calls BuildHatch for each angle, and
 * LineFillService adapts it to the callback that RegisterLineFillBuilder installs.
 */
#include "designtools/LineFill.h"

#include <memory>

#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/ObjectServices.h"
#include "document/TDW_LineFillSettings.h"
#include "geometry/CDW_KoltPathList.h"
#include "shapes/ClipperOperations.h"

namespace {

// CDW_KoltObject::GetEffectivePathList flags of the line fill and the pierce: an object is hatched
// by its own (or shadow) outline, never by a fill or pierce it still carries.
constexpr int kLineFillPathFlag = 8;
constexpr int kPiercePathFlag = 0x10;

CDW_KoltObjectShape* LineFillService(const TDW_ObjectRecord& record, CDW_KoltObject& source) {
  const TDW_LineFillSettings* settings = AsLineFillSettings(&record);
  return settings != nullptr ? BuildLineFill(*settings, source) : nullptr;
}

}  // namespace

CDW_KoltObjectShape* BuildHatch(const TDW_LineFillSettings& settings, const CDW_KoltObject* object, double angle) {
  std::unique_ptr<CDW_KoltObjectShape> lines(settings.BuildHatchLines(object, angle));
  if (!lines) return nullptr;
  TDW_ClipperOptions options;
  options.simplifyResult = false;
  options.pathListSelector = TDW_ClipperOptions::kSelectAllEffects & ~(kLineFillPathFlag | kPiercePathFlag);
  return ClipperBooleanOfObjects(lines.get(), object, kClipperIntersection, options);
}

CDW_KoltObjectShape* BuildLineFill(const TDW_LineFillSettings& settings, CDW_KoltObject& object) {
  auto result = std::make_unique<CDW_KoltObjectShape>();
  CDW_KoltPathList* list = result->GetPathList();
  const int directions = settings.extraDirections;
  if (directions > TDW_LineFillSettings::kMaxExtraDirections) return nullptr;
  for (int k = 0; k <= directions; ++k) {
    // Spreads the directions evenly over a half turn, since a line turned by 180 degrees runs the
    // same way. A base angle of 30 with two extra directions gives 30, 90 and 150.
    const double angle = settings.angle + k * 180.0 / (directions + 1);
    std::unique_ptr<CDW_KoltObjectShape> hatch(BuildHatch(settings, &object, angle));
    // One failed direction drops the whole fill, before the object's own fill has been cleared
    // below.
    if (!hatch) return nullptr;
    list->AppendCopiesOf(hatch->GetPathList(), 0);
  }
  if (settings.keepOutline) list->AppendCopiesOf(object.GetPathList(), 0);
  list->UpdateBounds();
  object.CopyAppearanceTo(*result);
  // Must follow the copy above, so that the result takes the appearance the object had before
  // losing its fill.
  object.SetFillType(kFillNone);
  result->SetSource(&object);
  return result.release();
}

void RegisterLineFillBuilder() { ObjectServices().buildLineFill = &LineFillService; }
