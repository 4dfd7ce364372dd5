/*
 * Runs an interactive line drag and turns the finished line into a bridge over the objects it
 * crosses. MouseDown opens the feedback record and loops over tracking results: UpdateDrag moves
 * the end and redraws the preview, MouseUp leads to Commit, and Cancel wipes the preview. Start,
 * end and drag kind live in the canvas's feedback record, so the points must be used before
 * EndFeedback. The preview exists on the display layer alone and is erased by copying the object
 * layer over it.
 */
#include "canvas/tools/CDW_KoltToolUI_StencilBridge.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "canvas/CDW_KoltControlMatUI.h"
#include "canvas/tools/CDW_KoltToolHost.h"
#include "document/ChangeCounter.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_ObjectSelection.h"
#include "document/undo/CDW_UndoAction_Kolt.h"
#include "framework/TDW_AppSettings.h"
#include "shapes/CDW_KoltObjectUtilsStencilBridge.h"

namespace {

// Source and target coordinates are the same, so the copy puts the object layer's pixels back in
// place and whatever was drawn over them on the display layer disappears.
void BridgeToolBlit(CDW_KoltControlMatUI& canvas, const TDW_Rect& rect) {
  canvas.Layer(CDW_KoltControlMatUI::kObjectLayer)
      .BlitRect(rect.left, rect.top, rect.left, rect.top, rect.Width(), rect.Height(),
                canvas.Layer(CDW_KoltControlMatUI::kDisplayLayer));
}

void BridgeToolShow(CDW_KoltControlMatUI& canvas) {
  canvas.Flush(false);
  canvas.RequestRedraw();
}

}  // namespace

bool CDW_KoltToolUI_StencilBridge::IsDragging() const {
  return canvas_ != nullptr && canvas_->GetFeedback().kind == kFeedbackKind;
}

// Works on whole degrees with the remainder's sign kept, so both directions need their own test.
// At 70 degrees the base is 45 and the remainder 25, which gives 90; at -30 the base is 0 and the
// remainder -30, which gives -45. The length is kept, so the end can leave the pointer.
CDW_PointD CDW_KoltToolUI_StencilBridge::SnapTo45(const CDW_PointD& start, const CDW_PointD& end) {
  const double a = std::atan2(end.y - start.y, end.x - start.x) * 57.29577951308232;
  const int k = static_cast<int>(a);
  const int r = k % 45;
  double base = std::trunc(a / 45) * 45;
  if (r >= 23) base += 45;
  if (r < -22) base -= 45;
  const double distance = std::hypot(end.x - start.x, end.y - start.y);
  const double radians = base * M_PI / 180;
  return {start.x + distance * std::cos(radians), start.y + distance * std::sin(radians)};
}

bool CDW_KoltToolUI_StencilBridge::MouseDown(int, int, std::uint32_t) {
  if (canvas_ == nullptr) return true;
  int vx = 0, vy = 0;
  canvas_->GetMouseInView(vx, vy);
  double x = 0, y = 0;
  canvas_->ViewToDocument(vx, vy, x, y);
  canvas_->GetFeedback().moved = false;
  canvas_->BeginFeedback(x, y, kFeedbackKind, nullptr);
  EraseSelectionFrame();
  for (;;) {
    const MouseTrackingResult result = TrackMouse();
    // A cancel leaves before UpdateDrag, while a release still updates first, so the bridge ends
    // at the release position.
    if (result == kMouseTrackingUserCancelled) {
      Cancel();
      return true;
    }
    canvas_->GetMouseInView(vx, vy);
    UpdateDrag(vx, vy);
    if (result == kMouseTrackingMouseReleased) break;
  }
  MouseUp(vx, vy, 0);
  return true;
}

bool CDW_KoltToolUI_StencilBridge::MouseUp(int, int, std::uint32_t) {
  if (canvas_ == nullptr) return true;
  // Commit reads its points from the feedback record, so it has to come before EndFeedback.
  if (IsDragging()) Commit();
  canvas_->EndFeedback(false);
  return true;
}

bool CDW_KoltToolUI_StencilBridge::Cancel() {
  if (!IsDragging()) return true;
  const TDW_FeedbackState& feedback = canvas_->GetFeedback();
  EraseDrawing({feedback.startX, feedback.startY}, {feedback.currentX, feedback.currentY});
  canvas_->EndFeedback(false);
  canvas_->Refresh(0);
  return true;
}

void CDW_KoltToolUI_StencilBridge::EraseSelectionFrame() {
  TDW_Rect frame;
  if (!canvas_->GetSelectionViewRect(frame)) return;
  // Widened by 8 pixels on each side: a frame from 100 to 200 is repainted from 92 to 208.
  BridgeToolBlit(*canvas_, TDW_Rect{frame.left - 8, frame.top - 8, frame.right + 8, frame.bottom + 8});
  BridgeToolShow(*canvas_);
}

