/*
 * Maps the selected outlines from a base rectangle onto a free four-cornered shape whose corners
 * the user drags. BeginDistortion converts the selection to paths, saves their node positions and
 * opens one undo step; each later corner or move drag changes corners_ and reapplies the whole
 * mapping to the saved positions. The distortion stays open across drags until Reset saves the
 * distorted nodes as the new start and commits the step. base_ and corners_ are in inches and must
 * describe the same saved outlines, so they are taken from the selection only while no distortion
 * is open. Marquee, hover and drag all run through the canvas's feedback kind.
 */
#include "canvas/tools/CDW_KoltToolUI_Distort.h"

#include <cmath>
#include <unordered_set>

#include "canvas/CDW_KoltControlMatUI.h"
#include "canvas/CDW_KoltMatOwner.h"
#include "canvas/tools/CDW_KoltToolHost.h"
#include "canvas/tools/CDW_KoltToolUI_Arrow.h"
#include "canvas/tools/CDW_KoltToolUI_StrokeSupport.h"
#include "document/CDW_KoltObject.h"
#include "document/ChangeCounter.h"
#include "document/ObjectDrawing.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_ObjectSelection.h"
#include "document/undo/CDW_UndoAction_Kolt.h"
#include "framework/TDW_AppSettings.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/SegmentGeometry.h"
#include "shapes/CDW_KoltObjectUtilsPath.h"

namespace {

constexpr double kDistortUnitsPerInch = 96.0;
constexpr std::uint32_t kDistortLiveFlags = 1541;
constexpr std::uint32_t kDistortHoverFlags = 16405;
constexpr int kDistortCursorOver = 14;
constexpr int kDistortCursorPlain = 1;
// How far (inches) the clamping rays reach beyond their corner.
constexpr double kDistortRayLength = 9000;
// Relative size below which a determinant or denominator counts as zero.
constexpr double kDistortEpsilon = 1e-9;

// The sign gives the turning direction from a to b, and zero means they are parallel; the
// convexity test and the mapping both rest on this.
double DistortCross(const CDW_PointD& a, const CDW_PointD& b) { return a.x * b.y - a.y * b.x; }
CDW_PointD DistortMinus(const CDW_PointD& a, const CDW_PointD& b) { return {a.x - b.x, a.y - b.y}; }

// The segment from n to the point kDistortRayLength beyond n on the line from o through n.
void DistortRay(const CDW_PointD& o, const CDW_PointD& n, CDW_PointD& a, CDW_PointD& b) {
  a = n;
  const double length = std::hypot(n.x - o.x, n.y - o.y);
  // When both points coincide there is no direction to extend, so the ray shrinks to the point n.
  if (!(length > 0)) {
    b = n;
    return;
  }
  b = {n.x + (n.x - o.x) / length * kDistortRayLength, n.y + (n.y - o.y) / length * kDistortRayLength};
}

// Every object of the subtree with an outline of its own, and the containers after their content.
void DistortTargets(CDW_KoltObject* object, std::vector<CDW_KoltObject*>& out) {
  for (CDW_KoltObject* child : object->GetChildren()) DistortTargets(child, out);
  // Objects with children are passed over here, so a group is distorted through its childless
  // descendants.
  if (object->GetChildren().empty()) out.push_back(object);
}

}  // namespace

// A step still held here was not committed by Reset, so the tool still owns it.
CDW_KoltToolUI_Distort::~CDW_KoltToolUI_Distort() { delete undo_; }

// ---- the mapping ----

bool CDW_KoltToolUI_Distort::IsStrictlyConvex(const std::array<CDW_PointD, 4>& c) {
  // All four turns must have the same sign, in either direction, so a mirrored shape passes while
  // a bow-tie fails. For the unit square, moving the third corner to (0.5, 0.5) puts it on the
  // line between its neighbours; that turn is 0 and the shape is refused.
  int sign = 0;
  for (int i = 0; i < 4; ++i) {
    const CDW_PointD e1 = DistortMinus(c[(i + 1) % 4], c[i]);
    const CDW_PointD e2 = DistortMinus(c[(i + 2) % 4], c[(i + 1) % 4]);
    const double turn = DistortCross(e1, e2);
    const double scale = std::hypot(e1.x, e1.y) * std::hypot(e2.x, e2.y);
    // The limit scales with the edge lengths, so the result does not depend on how large the shape
    // is. A zero-length edge fails as well.
    if (!std::isfinite(turn) || !(std::fabs(turn) > kDistortEpsilon * scale)) return false;
    const int s = turn > 0 ? 1 : -1;
    if (sign != 0 && s != sign) return false;
    sign = s;
  }
  return true;
}

