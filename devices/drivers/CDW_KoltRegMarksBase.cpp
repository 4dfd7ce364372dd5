/*
 * Owns the mark shapes and does the work that mark sets share: deleting and drawing them, testing
 * whether the corners fit a rectangle, and storing settings within their ranges. Derived classes
 * fill the corner pointers and side lists in BuildMarks; drawing and the fit test then use
 * whatever is there and skip null corners. This base builds no marks and computes no alignment
 * itself.
 */
#include "devices/drivers/CDW_KoltRegMarksBase.h"

#include <array>
#include <cstdint>
#include <utility>

#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/ObjectDrawing.h"
#include "document/TDW_KoltDocument.h"
#include "draw/CDW_DrawContext.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"

namespace {

// False for NaN too, so that a damaged value never gets in.
bool RegMarksValueInRange(double value, const double range[2]) {
  return value >= range[0] && value <= range[1];
}

bool RegMarksStoreInRange(double& field, double value, const double range[2]) {
  if (!RegMarksValueInRange(value, range)) return false;
  field = value;
  return true;
}

// The outline draw modes of marks: canvas, rendered output (closed first contour: with fill).
constexpr std::uint32_t kRegMarksPreviewMode = 1;
constexpr std::uint32_t kRegMarksOutputOpenMode = 0x80001;
constexpr std::uint32_t kRegMarksOutputClosedMode = 0x80003;
constexpr std::uint32_t kRegMarksBlack = 0;
constexpr std::uint32_t kRegMarksNameGrey = 0xFF999999;

enum class RegMarksCorner { kTopLeft, kTopRight, kBottomRight, kBottomLeft };

// Where a corner mark's name goes: beside the mark, away from the design, in whole design units.
void RegMarksDrawName(CDW_DrawContext& context, const CDW_KoltObjectShape& mark, RegMarksCorner corner) {
  double left = 0, top = 0, width = 0, height = 0;
  mark.GetPosition(left, top);
  mark.GetSize(width, height);
  // Position and size are in inches here and become design units only in the DrawText call, where
  // the fraction is dropped. A top-left mark at (1.0, 2.0) gets its name at 0.85 * 96 = 81 and 2.1
  // * 96 = 201.
  double x = left - 0.15;
  double y = top + 0.1;
  switch (corner) {
    case RegMarksCorner::kTopLeft:
      break;
    case RegMarksCorner::kTopRight:
      x = left + width + 0.1;
      break;
    case RegMarksCorner::kBottomRight:
      x = left + width + 0.1;
      y = top + height;
      break;
    case RegMarksCorner::kBottomLeft:
      y = top + height;
      break;
  }
  context.DrawText(mark.GetName(), static_cast<int>(x * 96), static_cast<int>(y * 96));
}

void RegMarksDeleteList(std::vector<CDW_KoltObjectShape*>& marks) {
  for (CDW_KoltObjectShape* mark : marks) delete mark;
  marks.clear();
}

}  // namespace

// In a destructor the virtual call reaches this class's ClearMarks, so an override that frees more
// would not run from here.
CDW_KoltRegMarksBase::~CDW_KoltRegMarksBase() { ClearMarks(); }

void CDW_KoltRegMarksBase::Reset() {
  layoutMode = kLayoutFourMarks;
  // The defaults are stored without the setters' range test, so a model that changes a default or
  // a range has to keep the two consistent.
  thickness = defaultThickness;
  markSize = defaultSize;
  markOffset = defaultMargin;
}

bool CDW_KoltRegMarksBase::BuildMarks(TDW_KoltDocument* document, TDW_KoltPage* page) {
  (void)document;
  (void)page;
  ClearMarks();
  return false;
}

bool CDW_KoltRegMarksBase::BuildMarks(TDW_KoltDocument* document) {
  // Goes through the virtual overload, so a derived set's own build runs. A null document passes a
  // null page along, which the build has to refuse.
  return BuildMarks(document, document ? document->GetCurrentPage() : nullptr);
}

void CDW_KoltRegMarksBase::ClearMarks() {
  for (CDW_KoltObjectShape** mark : {&topLeftMark, &topRightMark, &bottomLeftMark, &bottomRightMark}) {
    // Deleting null does nothing, so a partly built set is fine. The pointer must then be nulled,
    // because the next build and the destructor clear again.
    delete *mark;
    *mark = nullptr;
  }
  RegMarksDeleteList(topMarks);
  RegMarksDeleteList(bottomMarks);
  RegMarksDeleteList(leftMarks);
  RegMarksDeleteList(rightMarks);
}

namespace {

// The four corner marks with the corner each stands at, in drawing order.
std::array<std::pair<CDW_KoltObjectShape*, RegMarksCorner>, 4> RegMarksCorners(const CDW_KoltRegMarksBase& marks) {
  return {{{marks.topLeftMark, RegMarksCorner::kTopLeft},
           {marks.topRightMark, RegMarksCorner::kTopRight},
           {marks.bottomRightMark, RegMarksCorner::kBottomRight},
           {marks.bottomLeftMark, RegMarksCorner::kBottomLeft}}};
}

}  // namespace