void CDW_KoltToolUI_StencilBridge::EraseDrawing(const CDW_PointD& start, const CDW_PointD& end) {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  canvas_->DocumentToView(start.x, start.y, x0, y0);
  canvas_->DocumentToView(end.x, end.y, x1, y1);
  // The margin uses the whole strip width, though the strip reaches half of it to either side of
  // the line. A width of 0.1 inch at zoom 2 gives 19.2, so 21 pixels. The cap at 1e6 keeps the
  // conversion to int in range, and a value that is not finite leaves just the 2 pixels.
  const double grow = UnitsPerInch * GetAppSettings().stencilWidth * canvas_->GetZoom();
  // The strip's half width, and a few pixels for the line's width and rounding.
  const int g = std::isfinite(grow) ? static_cast<int>(std::min(grow, 1e6)) + 2 : 2;
  BridgeToolBlit(*canvas_, TDW_Rect{static_cast<int>(std::min(x0, x1)) - g, static_cast<int>(std::min(y0, y1)) - g,
                                    static_cast<int>(std::max(x0, x1)) + g, static_cast<int>(std::max(y0, y1)) + g});
}

void CDW_KoltToolUI_StencilBridge::UpdateDrag(int x, int y) {
  if (!IsDragging()) return;
  TDW_FeedbackState& feedback = canvas_->GetFeedback();
  CDW_PointD p;
  canvas_->ViewToDocument(x, y, p.x, p.y);
  const CDW_PointD s(feedback.startX, feedback.startY);
  if (CDW_KoltControlMatUI::IsShiftDown()) p = SnapTo45(s, p);
  // Erases with the old end, so this must precede the two assignments that overwrite it.
  EraseDrawing(s, {feedback.currentX, feedback.currentY});
  feedback.currentX = p.x;
  feedback.currentY = p.y;
  feedback.moved = true;

  CDW_DrawContext& overlay = canvas_->Layer(CDW_KoltControlMatUI::kDisplayLayer);
  overlay.Save();
  canvas_->ApplyViewTransform(overlay);
  // The view transform scales by the zoom, so dividing by it keeps the line one pixel wide and the
  // dashes two pixels long at any zoom.
  const double pixel = 1.0 / canvas_->GetZoom();
  const double dashes[2] = {2 * pixel, 2 * pixel};
  overlay.SetLineWidth(pixel);
  overlay.SetDash(dashes, 2);
  overlay.SetColor(kLineColour);
  overlay.MoveTo(s.x * UnitsPerInch, s.y * UnitsPerInch);
  overlay.LineTo(p.x * UnitsPerInch, p.y * UnitsPerInch);
  overlay.Stroke();
  overlay.SetDash(nullptr, 0);
  overlay.SetColor(kStripColour);
  CDW_PointD k[4];
  // BridgeCorners gets document units and half the strip width, measured from the centre line.
  CDW_KoltObjectUtilsStencilBridge::BridgeCorners(s * UnitsPerInch, p * UnitsPerInch,
                                                  UnitsPerInch * GetAppSettings().stencilWidth * 0.5, k);
  overlay.MoveTo(k[0].x, k[0].y);
  for (int i = 1; i < 4; ++i) overlay.LineTo(k[i].x, k[i].y);
  overlay.LineTo(k[0].x, k[0].y);
  overlay.Stroke();
  overlay.Restore();
  BridgeToolShow(*canvas_);
}

void CDW_KoltToolUI_StencilBridge::Commit() {
  TDW_FeedbackState& feedback = canvas_->GetFeedback();
  const CDW_PointD start(feedback.startX, feedback.startY), end(feedback.currentX, feedback.currentY);
  EraseDrawing(start, end);
  ResetChangeCounter();
  TDW_KoltPage* page = GetCurrentPage();
  if (page != nullptr) {
    TDW_ObjectSelection& selection = page->GetSelection();
    // The page's selection doubles as the collector for the crossing test, so earlier entries must
    // go first or they would be bridged too.
    selection.Clear();
    page->SelectCrossingLine(start.x, start.y, end.x, end.y, &selection, 0);
    if (selection.Count() > 0) {
      CDW_UndoAction_Kolt* step = CreateUndoAction(kStepLabel);
      // The snapshot opens before Apply so that it holds the page as it was before the bridge.
      if (step != nullptr) step->BeginPageSnapshot(CDW_UndoAction_Kolt::kModeSnapshot);
      selection.SortByTreeOrder();
      // A copy, because the selection is emptied before Apply runs.
      const std::vector<CDW_KoltObject*> crossed = selection.objects;
      CDW_KoltObjectUtilsStencilBridge bridge;
      bridge.AddObjects(crossed, 0);
      selection.Clear();
      const TDW_AppSettings& settings = GetAppSettings();
      const std::int32_t changed = bridge.Apply(page, start, end, settings.stencilWidth, settings.stencilNeg);
      if (changed > 0 && step != nullptr) {
        step->StoreItems();
        step->EndPageSnapshot(CDW_UndoAction_Kolt::kModeSnapshot);
        CommitUndoAction(step);
        SelectionChanged(false);
        RefreshCanvas();
        return;
      }
      // Nothing changed, so the opened step is dropped instead of leaving an empty entry to undo.
      delete step;
    }
  }
  canvas_->Refresh(0);
}