// Builds the projective matrix that takes the base rectangle's corners to P0 to P3, given as
// top-left, top-right, bottom-right and bottom-left. It goes through the unit square: scale the
// base to it, bend it so that its far corner lands in the right place, then stretch it onto the
// edges at P0. Returns false without a usable matrix when the shape has no mapping.
bool CDW_KoltToolUI_Distort::ComputeMapping(const double base[4], const std::array<CDW_PointD, 4>& corners,
                                            TDW_Matrix3x3& out) {
  const double bx = base[0] * kDistortUnitsPerInch, by = base[1] * kDistortUnitsPerInch;
  const double bw = base[2] * kDistortUnitsPerInch, bh = base[3] * kDistortUnitsPerInch;
  if (!std::isfinite(bx) || !std::isfinite(by) || !std::isfinite(bw) || !std::isfinite(bh)) return false;
  // The base is divided by its size below, so a selection without width or height cannot be
  // distorted.
  if (!(std::fabs(bw) > 0) || !(std::fabs(bh) > 0)) return false;
  std::array<CDW_PointD, 4> p;
  for (int i = 0; i < 4; ++i) p[i] = {corners[i].x * kDistortUnitsPerInch, corners[i].y * kDistortUnitsPerInch};
  const CDW_PointD a = DistortMinus(p[1], p[0]), b = DistortMinus(p[3], p[0]), e = DistortMinus(p[2], p[0]);
  const double det = DistortCross(a, b);
  // A determinant this small means P0, P1 and P3 are (nearly) on one line: no frame to map into.
  if (!std::isfinite(det) || !(std::fabs(det) > kDistortEpsilon * std::hypot(a.x, a.y) * std::hypot(b.x, b.y)))
    return false;
  // t and u express P2 as P0 + t * a + u * b. For a parallelogram both are 1, which makes d 1 and
  // m3 the identity, so the mapping is then affine.
  const double t = (b.y * e.x - b.x * e.y) / det;
  const double u = (a.x * e.y - a.y * e.x) / det;
  const double d = t + u - 1;
  // d is zero when P2 lies on the diagonal P1 - P3.
  if (!std::isfinite(d) || !(std::fabs(d) > kDistortEpsilon)) return false;

  TDW_Matrix3x3 m1, m3, m2, m13;
  // Points are row vectors here, with the translation in the last row, so the matrices apply from
  // left to right: m1, m3, m2.
  m1.Set(1 / bw, 0, 0, 0, 1 / bh, 0, -bx / bw, -by / bh, 1);
  // Leaves (0, 0), (1, 0) and (0, 1) in place and takes (1, 1) to (t, u). With t = u = 2, d is 3
  // and (1, 1) becomes (2/3, 2/3) with weight 1/3, which is (2, 2) after the division.
  m3.Set(t / d, 0, t / d - 1, 0, u / d, u / d - 1, 0, 0, 1);
  m2.Set(a.x, a.y, 0, b.x, b.y, 0, p[0].x, p[0].y, 1);
  TDW_Matrix3x3::Multiply(m1, m3, m13);
  TDW_Matrix3x3::Multiply(m13, m2, out);
  for (const auto& row : out.m)
    for (double v : row)
      if (!std::isfinite(v)) return false;
  return true;
}

