/*
 * Edits nodes and curve segments of the selected objects with the mouse, the arrow keys and
 * Delete. MouseDown hit-tests the pointer and starts a node drag, a segment bend or a marquee; the
 * whole drag runs inside that call, because TrackDrag loops over UpdateDrag and then ends in
 * MouseUp or Cancel. The hit, the drag kind and the last pointer position are members shared by
 * these steps and reset at the end. Editing steps reset the change counter and begin a page
 * snapshot before nodes move or are deleted, and the undo step is committed according to that
 * counter. Pointer positions are in inches, hit distances in 1/96 inch.
 */
#include "canvas/tools/CDW_KoltToolUI_ArrowNode.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "base/TDW_Matrix3x3.h"
#include "canvas/CDW_KoltControlMatUI.h"
#include "canvas/tools/CDW_KoltToolUI_StrokeSupport.h"
#include "document/CDW_KoltObject.h"
#include "document/ChangeCounter.h"
#include "document/ObjectDrawing.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_ObjectSelection.h"
#include "document/undo/CDW_UndoAction_Kolt.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"
#include "geometry/TDW_PathHit.h"

namespace {

// Internal units per inch. Hit tests multiply by it (0.5 inch is 48 units), while node moves are
// passed in inches, so NudgeNodes divides by it.
constexpr double kUnits = 96.0;
// TrackDrag builds the same bits from the live key state, so a release can be compared with the
// modifiers stored at the press.
constexpr std::uint32_t kShiftMask = 0x0200;
constexpr std::uint32_t kOptionMask = 0x0800;
// Hover marks: blue over a selected node, mid grey over another (0x00BBGGRR).
constexpr std::uint32_t kHoverSelected = 0x00FF0000;
constexpr std::uint32_t kHoverUnselected = 0x00888888;
// SelectTouchingRect: objects that meet the rectangle, not only those inside it.
constexpr int kTouching = 0x100;

// Handles count only where the canvas shows them: around selected anchors.
bool NodeToolHandleShown(const CDW_KoltPathNode* node) {
  if (!node->IsHandle()) return true;
  const CDW_KoltPathNode* anchor = node->OwningAnchor();
  // A handle without an owning anchor depends on its own flag alone.
  return node->handleShown != 0 || (anchor != nullptr && anchor->selected != 0);
}

// Node moves shift the point and the local point alike, which holds only under an identity
// transform: the object's transform is first made part of its points.
void NodeToolBakeTransform(CDW_KoltObject* object) {
  if (object == nullptr) return;
  TDW_Matrix3x3 matrix;
  object->GetMatrix(matrix);
  // Makes a repeated call harmless: once a transform is baked in, the next call stops here.
  if (CDW_KoltObject::IsIdentityMatrix(matrix)) return;
  for (CDW_KoltPath* contour : object->GetPathList()->paths)
    for (CDW_KoltPathNode* node : contour->nodes) {
      // The point already includes the transform, so copying it to the local point lets the matrix
      // become identity without a visible shift. With a scale of 2, local 10 and point 20 become
      // 20 and 20. The copy must come before the matrix is replaced.
      node->localX = node->x;
      node->localY = node->y;
    }
  object->SetMatrix(TDW_Matrix3x3(), kTransformStore | kTransformKeepPoints);
}

// The topmost visible, unlocked object whose bounds hold (x, y) inches within the tolerance
// (internal units); the page's selection is left alone.
CDW_KoltObject* NodeToolObjectAt(TDW_KoltPage& page, double x, double y, double tolerance) {
  TDW_ObjectSelection scratch(nullptr);
  return page.SelectAt(x, y, &scratch, false, tolerance, tolerance, 0);
}

}  // namespace

TDW_NodeHit::TDW_NodeHit() = default;
TDW_NodeHit::~TDW_NodeHit() = default;
// std::swap in HitTestNodes relies on these moves, which hand the segment from one hit to the
// other.
TDW_NodeHit::TDW_NodeHit(TDW_NodeHit&& other) noexcept = default;
TDW_NodeHit& TDW_NodeHit::operator=(TDW_NodeHit&& other) noexcept = default;

void TDW_NodeHit::Clear() {
  // 99999 stands for "nothing hit", so the first real candidate wins the distance comparison in
  // HitTestNodes.
  distance = 99999;
  node = nullptr;
  segment.reset();
  segmentDistance = 99999;
  object = nullptr;
}