void CDW_KoltRegMarksBase::DrawPreview(CDW_DrawContext& context) {
  context.Save();
  context.SetColor(kRegMarksBlack);
  for (const auto& [mark, corner] : RegMarksCorners(*this)) {
    if (mark == nullptr) continue;
    DrawOutline(*mark, context, kRegMarksPreviewMode, 0, 0);
    RegMarksDrawName(context, *mark, corner);
  }
  for (const std::vector<CDW_KoltObjectShape*>* list : {&topMarks, &bottomMarks, &leftMarks, &rightMarks}) {
    for (CDW_KoltObjectShape* mark : *list) DrawOutline(*mark, context, kRegMarksPreviewMode, 0, 0);
  }
  context.Restore();
}

void CDW_KoltRegMarksBase::DrawForOutput(CDW_DrawContext& context) {
  // Millimetres to design units: 1 mm gives 96 / 25.4 = 3.78.
  const double width = thickness / 25.4 * 96;
  context.Save();
  context.SetColor(kRegMarksBlack);
  for (const auto& [mark, corner] : RegMarksCorners(*this)) {
    if (mark == nullptr) continue;
    // Set again for each mark, because drawing the previous mark's name left the context grey.
    context.SetColor(kRegMarksBlack);
    context.SetLineWidth(width);
    // The width is stored in the mark itself and stays there after the drawing.
    mark->SetStrokeWidth(width);
    const CDW_KoltPathList* paths = mark->GetPathList();
    const CDW_KoltPath* first = paths && paths->PathCount() > 0 ? paths->PathAt(0) : nullptr;
    const bool closed = first != nullptr && first->closed != 0;
    DrawOutline(*mark, context, closed ? kRegMarksOutputClosedMode : kRegMarksOutputOpenMode, 0, 0);
    context.SetColor(kRegMarksNameGrey);
    RegMarksDrawName(context, *mark, corner);
  }
  for (const std::vector<CDW_KoltObjectShape*>* list : {&topMarks, &bottomMarks, &leftMarks, &rightMarks}) {
    for (CDW_KoltObjectShape* mark : *list) DrawOutline(*mark, context, kRegMarksOutputOpenMode, 0, 0);
  }
  context.Restore();
}

bool CDW_KoltRegMarksBase::ComputeAlignment(TDW_KoltDocument* document) {
  (void)document;
  return false;
}

bool CDW_KoltRegMarksBase::FitsInside(double left, double top, double right, double bottom) const {
  struct Extent {
    double left = 0, top = 0, width = 0, height = 0;
  };
  auto extentOf = [](const CDW_KoltObjectShape& mark) {
    Extent e;
    mark.GetPosition(e.left, e.top);
    mark.GetSize(e.width, e.height);
    return e;
  };
  // Each corner mark is tested only against the two edges it stands next to: with right = 8.5, a
  // top-right mark at left 7.8 and width 0.6 ends at 8.4 and passes. Null corners are skipped, so
  // a set without marks fits, and side marks are not looked at.
  if (topLeftMark) {
    const Extent e = extentOf(*topLeftMark);
    if (e.left < left || e.top < top) return false;
  }
  if (topRightMark) {
    const Extent e = extentOf(*topRightMark);
    if (e.left + e.width > right || e.top < top) return false;
  }
  if (bottomLeftMark) {
    const Extent e = extentOf(*bottomLeftMark);
    if (e.left < left || e.top + e.height > bottom) return false;
  }
  if (bottomRightMark) {
    const Extent e = extentOf(*bottomRightMark);
    if (e.left + e.width > right || e.top + e.height > bottom) return false;
  }
  return true;
}

bool CDW_KoltRegMarksBase::SetMargin(double inches) {
  // With the initial range, a margin of 1 mm (0.0393701 inch) passes the lower end of 0.03937,
  // while exactly 50 mm (1.968504 inch) lies above 1.9685 and is refused.
  return RegMarksStoreInRange(markOffset, inches, marginRange);
}

bool CDW_KoltRegMarksBase::SetSize(double millimetres) {
  return RegMarksStoreInRange(markSize, millimetres, sizeRange);
}

bool CDW_KoltRegMarksBase::SetThickness(double millimetres) {
  return RegMarksStoreInRange(thickness, millimetres, thicknessRange);
}

bool CDW_KoltRegMarksBase::SetSegmentStepX(double millimetres) {
  // The negated test also catches NaN. Zero is accepted; BuildLayout places no side marks for a
  // step under one design unit, about 0.265 mm.
  if (!(millimetres >= 0)) return false;
  segX = millimetres;
  return true;
}

bool CDW_KoltRegMarksBase::SetSegmentStepY(double millimetres) {
  if (!(millimetres >= 0)) return false;
  segY = millimetres;
  return true;
}

std::vector<CDW_KoltObject*>& CDW_KoltRegMarksBase::RemoveUnselected(std::vector<CDW_KoltObject*>& objects) {
  // Unselected entries are nulled first and then erased in one sweep, which also removes entries
  // that were null before. The objects themselves are not deleted, and the caller's own vector is
  // changed and returned.
  for (CDW_KoltObject*& object : objects) {
    if (object != nullptr && !object->IsSelected()) object = nullptr;
  }
  std::erase(objects, nullptr);
  return objects;
}