bool CDW_KoltToolUI_Distort::ApplyDistortion(TDW_ObjectSelection& selection, int mode) {
  TDW_Matrix3x3 m;
  // Nothing has been changed when this fails, so CornerUpdate can simply put its corner back.
  if (!ComputeMapping(base_, corners_, m)) return false;
  std::vector<CDW_KoltObject*> targets;
  for (CDW_KoltObject* object : selection.objects)
    if (object != nullptr) DistortTargets(object, targets);
  // Each node becomes the image of its saved position, so repeated calls never compound.
  for (CDW_KoltObject* object : targets) object->TransformAndRecomputeBounds(m, 0);
  CDW_DrawContext& object = canvas_->Layer(CDW_KoltControlMatUI::kObjectLayer);
  CDW_DrawContext& display = canvas_->Layer(CDW_KoltControlMatUI::kDisplayLayer);
  if (mode == kApplyLive) {
    // During a drag the object layer is left as it is and serves as the backdrop: copying it wipes
    // the previous outlines before the new ones are drawn on top.
    object.PaintOnto(0, 0, display);
    display.Save();
    canvas_->ApplyViewTransform(display);
    for (CDW_KoltObject* o : selection.objects)
      if (o != nullptr) DrawOutline(*o, display, kDistortLiveFlags, 0, 0);
    display.Restore();
    canvas_->InvalidateArea(nullptr, false);
  } else {
    // The final pass redraws the objects themselves into the object layer, so later repaints from
    // that layer show the distorted result.
    canvas_->RedrawObjectLayer(object, 255);
    object.PaintOnto(0, 0, display);
    canvas_->RequestRedraw();
  }
  return true;
}

// ---- opening and closing a distortion ----

void CDW_KoltToolUI_Distort::TakeCornersFromSelection(TDW_ObjectSelection& selection) {
  // While a distortion is open, base_ and corners_ belong to its saved nodes and must not be
  // replaced. A caller that wants the corners of a new selection has to call Reset first.
  if (active_) return;
  activeCorner_ = 0;
  double x = 0, y = 0, w = 0, h = 0;
  selection.GetPosition(x, y);
  selection.GetSize(w, h);
  base_[0] = x;
  base_[1] = y;
  base_[2] = w;
  base_[3] = h;
  corners_ = {CDW_PointD{x, y}, CDW_PointD{x + w, y}, CDW_PointD{x + w, y + h}, CDW_PointD{x, y + h}};
}

bool CDW_KoltToolUI_Distort::BeginDistortion() {
  // A second drag joins the open distortion, so all drags up to Reset share one undo step and one
  // set of saved positions.
  if (active_) return true;
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr) return false;
  delete undo_;
  undo_ = CreateUndoAction(kUndoLabel);
  // The snapshot begins before the conversion to paths, which is part of the step too.
  if (undo_ != nullptr) undo_->BeginPageSnapshot(CDW_UndoAction_Kolt::kModeSnapshot);
  TDW_ObjectSelection& selection = page->GetSelection();
  CDW_KoltObjectUtilsPath convert;
  convert.AddObjects(selection.objects, 0);
  // The converter has the objects by now; the selection is refilled below with what it produced.
  selection.Clear();
  if (convert.Run(0)) {
    // Only the outermost results: their content comes with them.
    const std::vector<CDW_KoltObject*>& results = convert.GetResults();
    const std::unordered_set<const CDW_KoltObject*> made(results.begin(), results.end());
    for (CDW_KoltObject* result : results) {
      if (result == nullptr) continue;
      bool inner = false;
      // Walks up the parents until one is itself a result. If a group and its child are both
      // results, the child is found to be inner and just the group is selected.
      for (const CDW_KoltObject* up = result->GetParent(); up != nullptr && !inner; up = up->GetParent())
        inner = made.count(up) != 0;
      if (!inner) selection.Add(result, false, false);
    }
  }
  // The mapping starts from the converted outlines as they lie now.
  for (CDW_KoltObject* object : selection.objects) {
    std::vector<CDW_KoltObject*> targets;
    DistortTargets(object, targets);
    // ApplyDistortion maps from these saved positions, so they must be stored before the first
    // update.
    for (CDW_KoltObject* target : targets)
      if (CDW_KoltPathList* list = target->GetPathList()) list->SaveNodePositions();
  }
  active_ = true;
  return true;
}