CDW_KoltToolUI_ArrowNode::CDW_KoltToolUI_ArrowNode(CDW_KoltControlMatUI* canvas) : CDW_KoltToolUI(canvas) {}
CDW_KoltToolUI_ArrowNode::~CDW_KoltToolUI_ArrowNode() = default;

// Largest distance, in 1/96 inch and exclusive, at which a node can be grabbed. A node 3 units
// away is taken at zoom 1 (3 < 4) but not at zoom 2 (3 > 1.8), where the same distance covers more
// pixels.
double CDW_KoltToolUI_ArrowNode::NodeThreshold(double zoom) { return zoom <= 1.0 ? 4.0 : 1.8; }
double CDW_KoltToolUI_ArrowNode::SegmentThreshold(double zoom) { return zoom <= 1.0 ? 2.0 : 1.8; }

// Finds the best node or segment of one object and sets hit.object only on success, which
// HitTestNodes uses as its "found" test. The reach here is wider than the grab thresholds, so
// callers must still compare the distance with NodeThreshold or SegmentThreshold. Locked objects
// never hit.
bool CDW_KoltToolUI_ArrowNode::HitTestObjectNodes(double x, double y, CDW_KoltObject* object, TDW_NodeHit& hit) {
  hit.Clear();
  if (object == nullptr || object->IsLocked()) return false;
  CDW_KoltPathList* list = object->GetShadowOrOwnPathList();
  if (list == nullptr) return false;
  const double px = x * kUnits, py = y * kUnits;
  CDW_KoltPathNode* best = nullptr;
  double bestDistance = 99999;
  for (CDW_KoltPath* contour : list->paths) {
    for (CDW_KoltPathNode* node : contour->nodes) {
      if (node->visible == 0 || !NodeToolHandleShown(node)) continue;
      // A cheap box test before the distance is computed. A corner of the box lies about 9.9 units
      // away, so a node slightly beyond 7 can still become the candidate.
      if (std::abs(node->x - px) > 7 || std::abs(node->y - py) > 7) continue;
      const double d = std::hypot(node->x - px, node->y - py);
      // The strict comparison keeps the first of several nodes at the same distance.
      if (d < bestDistance) {
        best = node;
        bestDistance = d;
      }
    }
  }
  hit.object = object;
  // A node this close wins outright, and the costlier segment test is skipped.
  if (best != nullptr && bestDistance <= 3) {
    hit.node = best;
    hit.distance = bestDistance;
    return true;
  }
  auto segment = std::make_unique<TDW_PathHit>();
  double segmentDistance = 99999;
  const bool onSegment = list->HitTestDetail(px, py, segment.get(), 4, 0, &segmentDistance) &&
                         segmentDistance <= 4 && segment->start != nullptr && segment->end != nullptr;
  // Nodes lie on their segments, so a purely nearest choice would make them hard to pick. With a
  // segment at 1, a node at 3.5 still wins because it is within 4; a node at 6 loses to a segment
  // at 2.
  if (best != nullptr && (!onSegment || bestDistance <= segmentDistance || bestDistance <= 4)) {
    hit.node = best;
    hit.distance = bestDistance;
    return true;
  }
  if (onSegment) {
    hit.segment = std::move(segment);
    hit.segmentDistance = segmentDistance;
    hit.distance = segmentDistance;
    return true;
  }
  hit.object = nullptr;
  return false;
}

bool CDW_KoltToolUI_ArrowNode::HitTestNodes(double x, double y, TDW_KoltPage* page, TDW_NodeHit& hit) {
  hit.Clear();
  if (page == nullptr) return false;
  const double px = x * kUnits, py = y * kUnits;
  TDW_NodeHit candidate;
  // Selected objects take precedence: the topmost object under the pointer is tried only when none
  // of them is hit, so a selected object can be edited even beneath another.
  for (CDW_KoltObject* object : page->GetSelection().objects) {
    const TDW_ObjectRect& b = object->GetBounds();
    // Nodes lie on the bounds: a little slack keeps edge nodes reachable.
    if (px < b.left - 7 || px > b.right + 7 || py < b.top - 7 || py > b.bottom + 7) continue;
    if (!HitTestObjectNodes(x, y, object, candidate)) continue;
    // On a tie the earlier object stays.
    if (candidate.distance < hit.distance) std::swap(hit, candidate);
  }
  if (hit.object != nullptr) return true;
  CDW_KoltObject* top = NodeToolObjectAt(*page, x, y, 7);
  return top != nullptr && HitTestObjectNodes(x, y, top, hit);
}

