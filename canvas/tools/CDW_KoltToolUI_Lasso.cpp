/*
 * Collects the drag's points into a freehand outline, drawing each segment as it comes, and at
 * commit uses the outline to choose objects on the current page. The outline lives only from the
 * start of the drag to the commit.
 */
#include "canvas/tools/CDW_KoltToolUI_Lasso.h"

#include <memory>

#include "canvas/CDW_KoltControlMatUI.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_ObjectSelection.h"
#include "geometry/CDW_KoltPathList.h"

namespace {
constexpr std::uint32_t kLassoColour = 0x00FF0000;  // blue, 0x00BBGGRR
// Objects that only meet the rectangle count too.
constexpr int kLassoTouching = 0x100;
}  // namespace

CDW_KoltToolUI_SelectLasso::~CDW_KoltToolUI_SelectLasso() = default;

void CDW_KoltToolUI_SelectLasso::StartDrag(double x, double y) {
  lasso_ = std::make_unique<CDW_KoltObjectShapeFreehandLasso>();
  lasso_->AddPoint(x, y);
  canvas_->Flush(false);
  canvas_->RequestRedraw();
}

void CDW_KoltToolUI_SelectLasso::UpdateDrag(int x, int y) {
  if (lasso_ == nullptr) return;
  double dx = 0, dy = 0;
  canvas_->ViewToDocument(x, y, dx, dy);
  const std::optional<CDW_PointD> last = lasso_->LastPoint();
  lasso_->AddPoint(dx, dy);
  if (last) DrawStrokeLine(*last, *lasso_->LastPoint(), kLassoColour, true);
}

void CDW_KoltToolUI_SelectLasso::Commit() {
  if (lasso_ == nullptr) return;
  std::unique_ptr<CDW_KoltObjectShape> outline(lasso_->BuildShape());
  TDW_KoltPage* page = GetCurrentPage();
  // Without an outline or a page the existing selection is left as it was.
  if (outline != nullptr && page != nullptr) {
    // Shift is read at release, so only its state at that moment counts; it changes the test and
    // does not add to the old selection.
    const bool touching = CDW_KoltControlMatUI::IsShiftDown();
    TDW_ObjectSelection& selection = page->GetSelection();
    selection.Clear();
    CDW_KoltPath* contour = outline->GetPathList()->PathAt(0);
    if (touching) {
      // Shift: every object whose bounds meet the outline's bounds.
      const TDW_ObjectRect& b = outline->GetBounds();
      // Shape bounds are in units of 96 to the inch, the page wants inches with width and height:
      // left 96 and right 288 become 1 and 2.
      page->SelectTouchingRect(b.left / 96, b.top / 96, (b.right - b.left) / 96, (b.bottom - b.top) / 96, &selection,
                               kLassoTouching);
    } else if (contour != nullptr) {
      page->SelectTouchingPath(contour, &selection, 0);
    }
    canvas_->Refresh(0);
    SelectionChanged(false);
  }
  lasso_.reset();
}