void CDW_KoltToolUI_Distort::Reset() {
  // Without an open distortion there is nothing to save or commit, so the call just clears the
  // active corner.
  if (active_) {
    TDW_KoltPage* page = GetCurrentPage();
    if (page != nullptr) {
      // Later transforms start from the distorted outlines, not the ones saved before the drags.
      for (CDW_KoltObject* object : page->GetSelection().objects) {
        std::vector<CDW_KoltObject*> targets;
        DistortTargets(object, targets);
        for (CDW_KoltObject* target : targets)
          if (CDW_KoltPathList* list = target->GetPathList()) list->SaveNodePositions();
      }
    }
    if (undo_ != nullptr) {
      CDW_UndoAction_Kolt* step = undo_;
      // Cleared before the commit hands the step over, so that neither the destructor nor a later
      // BeginDistortion deletes it.
      undo_ = nullptr;
      step->StoreItems();
      step->EndPageSnapshot(CDW_UndoAction_Kolt::kModeSnapshot);
      CommitUndoAction(step);
    }
  }
  active_ = false;
  activeCorner_ = 0;
}

void CDW_KoltToolUI_Distort::FinishDistortion() {
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr) return;
  // The step is not committed here; it stays open for further drags until Reset.
  ApplyDistortion(page->GetSelection(), kApplyFinal);
  CDW_DrawContext& object = canvas_->Layer(CDW_KoltControlMatUI::kObjectLayer);
  CDW_DrawContext& display = canvas_->Layer(CDW_KoltControlMatUI::kDisplayLayer);
  // ApplyDistortion paints nothing when there is no mapping, so this redraw also covers that case.
  canvas_->RedrawObjectLayer(object, 255);
  object.PaintOnto(0, 0, display);
  int vx = 0, vy = 0;
  canvas_->GetMouseInView(vx, vy);
  double px = 0, py = 0;
  canvas_->ViewToDocument(vx, vy, px, py);
  // The object under the pointer may have changed during the drag, so the hover is found anew and
  // its outline drawn over the fresh display.
  hover_ = CDW_KoltToolUI_Arrow::HitTestPoint(px, py, page, CDW_KoltToolUI_Arrow::kHitArrow);
  if (hover_ != nullptr) {
    display.Save();
    canvas_->ApplyViewTransform(display);
    DrawOutline(*hover_, display, kDistortHoverFlags, 0, 0);
    display.Restore();
  }
  canvas_->DrawSelectionOverlay(display);
  canvas_->RequestRedraw();
  if (CDW_KoltMatOwner* owner = canvas_->GetOwner()) owner->RefreshLayersPanel(false);
}

// ---- pointer ----

int CDW_KoltToolUI_Distort::CornerAt(double x, double y) const {
  const double zoom = canvas_->GetZoom();
  // Also refuses a NaN zoom; 0 means no corner, and hits are numbered from 1.
  if (!(zoom > 0)) return 0;
  const double half = handleSize_ / zoom / 2;
  for (int i = 0; i < 4; ++i) {
    if (std::fabs((x - corners_[i].x) * kDistortUnitsPerInch) <= half &&
        std::fabs((y - corners_[i].y) * kDistortUnitsPerInch) <= half)
      return i + 1;
  }
  return 0;
}

void CDW_KoltToolUI_Distort::RepaintDisplay() {
  canvas_->Layer(CDW_KoltControlMatUI::kObjectLayer).PaintOnto(0, 0, canvas_->Layer(CDW_KoltControlMatUI::kDisplayLayer));
}

void CDW_KoltToolUI_Distort::DrawHandles() {
  canvas_->DrawDistortHandles(canvas_->Layer(CDW_KoltControlMatUI::kDisplayLayer));
}

bool CDW_KoltToolUI_Distort::TrackDrag() {
  int x = 0, y = 0;
  // Each step goes through MouseMoved, which reads the pointer and the feedback kind itself. The
  // result is false when the drag ended without a release.
  return TrackToolDrag(*this, [this](int px, int py) { MouseMoved(px, py, 0); }, false, x, y);
}