// Ignores the passed coordinates and asks the canvas for the pointer. The drag has already
// finished when this returns: false after a node or segment drag, true after a marquee.
bool CDW_KoltToolUI_ArrowNode::MouseDown(int, int, std::uint32_t modifiers) {
  // Remembers the modifiers held at the press for a temporary tool; zero tells MouseUp that there
  // is nothing to go back to.
  state_ = canvas_ != nullptr && canvas_->HasTemporaryTool() ? modifiers : 0;
  if (canvas_ == nullptr) return false;
  ClearState();
  int vx = 0, vy = 0;
  canvas_->GetMouseInView(vx, vy);
  double px = 0, py = 0;
  canvas_->ViewToDocument(vx, vy, px, py);
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr) return false;
  TDW_ObjectSelection& selection = page->GetSelection();
  const double zoom = canvas_->GetZoom();
  if (HitTestNodes(px, py, page, hit_)) {
    if (!selection.Contains(hit_.object)) selection.Add(hit_.object, false, false);
    SelectionChanged(true);
    if (hit_.node != nullptr && hit_.distance < NodeThreshold(zoom)) {
      const bool shift = (modifiers & kShiftMask) != 0;
      if (!shift) {
        // Pressing a node that is already selected, or a handle of a selected anchor, keeps the
        // other selected anchors so that the group moves together. Pressing any other node without
        // Shift starts a new node selection.
        if (selection.nodes.Contains(hit_.node) || selection.nodes.Contains(hit_.node->OwningAnchor()))
          selection.nodes.ForgetHandles();
        else
          selection.nodes.Clear();
      }
      selection.nodes.Toggle(hit_.object, hit_.node, hit_.node->owner, shift ? TDW_NodeSelection::kToggle : 0);
      selection.SaveTransformState();
      RunNodeDrag(px, py);
      return false;
    }
    if (hit_.segment != nullptr && hit_.segmentDistance < SegmentThreshold(zoom)) {
      RunSegmentDrag(px, py);
      return false;
    }
  }
  // Also reached when something was hit but lies beyond its grab threshold; the press then counts
  // as one on empty space.
  SelectionChanged(true);
  selection.Clear();
  RunMarquee(vx, vy, px, py);
  return true;
}

// The snapshot is begun before any node moves and is handed to the feedback, from which FinishStep
// takes it back. Clearing prepared_ delays changes to the objects until the pointer really moves,
// so a plain click edits nothing.
void CDW_KoltToolUI_ArrowNode::RunNodeDrag(double px, double py) {
  ResetChangeCounter();
  CDW_UndoAction_Kolt* action = CreateUndoAction(kMoveNodesLabel);
  if (action != nullptr) action->BeginPageSnapshot(CDW_UndoAction_Kolt::kModeSnapshot);
  canvas_->BeginFeedback(px, py, kNodeDrag, action);
  handleFlag_ = CDW_KoltControlMatUI::IsOptionDown() ? 0x800 : 0;
  dragKind_ = kNodeDrag;
  prepared_ = false;
  lastX_ = px;
  lastY_ = py;
  TrackDrag();
}

// Needs a current page and a hit segment with both ends, which MouseDown and the hit test have
// ensured. The segment's two end nodes replace the node selection.
void CDW_KoltToolUI_ArrowNode::RunSegmentDrag(double px, double py) {
  TDW_ObjectSelection& selection = GetCurrentPage()->GetSelection();
  ResetChangeCounter();
  CDW_UndoAction_Kolt* action = CreateUndoAction(kBendLabel);
  if (action != nullptr) action->BeginPageSnapshot(CDW_UndoAction_Kolt::kModeSnapshot);
  canvas_->BeginFeedback(px, py, kSegmentDrag, action);
  selection.nodes.Clear();
  CDW_KoltPath* contour = hit_.segment->start->owner;
  selection.nodes.Toggle(hit_.object, hit_.segment->start, contour, 0);
  selection.nodes.Toggle(hit_.object, hit_.segment->end, contour, 0);
  hit_.segment->BeginCurveDrag(px, py);
  dragKind_ = kSegmentDrag;
  prepared_ = false;
  lastX_ = px;
  lastY_ = py;
  TrackDrag();
}