bool CDW_KoltToolUI_Distort::MouseDown(int, int, std::uint32_t modifiers) {
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr || canvas_ == nullptr) return true;
  int vx = 0, vy = 0;
  canvas_->GetMouseInView(vx, vy);
  double px = 0, py = 0;
  canvas_->ViewToDocument(vx, vy, px, py);
  TDW_ObjectSelection& selection = page->GetSelection();
  if (selection.Count() > 0) {
    // Corners are tested before objects, so a handle lying over an object can still be grabbed.
    if (const int corner = CornerAt(px, py); corner != 0) {
      CornerDrag(corner, px, py);
      return false;
    }
  }
  CDW_KoltObject* hit = CDW_KoltToolUI_Arrow::HitTestPoint(px, py, page, CDW_KoltToolUI_Arrow::kHitArrow);
  if (hit == nullptr) {
    if (selection.Count() > 0) {
      // Reset reaches the distorted objects through the page's selection, so it has to run before
      // the selection is cleared.
      Reset();
      selection.Clear();
      SelectionChanged(true);
    }
    RepaintDisplay();
    canvas_->Flush(false);
    canvas_->RequestRedraw();
    Marquee(px, py);
    return false;
  }
  // Pressing an object that is already selected moves the whole selection and leaves it unchanged.
  if (selection.Contains(hit)) {
    MoveDrag(px, py);
    return false;
  }
  // Without modifier bit 0x0200 the pressed object replaces the selection; with it, the object is
  // added.
  if ((modifiers & 0x0200) == 0) selection.Clear();
  selection.Add(hit, false, false);
  Reset();
  TakeCornersFromSelection(selection);
  SelectionChanged(true);
  RepaintDisplay();
  DrawHandles();
  canvas_->Flush(false);
  canvas_->RequestRedraw();
  return false;
}

void CDW_KoltToolUI_Distort::CornerDrag(int corner, double px, double py) {
  TDW_ObjectSelection& selection = GetCurrentPage()->GetSelection();
  RepaintDisplay();
  canvas_->Flush(false);
  canvas_->RequestRedraw();
  selection.SaveTransformState();
  // Corners 1 to 4 become the even kinds 2, 4, 6 and 8, which MouseMoved halves again. This action
  // belongs to the feedback and is separate from undo_, which spans several drags.
  canvas_->BeginFeedback(px, py, 2 * corner, CreateUndoAction(kUndoLabel));
  // Keeps the gap between press and corner, so the corner does not jump to the pointer at the
  // first move.
  canvas_->GetFeedback().offsetX = px - corners_[corner - 1].x;
  canvas_->GetFeedback().offsetY = py - corners_[corner - 1].y;
  BeginDistortion();
  if (!TrackDrag()) {
    Cancel();
    return;
  }
  MouseUp(0, 0, 0);
}

void CDW_KoltToolUI_Distort::CornerUpdate(int corner, int x, int y) {
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr) return;
  const int k = corner - 1;
  double qx = 0, qy = 0;
  canvas_->ViewToDocument(x, y, qx, qy);
  const CDW_PointD q{qx - canvas_->GetFeedback().offsetX, qy - canvas_->GetFeedback().offsetY};
  if (!std::isfinite(q.x) || !std::isfinite(q.y)) return;
  // Kept so that a move which yields no valid shape can be taken back.
  const CDW_PointD old = corners_[k];
  corners_[k] = q;
  if (!IsStrictlyConvex(corners_)) {
    // The boundaries the corner may not cross, in the order they are tried: the diagonal of its
    // neighbours, then the rays from each neighbour away from the opposite corner.
    static constexpr int kRayFrom[4][2] = {{1, 3}, {0, 2}, {3, 1}, {2, 0}};
    // With the other three corners fixed, these three boundaries enclose the area in which the
    // shape stays convex. In the unit square the top-left corner must keep x < 1, y < 1 and x + y
    // < 1.
    const CDW_PointD& opposite = corners_[(k + 2) % 4];
    CDW_PointD bounds[3][2];
    bounds[0][0] = corners_[(k + 3) % 4];
    bounds[0][1] = corners_[(k + 1) % 4];
    DistortRay(opposite, corners_[kRayFrom[k][0]], bounds[1][0], bounds[1][1]);
    DistortRay(opposite, corners_[kRayFrom[k][1]], bounds[2][0], bounds[2][1]);
    bool clamped = false;
    for (const auto& bound : bounds) {
      CDW_PointD crossing;
      // The path from the old to the new position is tested, not just its end. Dragging the unit
      // square's top-left from (0, 0) to (0.8, 0.8) meets the diagonal at (0.5, 0.5); that point
      // is in line with its neighbours, so the check below puts the corner back at (0, 0).
      if (IntersectSegments(old, q, bound[0], bound[1], &crossing) == 1) {
        corners_[k] = crossing;
        clamped = true;
        break;
      }
    }
    // A corner on a boundary makes three corners collinear: nothing could be mapped onto that.
    if (!clamped || !IsStrictlyConvex(corners_)) {
      corners_[k] = old;
      return;
    }
  }
  // A clamped corner on a boundary leaves no mapping: it stays where it was.
  if (!ApplyDistortion(page->GetSelection(), kApplyLive)) corners_[k] = old;
}

void CDW_KoltToolUI_Distort::MoveDrag(double px, double py) {
  // The nodes must be saved before the first update, since a move uses the same mapping as a
  // corner drag.
  BeginDistortion();
  canvas_->BeginFeedback(px, py, kFeedbackMove, CreateUndoAction(kUndoLabel));
  // MoveUpdate measures each step from the current point, so it has to start at the press.
  canvas_->GetFeedback().currentX = px;
  canvas_->GetFeedback().currentY = py;
  if (!TrackDrag()) {
    Cancel();
    return;
  }
  MouseUp(0, 0, 0);
}

void CDW_KoltToolUI_Distort::MoveUpdate(int x, int y) {
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr) return;
  double qx = 0, qy = 0;
  canvas_->ViewToDocument(x, y, qx, qy);
  TDW_FeedbackState& feedback = canvas_->GetFeedback();
  const double dx = qx - feedback.currentX, dy = qy - feedback.currentY;
  if (!std::isfinite(dx) || !std::isfinite(dy)) return;
  // Only the corners shift; base_ stays with the saved nodes, so the mapping itself carries the
  // move. For an undistorted rectangle, 0.5 inch to the right moves each node by 48 units.
  for (CDW_PointD& corner : corners_) corner = {corner.x + dx, corner.y + dy};
  ApplyDistortion(page->GetSelection(), kApplyLive);
  feedback.currentX = qx;
  feedback.currentY = qy;
}

void CDW_KoltToolUI_Distort::Marquee(double px, double py) {
  canvas_->BeginFeedback(px, py, kFeedbackMarquee, nullptr);
  int vx = 0, vy = 0;
  canvas_->GetMouseInView(vx, vy);
  marqueeX0_ = marqueeX1_ = vx;
  marqueeY0_ = marqueeY1_ = vy;
  // Marks marqueeDrawn_ as out of date, so that the rectangle of an earlier marquee is not taken
  // for this one's.
  marqueeShown_ = false;
  TrackDrag();  // a cancelled marquee selects as a released one
  MouseUp(0, 0, 0);
}

void CDW_KoltToolUI_Distort::MarqueeUpdate(int x, int y) {
  marqueeX1_ = x;
  marqueeY1_ = y;
  // The returned rectangle is kept because the next update and the release need to know which area
  // to wipe.
  marqueeDrawn_ = DrawToolMarquee(*canvas_, marqueeDrawn_, marqueeShown_, marqueeX0_, marqueeY0_, x, y);
  marqueeShown_ = true;
  ShowToolPointerPosition(*canvas_);
}