void CDW_KoltToolUI_ArrowNode::RunMarquee(int vx, int vy, double px, double py) {
  // A marquee changes only the selection, so it carries no undo action. The start point kept in
  // the feedback is read again by FinishMarquee.
  canvas_->BeginFeedback(px, py, kNodeMarquee, nullptr);
  dragKind_ = kNodeMarquee;
  marqueeX0_ = marqueeX1_ = vx;
  marqueeY0_ = marqueeY1_ = vy;
  marqueeShown_ = false;
  TrackDrag();
}

void CDW_KoltToolUI_ArrowNode::TrackDrag() {
  int vx = 0, vy = 0;
  if (!TrackToolDrag(*this, [this](int x, int y) { UpdateDrag(x, y); }, false, vx, vy)) {
    Cancel();
    return;
  }
  // The keys are read afresh, since they may have changed during the drag, and MouseUp decides
  // from them whether a temporary tool ends.
  std::uint32_t modifiers = 0;
  if (CDW_KoltControlMatUI::IsShiftDown()) modifiers |= kShiftMask;
  if (CDW_KoltControlMatUI::IsOptionDown()) modifiers |= kOptionMask;
  if (CDW_KoltControlMatUI::IsCommandDown()) modifiers |= 0x0100;
  if (CDW_KoltControlMatUI::IsControlDown()) modifiers |= 0x1000;
  MouseUp(vx, vy, modifiers);
}

void CDW_KoltToolUI_ArrowNode::UpdateDrag(int vx, int vy) {
  if (dragKind_ == kNodeMarquee) {
    UpdateMarquee(vx, vy);
    return;
  }
  if (dragKind_ != kNodeDrag && dragKind_ != kSegmentDrag) return;
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr) return;
  double px = 0, py = 0;
  canvas_->ViewToDocument(vx, vy, px, py);
  // Without this test a motionless drag would raise the change counter and leave an undo step.
  if (px == lastX_ && py == lastY_) return;
  TDW_ObjectSelection& selection = page->GetSelection();
  if (!prepared_) {
    prepared_ = true;
    // Must precede the first move, because moves shift the point and the local point alike. The
    // hit object is baked too, in case no selected node belongs to it.
    for (const TDW_NodeSelectionEntry& entry : selection.nodes.entries) NodeToolBakeTransform(entry.object);
    NodeToolBakeTransform(hit_.object);
    if (dragKind_ == kNodeDrag && handleFlag_ != 0) selection.nodes.SetCusp();
  }
  AddToChangeCounter(1);
  if (dragKind_ == kNodeDrag) {
    // Node moves are relative to the last position, so x going 1.00, 1.25, 1.30 gives steps of
    // 0.25 and 0.05. The segment drag below takes the absolute position instead.
    selection.nodes.MoveBy(px - lastX_, py - lastY_);
  } else if (hit_.segment != nullptr) {
    hit_.segment->DragSegment(px, py);
    CDW_KoltPath* contour = hit_.segment->start->owner;
    // The drag changes the segment itself, so the contour's bounds and the object's modified state
    // are brought up to date here.
    if (contour != nullptr) contour->RecomputeBoundsAndNotify();
    if (hit_.object != nullptr) hit_.object->MarkModified();
    if (CDW_KoltMatOwner* owner = canvas_->GetOwner()) owner->RefreshPositionSection();
  }
  lastX_ = px;
  lastY_ = py;
  canvas_->GetFeedback().moved = true;
  ShowNodes();
}

void CDW_KoltToolUI_ArrowNode::ShowNodes() {
  canvas_->RedrawObjectLayer(canvas_->Layer(CDW_KoltControlMatUI::kObjectLayer), 255 | 0x100);
  canvas_->Flush(false);
  canvas_->RequestRedraw();
}

void CDW_KoltToolUI_ArrowNode::UpdateMarquee(int vx, int vy) {
  marqueeX1_ = vx;
  marqueeY1_ = vy;
  ShowToolPointerPosition(*canvas_);
  // The drawn rectangle is kept and passed back on the next move; marqueeShown_ is false on the
  // first, when there is no earlier frame.
  marqueeDrawn_ = DrawToolMarquee(*canvas_, marqueeDrawn_, marqueeShown_, marqueeX0_, marqueeY0_, vx, vy);
  marqueeShown_ = true;
}