void CDW_KoltToolUI_Distort::MarqueeRelease() {
  if (marqueeShown_) {
    // Copies the object layer back over the last marquee, with 2 pixels extra on each side, so
    // each dimension grows by 4.
    const TDW_Rect& r = marqueeDrawn_;
    canvas_->Layer(CDW_KoltControlMatUI::kObjectLayer)
        .BlitRect(r.left - 2, r.top - 2, r.left - 2, r.top - 2, r.Width() + 4, r.Height() + 4,
                  canvas_->Layer(CDW_KoltControlMatUI::kDisplayLayer));
    const TDW_Rect grown{r.left - 2, r.top - 2, r.right + 2, r.bottom + 2};
    canvas_->InvalidateArea(&grown, false);
  }
  marqueeShown_ = false;
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr) return;
  // Shift counts as it is at the release, not as it was at the press.
  const bool touching = CDW_KoltControlMatUI::IsShiftDown();
  TDW_ObjectSelection& selection = page->GetSelection();
  selection.Clear();
  double left = 0, top = 0, right = 0, bottom = 0;
  canvas_->ViewToDocument(marqueeX0_, marqueeY0_, left, top);
  canvas_->ViewToDocument(marqueeX1_, marqueeY1_, right, bottom);
  CDW_KoltToolUI_Arrow::SelectInRect(page, left, top, right, bottom, touching);
  RepaintDisplay();
  // Has to follow SelectInRect, so that the handles enclose the newly selected objects.
  TakeCornersFromSelection(selection);
  DrawHandles();
  canvas_->Flush(false);
  canvas_->RequestRedraw();
  SelectionChanged(false);
}

// The drags call this with zeros, since the arguments are unused and the kind alone decides how to
// finish. The kind must be read before EndFeedback closes the feedback.
bool CDW_KoltToolUI_Distort::MouseUp(int, int, std::uint32_t) {
  if (canvas_ == nullptr) return true;
  const int kind = canvas_->GetFeedbackKind();
  if ((kind >= 2 && kind <= 9) || kind == kFeedbackMove) {
    FinishDistortion();
  } else if (kind == kFeedbackMarquee) {
    MarqueeRelease();
  }
  if (TDW_KoltPage* page = GetCurrentPage()) page->GetSelection().EndTransform();
  DrawHandles();
  canvas_->EndFeedback(false);
  canvas_->Flush(true);
  return true;
}

bool CDW_KoltToolUI_Distort::Cancel() {
  if (canvas_ == nullptr) return false;
  const int kind = canvas_->GetFeedbackKind();
  TDW_KoltPage* page = GetCurrentPage();
  if (kind >= 2 && kind <= 9) {
    canvas_->GetFeedback().CancelUndo();
    if (page != nullptr) page->GetSelection().RestoreTransformState();
    if (CDW_KoltMatOwner* owner = canvas_->GetOwner()) owner->RefreshProperties();
    FinishDistortion();
    canvas_->EndFeedback(false);
  } else if (kind == kFeedbackMarquee) {
    MarqueeRelease();
    canvas_->EndFeedback(false);
  } else if (kind != 0) {
    canvas_->EndFeedback(false);
  }
  if (page != nullptr) page->GetSelection().EndTransform();
  return false;
}

void CDW_KoltToolUI_Distort::ShowHover(CDW_KoltObject* object) {
  CDW_DrawContext& display = canvas_->Layer(CDW_KoltControlMatUI::kDisplayLayer);
  // Copying the object layer removes the previous highlight, and the handles with it, so the
  // caller draws the handles again. With a null object this just clears the highlight.
  RepaintDisplay();
  if (object != nullptr) {
    display.Save();
    canvas_->ApplyViewTransform(display);
    DrawOutline(*object, display, kDistortHoverFlags, 0, 0);
    display.Restore();
  }
}

bool CDW_KoltToolUI_Distort::MouseMoved(int, int, std::uint32_t) {
  if (canvas_ == nullptr) return false;
  int vx = 0, vy = 0;
  canvas_->GetMouseInView(vx, vy);
  const int kind = canvas_->GetFeedbackKind();
  if (kind == kFeedbackMarquee) {
    MarqueeUpdate(vx, vy);
    return false;
  }
  // The corner drags use the even kinds; the odd ones in between fall through to the test for a
  // running feedback below.
  if (kind == 2 || kind == 4 || kind == 6 || kind == 8) {
    CornerUpdate(kind / 2, vx, vy);
    return true;
  }
  if (kind == kFeedbackMove) {
    MoveUpdate(vx, vy);
    return true;
  }
  // Hovering is handled only when no drag is running.
  if (kind != 0) return false;

  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr) return false;
  double px = 0, py = 0;
  canvas_->ViewToDocument(vx, vy, px, py);
  // The former corner is remembered so that leaving it still leads to a redraw of the handles.
  const int before = activeCorner_;
  const int corner = page->GetSelection().Count() > 0 ? CornerAt(px, py) : 0;
  activeCorner_ = corner;
  if (corner == 0) {
    CDW_KoltObject* hit = CDW_KoltToolUI_Arrow::HitTestPoint(px, py, page, CDW_KoltToolUI_Arrow::kHitArrow);
    if (hit != nullptr) {
      canvas_->SetCursor(kDistortCursorOver, false);
      // Moving on over the same object needs no new outline.
      if (hit == hover_) return false;
      hover_ = hit;
      ShowHover(hit);
    } else {
      canvas_->SetCursor(kDistortCursorPlain, false);
      if (hover_ != nullptr) {
        hover_ = nullptr;
        RepaintDisplay();
      } else if (before == 0) {
        // Over empty space with no former highlight or corner, the display is already right.
        return false;
      }
    }
  }
  DrawHandles();
  canvas_->RequestRedraw();
  return false;
}

bool CDW_KoltToolUI_Distort::DeleteKey() {
  // The open distortion is committed first, so that its step comes before the deletion's.
  Reset();
  // The hovered object may be among those deleted, so the pointer is dropped first.
  hover_ = nullptr;
  if (CDW_KoltToolHost* host = GetHost()) host->DeleteSelection();
  SelectionChanged(false);
  RefreshCanvas();
  RefreshLayersList();
  return true;
}

bool CDW_KoltToolUI_Distort::Nudge(double dx, double dy) {
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr) return true;
  // Commits an open distortion first, so that the nudge becomes a step of its own and starts from
  // the distorted outlines.
  Reset();
  TDW_ObjectSelection& selection = page->GetSelection();
  selection.PushTopLevelMatrices();
  // Cleared before the move, so that the count read afterwards reflects this nudge alone.
  ResetChangeCounter();
  CDW_UndoAction_Kolt* action = CreateUndoAction(kUndoLabel);
  if (action != nullptr) action->BeginPageSnapshot(CDW_UndoAction_Kolt::kModeSnapshot);
  selection.SaveTransformState();
  // The selection's methods take positive distances, so the sign picks the direction and is then
  // removed.
  if (dx < 0) selection.NudgeLeft(-dx);
  if (dx > 0) selection.NudgeRight(dx);
  if (dy < 0) selection.NudgeUp(-dy);
  if (dy > 0) selection.NudgeDown(dy);
  // Only a nudge that changed something is recorded; otherwise the action was not handed over and
  // is deleted below.
  if (GetChangeCounter(true) != 0) {
    if (action != nullptr) {
      selection.RecordTransformUndo(action);
      action->StoreItems();
      action->EndPageSnapshot(CDW_UndoAction_Kolt::kModeSnapshot);
      CommitUndoAction(action);
    }
    // The handles follow the objects by the same step, in inches.
    for (CDW_PointD& corner : corners_) corner = {corner.x + dx, corner.y + dy};
    base_[0] += dx;
    base_[1] += dy;
    RefreshCanvas();
  } else {
    delete action;
  }
  selection.EndTransform();
  return true;
}

bool CDW_KoltToolUI_Distort::ArrowLeft() { return Nudge(-GetAppSettings().arrowKeyIncrement, 0); }
bool CDW_KoltToolUI_Distort::ArrowRight() { return Nudge(GetAppSettings().arrowKeyIncrement, 0); }
// Up is negative because y grows downwards, as in the corners, where the bottom is y + h.
bool CDW_KoltToolUI_Distort::ArrowUp() { return Nudge(0, -GetAppSettings().arrowKeyIncrement); }
bool CDW_KoltToolUI_Distort::ArrowDown() { return Nudge(0, GetAppSettings().arrowKeyIncrement); }