void CDW_KoltToolUI_ArrowNode::FinishMarquee() {
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr) return;
  TDW_ObjectSelection& selection = page->GetSelection();
  const TDW_FeedbackState& feedback = canvas_->GetFeedback();
  double x0 = feedback.startX, y0 = feedback.startY, x1 = 0, y1 = 0;
  canvas_->ViewToDocument(marqueeX1_, marqueeY1_, x1, y1);
  // Normalises a drag made in any direction: from (3, 2) to (1, 5) gives left 1, top 2, width 2,
  // height 3.
  const double left = std::min(x0, x1), top = std::min(y0, y1);
  const double width = std::abs(x1 - x0), height = std::abs(y1 - y0);
  // Both sides must be under 0.01 inch to count as a click; a thin but long drag remains a
  // marquee.
  if (width < 0.01 && height < 0.01) {
    // A click: the object under it is taken for node editing.
    if (CDW_KoltObject* object = NodeToolObjectAt(*page, x0, y0, 3)) {
      selection.nodes.Clear();
      selection.Add(object, false, false);
    }
  } else if (page->SelectTouchingRect(left, top, width, height, &selection, kTouching) > 0 || selection.Count() > 0) {
    selection.SelectNodesInRect(left, top, width, height, true);
  }
  canvas_->Refresh(0);
  SelectionChanged(false);
}

void CDW_KoltToolUI_ArrowNode::FinishStep() {
  // Takes the action out of the feedback, so this must run before EndFeedback.
  CommitToolStepIfChanged(*this, canvas_->GetFeedback().TakeUndoAction());
}

bool CDW_KoltToolUI_ArrowNode::MouseUp(int, int, std::uint32_t modifiers) {
  handleFlag_ = 0;
  if (canvas_ == nullptr) return true;
  TDW_KoltPage* page = GetCurrentPage();
  if (dragKind_ == kNodeDrag || dragKind_ == kSegmentDrag) {
    FinishStep();
    canvas_->Refresh(0);
    RefreshLayersList();
  } else if (dragKind_ == kNodeMarquee) {
    FinishMarquee();
  }
  if (page != nullptr) page->GetSelection().EndTransform();
  dragKind_ = 0;
  hit_.Clear();
  hoverNode_ = nullptr;
  // Comes after the step and the marquee are finished, since both read from the feedback.
  canvas_->EndFeedback(false);
  // A temporary node tool goes back when the key that called it is let go.
  if (state_ != 0 && (state_ & modifiers) == 0) canvas_->PopTemporaryTool();
  return true;
}

// A cancelled node or segment drag keeps the movement made so far and commits it as a step; the
// undo action is dropped only when there is no page. Answers false when no drag is running.
bool CDW_KoltToolUI_ArrowNode::Cancel() {
  if (canvas_ == nullptr || (dragKind_ != kNodeDrag && dragKind_ != kSegmentDrag && dragKind_ != kNodeMarquee))
    return false;
  if (dragKind_ != kNodeMarquee) {
    if (GetCurrentPage() != nullptr) {
      FinishStep();
      SelectionChanged(false);
      canvas_->Refresh(0);
    } else {
      canvas_->GetFeedback().CancelUndo();
    }
  } else if (marqueeShown_) {
    canvas_->Refresh(0);
  }
  dragKind_ = 0;
  hit_.Clear();
  canvas_->EndFeedback(false);
  return true;
}

bool CDW_KoltToolUI_ArrowNode::MouseMoved(int x, int y, std::uint32_t) {
  if (canvas_ == nullptr) return false;
  if (dragKind_ != 0) {
    UpdateDrag(x, y);
    return false;
  }
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr) return false;
  double px = 0, py = 0;
  canvas_->ViewToDocument(x, y, px, py);
  TDW_NodeHit hover;
  const double zoom = canvas_->GetZoom();
  // Uses the same thresholds as MouseDown, so the highlight and the cursor foretell what a press
  // would start.
  const bool onNode =
      HitTestNodes(px, py, page, hover) && hover.node != nullptr && hover.distance < NodeThreshold(zoom);
  if (hoverNode_ != nullptr && hoverNode_ != hover.node) {
    // The last highlight goes: the overlay is painted again.
    hoverNode_ = nullptr;
    ShowNodes();
  }
  if (onNode) {
    CDW_DrawContext& display = canvas_->Layer(CDW_KoltControlMatUI::kDisplayLayer);
    // The mark goes straight onto the display layer; Save and Restore keep the view transform from
    // affecting later drawing.
    display.Save();
    canvas_->ApplyViewTransform(display);
    const bool selected = page->GetSelection().nodes.Contains(hover.node) ||
                          page->GetSelection().nodes.Contains(hover.node->OwningAnchor());
    DrawNodeMarks(*hover.object, hover.node, display, selected ? kHoverSelected : kHoverUnselected, kDrawSmallMarks);
    display.Restore();
    canvas_->Flush(false);
    canvas_->RequestRedraw();
    hoverNode_ = hover.node;
    canvas_->SetCursor(kCursorNodeMove, false);
  } else if (hover.segment != nullptr && hover.segmentDistance < SegmentThreshold(zoom)) {
    canvas_->SetCursor(kCursorNodeEdge, false);
  } else {
    canvas_->SetCursor(kCursorArrowNode, false);
  }
  return false;
}

bool CDW_KoltToolUI_ArrowNode::DoubleClick(int, int, std::uint32_t) { return false; }

bool CDW_KoltToolUI_ArrowNode::ModifiersChanged(std::uint32_t modifiers) { return (modifiers & kOptionMask) != 0; }

// Answers true even when no node is selected. The snapshot is begun before the nodes go, and
// objects emptied by the deletion are removed within the same step.
bool CDW_KoltToolUI_ArrowNode::DeleteKey() {
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr || canvas_ == nullptr) return true;
  TDW_ObjectSelection& selection = page->GetSelection();
  if (selection.nodes.Count() == 0) return true;
  ResetChangeCounter();
  CDW_UndoAction_Kolt* action = CreateUndoAction(kDeleteNodesLabel);
  if (action != nullptr) action->BeginPageSnapshot(CDW_UndoAction_Kolt::kModeSnapshot);
  std::vector<CDW_KoltObject*> emptied;
  const int deleted = selection.nodes.DeleteNodes(&emptied, nullptr);
  // An object left without contours goes with its nodes.
  for (CDW_KoltObject* object : emptied) page->DeleteObject(object, nullptr);
  if (deleted > 0) AddToChangeCounter(1);
  CommitToolStepIfChanged(*this, action);
  canvas_->Refresh(0);
  SelectionChanged(false);
  RefreshLayersList();
  return true;
}

// Takes a direction in internal units: 1 moves by 1/96 inch. With Shift it becomes 1 * 0.1 * 96 =
// 9.6 units, which the later division turns into 0.1 inch.
bool CDW_KoltToolUI_ArrowNode::NudgeNodes(double dx, double dy) {
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr || canvas_ == nullptr) return true;
  TDW_ObjectSelection& selection = page->GetSelection();
  if (CDW_KoltControlMatUI::IsShiftDown()) {
    dx *= 0.1 * kUnits;
    dy *= 0.1 * kUnits;
  }
  for (const TDW_NodeSelectionEntry& entry : selection.nodes.entries) NodeToolBakeTransform(entry.object);
  ResetChangeCounter();
  CDW_UndoAction_Kolt* action = CreateUndoAction(kMoveNodesLabel);
  if (action != nullptr) action->BeginPageSnapshot(CDW_UndoAction_Kolt::kModeSnapshot);
  // No drag takes place; the feedback is opened only to carry the action to FinishStep.
  canvas_->BeginFeedback(0, 0, 0, action);
  // Counts a change only when MoveBy reports one, so a nudge without selected nodes leaves the
  // counter at zero.
  if (selection.nodes.MoveBy(dx / kUnits, dy / kUnits) > 0) AddToChangeCounter(1);
  FinishStep();
  canvas_->EndFeedback(false);
  ShowNodes();
  RefreshLayersList();
  return true;
}

bool CDW_KoltToolUI_ArrowNode::ArrowLeft() { return NudgeNodes(-1, 0); }
bool CDW_KoltToolUI_ArrowNode::ArrowRight() { return NudgeNodes(1, 0); }
// Document y grows downwards, so up is negative.
bool CDW_KoltToolUI_ArrowNode::ArrowUp() { return NudgeNodes(0, -1); }
bool CDW_KoltToolUI_ArrowNode::ArrowDown() { return NudgeNodes(0, 1); }

void CDW_KoltToolUI_ArrowNode::ClearState() {
  if (TDW_KoltDocument* document = GetDocument()) document->toolData.editedPath = nullptr;
}

void CDW_KoltToolUI_ArrowNode::SelectAll() {
  // The base class's select-all must run first, because the nodes are then selected through the
  // page's selection.
  CDW_KoltToolUI::SelectAll();
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr) return;
  page->GetSelection().SelectAllNodes();
  ShowNodes();
  SelectionChanged(false);
}
