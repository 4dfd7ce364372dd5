/*
 * Lets the user draw a vector path click by click, or go on from, trim or refine an existing one.
 * A press either edits a node or segment at once or opens a tracked drag, which runs until the
 * button is released and then commits one undo step. The path being drawn and its press count live
 * in the document's tool data, so an open drawing means that entry is set; the tool itself holds
 * only the flags and the uncommitted step of the current press. Ending the drawing clears both
 * and, on request, repaints the canvas layers.
 */
#include "canvas/tools/CDW_KoltToolUI_Draw.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "base/CDW_String.h"
#include "base/TDW_Matrix3x3.h"
#include "canvas/CDW_KoltControlMatUI.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/ChangeCounter.h"
#include "document/ObjectDrawing.h"
#include "document/TDW_DrawStyle.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_ObjectSelection.h"
#include "document/undo/CDW_UndoActionItem_Kolt_Items.h"
#include "document/undo/CDW_UndoAction_Kolt.h"
#include "document/undo/CDW_UndoManager_Kolt.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"
#include "geometry/TDW_PathHit.h"

namespace {

// Internal units per inch. View points are converted to inches first, while node coordinates are
// internal units, so a point at 1.5 inches is compared with nodes at 144.
constexpr double kPenUnits = 96.0;
// Equal to 1.92 internal units. UpdateDrag treats smaller movement as a still click.
constexpr double kPenDragThreshold = 0.02;  // inches, on either axis
constexpr double kPenSegmentTolerance = 1.8;
// Only a coarse first filter while a path is open, because NodeLimit is tighter. With no path open
// it alone decides whether an anchor is hit.
constexpr double kPenGripBox = 7.0;         // internal units either side of the pointer
constexpr double kPenObjectTolerance = 4.0;
// More than the history keeps: older steps are gone from it anyway.
constexpr std::size_t kPenRememberedSteps = 128;
constexpr std::uint32_t kPenCommandMask = 0x0100;
constexpr int kPenEndOpen = 0;
constexpr int kPenEndClosed = CDW_KoltPathList::kEndClose;
constexpr int kPenEndKeepRubberBand = 8;
constexpr std::uint32_t kPenPathOutline = kDrawStroke | kDrawNodeMarks | kDrawSmallMarks;  // 193
constexpr std::uint32_t kPenHoverOutline = kDrawNodeMarks | kDrawSmallMarks;             // 192
constexpr std::uint32_t kPenBlue = 0xFFFF0000;
constexpr std::uint32_t kPenWhite = 0xFFFFFFFF;

// The nearest anchor of the list within the grip box of (px, py) internal units; the last node of
// every contour is left out when skipLast is set (the rubber-band end).
CDW_KoltPathNode* PenNearestAnchor(const CDW_KoltPathList& list, double px, double py, bool skipLast, double& distance) {
  CDW_KoltPathNode* best = nullptr;
  // When nothing qualifies the distance stays at this huge value and the result is null, so
  // callers test the pointer first.
  distance = 1e300;
  for (const CDW_KoltPath* contour : list.paths) {
    // The check for an empty contour keeps the unsigned subtraction from wrapping below zero.
    const std::size_t count = contour->nodes.size() - (skipLast && !contour->nodes.empty() ? 1 : 0);
    for (std::size_t i = 0; i < count; ++i) {
      CDW_KoltPathNode* node = contour->nodes[i];
      if (!node->IsAnchor() || node->visible == 0) continue;
      // The box is square while the ranking uses true distance. An anchor 6 units off on both axes
      // passes the box although it is about 8.5 units away.
      if (std::fabs(node->x - px) > kPenGripBox || std::fabs(node->y - py) > kPenGripBox) continue;
      const double d = std::hypot(node->x - px, node->y - py);
      // The strict comparison keeps the first anchor found when two are equally near.
      if (d < distance) {
        best = node;
        distance = d;
      }
    }
  }
  return best;
}

// Whether the anchor starts its contour: no anchor before it, and no handle that itself follows a node.
bool PenIsFirstAnchor(const CDW_KoltPathNode* node) {
  const CDW_KoltPathNode* prev = node->prev;
  if (prev == nullptr) return true;
  if (prev->IsAnchor()) return false;
  return prev->prev == nullptr;
}

// Node edits move points and local points alike: a transformed object first takes its transform
// into its points.
void PenBakeTransform(CDW_KoltObject* object) {
  TDW_Matrix3x3 matrix;
  object->GetMatrix(matrix);
  if (CDW_KoltObject::IsIdentityMatrix(matrix)) return;
  for (CDW_KoltPath* contour : object->GetPathList()->paths)
    for (CDW_KoltPathNode* node : contour->nodes) {
      // The loop copies the page position of each node over its local one, so both agree once the
      // matrix becomes the identity. Without it the old local points would stay paired with a
      // matrix that no longer moves them.
      node->localX = node->x;
      node->localY = node->y;
    }
  object->SetMatrix(TDW_Matrix3x3(), kTransformStore | kTransformKeepPoints);
}

void PenCopyLayer(CDW_DrawContext& from, CDW_DrawContext& to) {
  from.BlitRect(0, 0, 0, 0, from.GetWidth(), from.GetHeight(), to);
}

}  // namespace

CDW_KoltToolUI_Draw::CDW_KoltToolUI_Draw(CDW_KoltControlMatUI* canvas) : CDW_KoltToolUI(canvas) {}

// The step of an unfinished press still belongs to the tool; once MouseUp has taken it the pointer
// is null and nothing is deleted.
CDW_KoltToolUI_Draw::~CDW_KoltToolUI_Draw() { delete pending_; }

CDW_KoltToolData* CDW_KoltToolUI_Draw::ToolData() const {
  TDW_KoltDocument* document = GetDocument();
  return document != nullptr ? &document->toolData : nullptr;
}

CDW_KoltObject* CDW_KoltToolUI_Draw::GetDrawnPath() const {
  CDW_KoltToolData* data = ToolData();
  return data != nullptr ? data->penObject : nullptr;
}

CDW_KoltObject* CDW_KoltToolUI_Draw::GetSuspendedPath() const { return suspended_ ? suspended_->path : nullptr; }

// Null when no path is being drawn, which the other methods use as the test for an open drawing.
CDW_KoltPathList* CDW_KoltToolUI_Draw::DrawnList() const {
  CDW_KoltObject* path = GetDrawnPath();
  return path != nullptr ? path->GetPathList() : nullptr;
}

// In internal units, and applied to the result of PenNearestAnchor only while a path is open. At
// zoom 1 an anchor 3 units away is hit; at zoom 2 it is not, so a new point can be set closer to
// an old one.
double CDW_KoltToolUI_Draw::NodeLimit() const { return canvas_->GetZoom() <= 1.0 ? 4.0 : 1.8; }

// Turns the point about the active anchor to the nearest multiple of 45 degrees and keeps its
// distance. Takes and returns inches; without an active anchor the point is left as it is.
void CDW_KoltToolUI_Draw::ConstrainToCurrentAnchor(double& x, double& y) const {
  const CDW_KoltPathList* list = DrawnList();
  if (list == nullptr || list->currentPath == nullptr || list->currentPath->activeNode == nullptr) return;
  double ax = 0, ay = 0;
  list->GetActivePoint(&ax, &ay);
  ax /= kPenUnits;
  ay /= kPenUnits;
  const double dx = x - ax, dy = y - ay;
  const double length = std::hypot(dx, dy);
  // A point on the anchor has no direction to snap.
  if (length == 0) return;
  double angle = std::atan2(dy, dx) * 180.0 / std::numbers::pi;
  // Adding half a step away from zero makes the truncation below round to the nearest step. 50
  // degrees becomes 72.5, which is 1.6 steps and gives 45; 70 becomes 92.5 and gives 90; -30
  // becomes -52.5 and gives -45.
  angle += angle > 0 ? 22.5 : -22.5;
  const double snapped = std::trunc(angle / 45.0) * 45.0 * std::numbers::pi / 180.0;
  x = ax + length * std::cos(snapped);
  y = ay + length * std::sin(snapped);
}

// ---- steps ----

void CDW_KoltToolUI_Draw::CommitPenStep(CDW_UndoAction_Kolt* step) {
  if (step == nullptr) return;
  // The items and the page snapshot must take in the finished state before the step is handed to
  // the history.
  step->StoreItems();
  step->EndPageSnapshot(0);
  // These pointers are kept only to be compared with the history's top step. They are not owned
  // and must not be followed, since the history may already have dropped the step.
  penSteps_.push_back(step);
  if (penSteps_.size() > kPenRememberedSteps) penSteps_.erase(penSteps_.begin());
  CommitUndoAction(step);
}

// Runs one edit of the open drawing as an undo step. The contour is written out as text before and
// after, and equal texts mean the step is thrown away. A drawing must be open, because the path is
// not checked; if no step can be created the edit still happens, without undo.
void CDW_KoltToolUI_Draw::PenStep(const std::function<void()>& change) {
  CDW_KoltObject* path = GetDrawnPath();
  TDW_KoltPage* page = GetCurrentPage();
  const CDW_KoltPath* contour = path->GetPathList()->PathAt(0);
  const std::string before = CDW_UndoActionItem_Kolt_DrawBezierPath::PathText(contour);
  CDW_UndoAction_Kolt* step = CreateUndoAction(kPenEditLabel);
  if (step != nullptr) {
    step->BeginPageSnapshot(0);
    // Added before the change runs, so that the item can record the contour as it was.
    step->AddItem(new CDW_UndoActionItem_Kolt_DrawBezierPath(page, path));
  }
  change();
  // A click that changed nothing (a cusp made a cusp again) is no step.
  if (CDW_UndoActionItem_Kolt_DrawBezierPath::PathText(path->GetPathList()->PathAt(0)) == before)
    delete step;
  else
    CommitPenStep(step);
  ShowDrawnPath();
}

// The address alone is not enough: a later step may be allocated where a dropped one lay, so the
// label has to match as well.
bool CDW_KoltToolUI_Draw::IsPenStep(const CDW_UndoAction* step) const {
  if (step == nullptr || std::find(penSteps_.begin(), penSteps_.end(), step) == penSteps_.end()) return false;
  const char* label = step->GetLabel().GetText();
  const CDW_String expected(kPenEditLabel);
  return label != nullptr && expected.GetText() != nullptr && std::string(label) == expected.GetText();
}

// ---- presses ----

bool CDW_KoltToolUI_Draw::MouseDown(int x, int y, std::uint32_t) {
  // Offsets left from an earlier closing press would otherwise shift this drag.
  dragOffsetX_ = dragOffsetY_ = 0;
  if (canvas_ == nullptr) return false;
  TDW_KoltPage* page = GetCurrentPage();
  CDW_KoltToolData* data = ToolData();
  if (page == nullptr || data == nullptr) return false;
  double px = 0, py = 0;
  canvas_->ViewToDocument(x, y, px, py);
  // These flags describe one press only; the helpers below set them again as needed.
  closing_ = hover_ = continued_ = false;
  bool made = false;
  // Both helpers return true when the press is dealt with, by an edit or by giving up, and no drag
  // may follow. False leads on to TrackPress.
  if (DrawnList() != nullptr) {
    if (PressWhileDrawing(px, py, closing_)) return true;
  } else if (PressWhileIdle(px, py, made)) {
    return true;
  }
  if (DrawnList() == nullptr) return false;
  // Runs the whole drag including the release, so MouseUp has already been called from inside when
  // this returns, unless the user cancelled.
  TrackPress(px, py, made);
  return false;
}

// Tries the targets in a fixed order: an anchor, then a segment, then empty space. The point is
// passed by reference because the Shift constraint must also hold for the drag that follows.
bool CDW_KoltToolUI_Draw::PressWhileDrawing(double& x, double& y, bool& closing) {
  CDW_KoltPathList* list = DrawnList();
  if (CDW_KoltControlMatUI::IsShiftDown()) ConstrainToCurrentAnchor(x, y);
  double distance = 0;
  // The rubber-band end follows the pointer, so if it were not skipped it would be found on nearly
  // every press.
  CDW_KoltPathNode* node = PenNearestAnchor(*list, x * kPenUnits, y * kPenUnits, true, distance);
  if (node != nullptr && distance >= NodeLimit()) node = nullptr;
  if (node != nullptr && !PenIsFirstAnchor(node)) {
    // The first anchor has been ruled out already, so a path of one anchor, where first and active
    // are the same, takes the closing branch instead.
    if (list->IsActiveNode(node)) {
      canvas_->SetCursor(kCursorOnAnchor, false);
      PenStep([list] { list->ConvertActiveNode(CDW_KoltPathNode::kCusp); });
    } else {
      canvas_->SetCursor(kCursorDelete, false);
      CDW_KoltPath* contour = node->owner;
      if (contour != nullptr) {
        PenStep([contour, node, list] {
          if (contour->DeleteNode(node)) {
            contour->RecomputeBounds();
            list->UpdateBounds();
          }
        });
      }
    }
    return true;
  }
  // Only the first anchor can get here. The press closes the path, but tracking goes on so that
  // the closing point can still be dragged.
  if (node != nullptr) {
    closing = true;
    return false;
  }
  TDW_PathHit hit;
  CDW_KoltObject* path = GetDrawnPath();
  // The hit test takes inches, unlike PenNearestAnchor. The last segment is skipped because it is
  // the rubber band leading to the pointer.
  if (path->HitTestAnyContour(x, y, &hit, kPenSegmentTolerance, CDW_KoltPath::kStrokeSkipLastSegment) &&
      hit.start != nullptr && hit.end != nullptr) {
    canvas_->SetCursor(kCursorInsert, false);
    const double ix = x, iy = y;
    // Capturing the hit by reference is sound only because PenStep runs the change before it
    // returns.
    PenStep([path, &hit, ix, iy] { path->InsertNodeBetween(ix, iy, hit.start, hit.end); });
    return true;
  }
  canvas_->SetCursor(kCursorAddPoint, false);
  return false;
}

// Decides what a press does when no path is open: delete or insert a node, go on from an end, or
// start a new path. A locked object, or one without a path list, counts as empty space, so a new
// path starts on top of it.
bool CDW_KoltToolUI_Draw::PressWhileIdle(double x, double y, bool& made) {
  TDW_KoltPage* page = GetCurrentPage();
  CDW_KoltToolData* data = ToolData();
  data->penState = 0;
  // The hit test gets a selection of its own, so the page's selection is not the one handed over
  // to be filled.
  TDW_ObjectSelection scratch(nullptr);
  CDW_KoltObject* object = page->SelectAt(x, y, &scratch, false, kPenObjectTolerance, kPenObjectTolerance, 0);
  CDW_KoltObject *text = nullptr, *onPath = nullptr;
  // For text set on a path the pen works on the path, not on the text.
  if (object != nullptr && CDW_KoltObject::GetTextPathPair(object, text, onPath)) object = onPath;
  if (object != nullptr && object->GetPathList() != nullptr && !object->IsLocked()) {
    double distance = 0;
    CDW_KoltPathNode* node = PenNearestAnchor(*object->GetPathList(), x * kPenUnits, y * kPenUnits, false, distance);
    if (node != nullptr) {
      const CDW_KoltPath* contour = node->owner;
      const bool interior = node->prev != nullptr && node->next != nullptr;
      // A closed contour has no end to go on from: its seam anchor is deleted like any other.
      if (interior || (contour != nullptr && contour->closed != 0)) return DeleteObjectNode(object, node);
      // The result may be ignored: on success the object is now the drawn path and the block below
      // is skipped, on refusal a new path is begun at this point.
      ContinueObject(object, node);
    } else {
      TDW_PathHit hit;
      if (object->HitTestAnyContour(x, y, &hit, kPenSegmentTolerance, 0) && hit.start != nullptr && hit.end != nullptr)
        return InsertIntoObject(object, x, y);
    }
  }
  page->GetSelection().Clear();
  if (data->penObject == nullptr) {
    auto* shape = new CDW_KoltObjectShape();
    shape->SetName(CDW_String("<path>"));
    if (!page->AddObject(shape, 0, nullptr)) {
      // The page did not take the shape, so it is still owned here. Returning true keeps a drag
      // from starting without a path.
      delete shape;
      return true;
    }
    shape->GetPathList()->BeginDrawnPath(x * kPenUnits, y * kPenUnits);
    data->penObject = shape;
    // Marks the path as made by the pen, which is what later allows RemoveUnfinishedPath to delete
    // it. An id can be looked up without harm after the object has gone, which a pointer could
    // not.
    createdIds_.push_back(shape->GetId());
    if (createdIds_.size() > kPenRememberedSteps) createdIds_.erase(createdIds_.begin());
    made = true;
    RefreshLayersList();
  }
  page->GetSelection().Add(data->penObject, false, false);
  return false;
}

bool CDW_KoltToolUI_Draw::ContinueObject(CDW_KoltObject* object, CDW_KoltPathNode* node) {
  CDW_KoltPathList* list = object->GetPathList();
  // The pen's undo record keeps one contour: objects of several contours are left alone.
  if (list->PathCount() != 1 || object->GetChildCount() != 0) return false;
  // Must come before the drawing resumes, since the pen's edits treat page points and local points
  // as the same.
  PenBakeTransform(object);
  if (!list->ResumeAtNode(node, true)) return false;
  CDW_KoltToolData* data = ToolData();
  data->penObject = object;
  // Not zero, because this path already has a real first segment that MouseUp must not drop.
  data->penState = 1;
  // Tells the drag and the release that the pressed anchor already exists: it is not moved to the
  // pointer and no new segment is added for it.
  continued_ = true;
  return true;
}

bool CDW_KoltToolUI_Draw::DeleteObjectNode(CDW_KoltObject* object, CDW_KoltPathNode* node) {
  TDW_KoltPage* page = GetCurrentPage();
  canvas_->SetCursor(kCursorDelete, false);
  TDW_ObjectSelection& selection = page->GetSelection();
  // The node selection is replaced by this one node, because DeleteNodes works on whatever is
  // selected.
  selection.nodes.Clear();
  selection.nodes.Toggle(object, node, node->owner, 0);
  ResetChangeCounter();
  CDW_UndoAction_Kolt* step = CreateUndoAction(kDeleteNodeLabel);
  if (step != nullptr) step->BeginPageSnapshot(CDW_UndoAction_Kolt::kModeSnapshot);
  std::vector<CDW_KoltObject*> emptied;
  const int deleted = selection.nodes.DeleteNodes(&emptied, nullptr);
  // Objects left without nodes go before the snapshot ends, so that the same undo step brings them
  // back.
  for (CDW_KoltObject* gone : emptied) page->DeleteObject(gone, nullptr);
  if (deleted > 0 && step != nullptr) {
    step->EndPageSnapshot(CDW_UndoAction_Kolt::kModeSnapshot);
    CommitUndoAction(step);
  } else {
    delete step;
  }
  canvas_->Refresh(0);
  SelectionChanged(false);
  RefreshLayersList();
  return true;
}

bool CDW_KoltToolUI_Draw::InsertIntoObject(CDW_KoltObject* object, double x, double y) {
  canvas_->SetCursor(kCursorInsert, false);
  ResetChangeCounter();
  CDW_UndoAction_Kolt* step = CreateUndoAction(kInsertNodeLabel);
  if (step != nullptr) step->BeginPageSnapshot(CDW_UndoAction_Kolt::kModeSnapshot);
  // Done after the snapshot has begun, so that undo also covers whatever the refresh changes.
  object->RefreshTopLevelTransform(2);
  // The hit is taken again: the transform refresh may have moved the nodes.
  TDW_PathHit hit;
  const bool inserted = object->HitTestAnyContour(x, y, &hit, kPenSegmentTolerance, 0) && hit.start != nullptr &&
                        hit.end != nullptr && object->InsertNodeBetween(x, y, hit.start, hit.end);
  if (inserted && step != nullptr) {
    step->EndPageSnapshot(CDW_UndoAction_Kolt::kModeSnapshot);
    CommitUndoAction(step);
  } else {
    delete step;
  }
  CDW_DrawContext& objects = canvas_->Layer(CDW_KoltControlMatUI::kObjectLayer);
  CDW_DrawContext& display = canvas_->Layer(CDW_KoltControlMatUI::kDisplayLayer);
  // The order matters: the objects are painted first, then copied to the display, and the
  // selection marks go on the copy so that the object layer stays free of them.
  canvas_->RedrawObjectLayer(objects, 255);
  PenCopyLayer(objects, display);
  canvas_->DrawSelectionOverlay(display);
  canvas_->Flush(false);
  canvas_->RequestRedraw();
  return true;
}

void CDW_KoltToolUI_Draw::TrackPress(double x, double y, bool made) {
  CDW_KoltObject* path = GetDrawnPath();
  CDW_KoltPathList* list = path->GetPathList();
  TDW_KoltPage* page = GetCurrentPage();
  int vx = 0, vy = 0;
  // The pointer may have moved since the press, so its present position is read for the closing
  // offset.
  canvas_->GetMouseInView(vx, vy);
  double qx = 0, qy = 0;
  canvas_->ViewToDocument(vx + canvas_->GetHotSpotX(), vy + canvas_->GetHotSpotY(), qx, qy);
  canvas_->GetFeedback().moved = false;
  const CDW_KoltPath* first = list->PathAt(0);
  if (closing_ && first != nullptr && first->FirstNode() != nullptr) {
    const CDW_KoltPathNode* f = first->FirstNode();
    x = f->x / kPenUnits;
    y = f->y / kPenUnits;
    const double zoom = canvas_->GetZoom();
    // View pixels from the pointer to the first anchor, added to the pointer during the drag so
    // that it starts exactly on that anchor. With the anchor 0.02 inch to the right at zoom 2,
    // 1.92 units are cut to 1 and give 2 pixels.
    dragOffsetX_ = int(int((x - qx) * kPenUnits) * zoom);
    dragOffsetY_ = int(int((y - qy) * kPenUnits) * zoom);
    list->DragDrawnPoint(f->x, f->y, false);
  } else if (!made && !continued_) {
    // The click lands where it was pressed, whatever the last hover left.
    list->DragDrawnPoint(x * kPenUnits, y * kPenUnits, false);
  }
  delete pending_;
  // Kept so that MouseUp can tell whether a press that went on from an end changed the contour.
  pendingText_ = CDW_UndoActionItem_Kolt_DrawBezierPath::PathText(list->PathAt(0));
  // Opened before the drag and closed at the release, so press, drag and release undo together.
  pending_ = CreateUndoAction(kPenEditLabel);
  if (pending_ != nullptr) {
    pending_->BeginPageSnapshot(0);
    // The first click of a new path also records the adding of the object, ahead of its contour.
    if (made) pending_->AddItem(new CDW_UndoActionItem_Kolt_AddLayer(page, path));
    pending_->AddItem(new CDW_UndoActionItem_Kolt_DrawBezierPath(page, path));
  }
  canvas_->BeginFeedback(x, y, kPenDrag, nullptr);
  for (;;) {
    const MouseTrackingResult result = TrackMouse();
    canvas_->GetMouseInView(vx, vy);
    if (result == kMouseTrackingUserCancelled) {
      // Cancel ends the drawing, which also deletes the pending step and ends the feedback, so
      // MouseUp must not run after it.
      Cancel();
      return;
    }
    if (result == kMouseTrackingMouseReleased) break;
    UpdateDrag(vx, vy);
  }
  MouseUp(vx, vy, 0);
}

void CDW_KoltToolUI_Draw::UpdateDrag(int vx, int vy) {
  CDW_KoltPathList* list = DrawnList();
  if (list == nullptr || list->currentPath == nullptr) return;
  double dx = 0, dy = 0;
  canvas_->ViewToDocument(vx + canvas_->GetHotSpotX() + dragOffsetX_, vy + canvas_->GetHotSpotY() + dragOffsetY_, dx,
                          dy);
  TDW_FeedbackState& feedback = canvas_->GetFeedback();
  if (!feedback.moved) {
    // Both axes must stay within the threshold for the press to count as still. Once it is passed
    // the drag stays a drag, even if the pointer comes back.
    if (std::fabs(dx - feedback.currentX) <= kPenDragThreshold && std::fabs(dy - feedback.currentY) <= kPenDragThreshold)
      return;
    feedback.moved = true;
    // Going on from an end, the end itself is the anchor whose handles the drag pulls.
    if (!continued_) list->DrawTo(dx * kPenUnits, dy * kPenUnits, false);
  }
  // The last argument is true only here, during a drag; hovering and pressing pass false, which
  // places the point without pulling handles.
  list->DragDrawnPoint(dx * kPenUnits, dy * kPenUnits, true);
  feedback.currentX = dx;
  feedback.currentY = dy;
  CDW_DrawContext& display = canvas_->Layer(CDW_KoltControlMatUI::kDisplayLayer);
  // Starting from the object layer each time wipes the outline of the previous move.
  PenCopyLayer(canvas_->Layer(CDW_KoltControlMatUI::kObjectLayer), display);
  display.Save();
  canvas_->ApplyViewTransform(display);
  DrawOutline(*GetDrawnPath(), display, kPenPathOutline, 0, kPenBlue);
  display.Restore();
  canvas_->Flush(false);
  canvas_->SetDrawMode(1);
}

bool CDW_KoltToolUI_Draw::MouseUp(int, int, std::uint32_t) {
  if (canvas_ == nullptr) return false;
  CDW_KoltToolData* data = ToolData();
  CDW_KoltPathList* list = DrawnList();
  if (canvas_->GetFeedbackKind() == kPenDrag && list != nullptr && list->currentPath != nullptr) {
    const bool moved = canvas_->GetFeedback().moved;
    // A drag has already added its segment in UpdateDrag, so a still click adds it here. Either
    // way one press adds one segment, and none when going on from an end.
    if (!moved && !continued_) {
      double cx = 0, cy = 0;
      list->GetCurrentPoint(&cx, &cy);
      list->DrawTo(cx, cy, false);
    }
    // Zero means the first release of a new path, whose starting segment is only a placeholder.
    if (data->penState == 0) list->DropFirstSegment();
    const bool closed = list->CommitActiveNode(moved, closing_);
    CDW_UndoAction_Kolt* step = pending_;
    // Ownership passes to the local pointer. Left set, the member would be deleted again by
    // EndDrawing after the step had gone to the history.
    pending_ = nullptr;
    // A still click on an end to go on from it changes nothing: no step.
    if (step != nullptr && continued_ &&
        CDW_UndoActionItem_Kolt_DrawBezierPath::PathText(list->PathAt(0)) == pendingText_) {
      delete step;
      step = nullptr;
    }
    if (closed) {
      canvas_->SetCursor(kCursorClosed, false);
      // The drawing ends; the closing point is still this press's step, and a closed path stays
      // whatever it holds.
      CommitPenStep(step);
      EndDrawing(true);
    } else {
      CommitPenStep(step);
      // From now on the path counts as started, so later releases keep its first segment.
      ++data->penState;
    }
    hover_ = false;
  } else {
    // The release belongs to no usable drag, so its step is dropped uncommitted.
    delete pending_;
    pending_ = nullptr;
  }
  canvas_->EndFeedback(false);
  return false;
}

// ---- finishing ----

void CDW_KoltToolUI_Draw::Finish(bool close, bool redraw) {
  if (canvas_ == nullptr) return;
  CDW_KoltToolData* data = ToolData();
  CDW_KoltObject* path = data != nullptr ? data->penObject : nullptr;
  if (path != nullptr) {
    // A suspended drawing keeps its rubber band whatever the caller asked, because Resume needs
    // that last segment to go on.
    CDW_KoltPathList* list = path->GetPathList();
    if (list->currentPath != nullptr)
      list->EndDrawnPath(suspended_ ? kPenEndKeepRubberBand : close ? kPenEndClosed : kPenEndOpen);
    // One anchor makes no visible path, so a single click followed by Enter leaves nothing behind.
    if (list->CountAnchors() <= 1) RemoveUnfinishedPath(path);
  }
  EndDrawing(redraw);
}

// Forgets the drawing without ending the contour itself, so Finish or MouseUp must have done that
// first. It may be called with no path open, but the canvas must exist.
void CDW_KoltToolUI_Draw::EndDrawing(bool redraw) {
  CDW_KoltToolData* data = ToolData();
  // A path removed with its steps is no longer the tool data's.
  CDW_KoltObject* path = data != nullptr ? data->penObject : nullptr;
  if (path != nullptr) CurrentDrawStyle().ApplyTo(*path);
  if (data != nullptr) {
    data->penObject = nullptr;
    data->penState = 0;
  }
  closing_ = hover_ = continued_ = false;
  delete pending_;
  pending_ = nullptr;
  if (redraw) {
    CDW_DrawContext& objects = canvas_->Layer(CDW_KoltControlMatUI::kObjectLayer);
    CDW_DrawContext& display = canvas_->Layer(CDW_KoltControlMatUI::kDisplayLayer);
    canvas_->RedrawObjectLayer(objects, 255);
    PenCopyLayer(objects, display);
    canvas_->DrawSelectionOverlay(display);
    canvas_->Flush(false);
    canvas_->RequestRedraw();
    RefreshLayersList();
  }
  canvas_->EndFeedback(false);
}

// After this the pointer passed in may be dangling; everything below works from the id.
void CDW_KoltToolUI_Draw::RemoveUnfinishedPath(CDW_KoltObject* path) {
  TDW_KoltPage* page = GetCurrentPage();
  TDW_KoltDocument* document = GetDocument();
  if (page == nullptr || document == nullptr) return;
  CDW_UndoManager_Kolt* history = document->GetUndoManager();
  // Undo and Redo reset the tools first: the step they are about to apply takes care of the path.
  if (history != nullptr && (history->GetState() == CDW_UndoManager::kUndoCommand ||
                             history->GetState() == CDW_UndoManager::kRedoCommand))
    return;
  // Only a path the pen made goes; an object it went on drawing keeps what it had.
  const std::int32_t id = path->GetId();
  if (std::find(createdIds_.begin(), createdIds_.end(), id) == createdIds_.end()) return;
  // The steps of the path, newest first, down to the click that made it: none may outlive it.
  while (history != nullptr && IsPenStep(history->GetUndoStep()) && page->FindObjectById(id) != nullptr) {
    // A step that fails to undo could stay on top of the history, and the loop would then never
    // end.
    if (!history->Undo()) break;
  }
  if (CDW_KoltObject* left = page->FindObjectById(id)) {
    // The selection has to let go of the object before it is deleted, or it would keep a dead
    // pointer.
    page->GetSelection().Forget(left);
    page->DeleteObject(left, nullptr);
  }
  // EndDrawing runs next and would otherwise apply the draw style to a deleted object.
  document->toolData.penObject = nullptr;
  document->toolData.resetFlag = 0;
}

void CDW_KoltToolUI_Draw::Reset() { Finish(false, true); }

bool CDW_KoltToolUI_Draw::EnterKey() {
  // Shift closes the path, otherwise it stays open.
  Finish(CDW_KoltControlMatUI::IsShiftDown(), true);
  return true;
}

bool CDW_KoltToolUI_Draw::ReturnKey() { return EnterKey(); }

// Ends the drawing and keeps the anchors already set, just as Reset does; only a path with at most
// one anchor can disappear.
bool CDW_KoltToolUI_Draw::Cancel() {
  Finish(false, true);
  return true;
}

// Ends the drawing like Cancel and deletes no anchor.
bool CDW_KoltToolUI_Draw::DeleteKey() {
  Finish(false, true);
  return true;
}

// ---- hover, keys and the temporary tools ----

void CDW_KoltToolUI_Draw::ShowDrawnPath() {
  // The outline is composed on the scratch layer and copied over in one go, so the object layer
  // keeps its clean picture for the next repaint.
  CDW_KoltObject* path = GetDrawnPath();
  if (path == nullptr || canvas_ == nullptr) return;
  CDW_DrawContext& scratch = canvas_->Layer(CDW_KoltControlMatUI::kScratchLayer);
  PenCopyLayer(canvas_->Layer(CDW_KoltControlMatUI::kObjectLayer), scratch);
  scratch.Save();
  canvas_->ApplyViewTransform(scratch);
  DrawOutline(*path, scratch, kPenPathOutline, 0, kPenBlue);
  scratch.Restore();
  PenCopyLayer(scratch, canvas_->Layer(CDW_KoltControlMatUI::kDisplayLayer));
  canvas_->Flush(false);
  canvas_->SetDrawMode(1);
}

bool CDW_KoltToolUI_Draw::MouseMoved(int x, int y, std::uint32_t) {
  if (canvas_ == nullptr || GetCurrentPage() == nullptr) return false;
  if (canvas_->GetFeedbackKind() == kPenDrag) {
    UpdateDrag(x, y);
    return false;
  }
  double px = 0, py = 0;
  canvas_->ViewToDocument(x, y, px, py);
  hover_ = false;
  CDW_KoltPathList* list = DrawnList();
  // The tests follow the order of PressWhileDrawing, so the cursor announces what a press at this
  // point would do.
  if (list != nullptr && list->currentPath != nullptr) {
    if (CDW_KoltControlMatUI::IsShiftDown()) ConstrainToCurrentAnchor(px, py);
    double distance = 0;
    CDW_KoltPathNode* node = PenNearestAnchor(*list, px * kPenUnits, py * kPenUnits, true, distance);
    if (node != nullptr && distance >= NodeLimit()) node = nullptr;
    double ax = 0, ay = 0;
    list->GetActivePoint(&ax, &ay);
    TDW_PathHit hit;
    bool follow = true;
    if (node != nullptr && PenIsFirstAnchor(node)) {
      canvas_->SetCursor(kCursorOnAnchor, false);
    } else if (node != nullptr && list->IsActiveNode(node)) {
      canvas_->SetCursor(kCursorOnAnchor, false);
      hover_ = true;
      // When a press would edit a node or segment, the rubber-band end is parked on the active
      // anchor instead of stretching to the pointer.
      follow = false;
    } else if (node != nullptr) {
      canvas_->SetCursor(kCursorDelete, false);
      follow = false;
    } else if (GetDrawnPath()->HitTestAnyContour(px, py, &hit, kPenSegmentTolerance,
                                                 CDW_KoltPath::kStrokeSkipLastSegment)) {
      canvas_->SetCursor(kCursorInsert, false);
      follow = false;
    } else {
      canvas_->SetCursor(kCursorAddPoint, false);
    }
    if (follow)
      list->DragDrawnPoint(px * kPenUnits, py * kPenUnits, false);
    else
      list->DragDrawnPoint(ax, ay, false);
    ShowDrawnPath();
    return false;
  }
  TDW_ObjectSelection scratch(nullptr);
  CDW_KoltObject* object = GetCurrentPage()->SelectAt(px, py, &scratch, false, kPenObjectTolerance, kPenObjectTolerance, 0);
  CDW_KoltObject *text = nullptr, *onPath = nullptr;
  if (object != nullptr && CDW_KoltObject::GetTextPathPair(object, text, onPath)) object = onPath;
  if (object == nullptr || object->GetPathList() == nullptr) return false;
  double distance = 0;
  CDW_KoltPathNode* node = PenNearestAnchor(*object->GetPathList(), px * kPenUnits, py * kPenUnits, false, distance);
  TDW_PathHit hit;
  // A segment counts only when no anchor is near, as for a press.
  const bool onSegment = node == nullptr && object->HitTestAnyContour(px, py, &hit, kPenSegmentTolerance, 0);
  if (node != nullptr)
    canvas_->SetCursor(node->prev != nullptr && node->next != nullptr ? kCursorDelete : kCursorContinue, false);
  else
    canvas_->SetCursor(onSegment ? kCursorInsert : kCursorClosed, false);
  if (node != nullptr || onSegment) {
    CDW_DrawContext& layer = canvas_->Layer(CDW_KoltControlMatUI::kScratchLayer);
    CDW_DrawContext& display = canvas_->Layer(CDW_KoltControlMatUI::kDisplayLayer);
    PenCopyLayer(canvas_->Layer(CDW_KoltControlMatUI::kObjectLayer), layer);
    layer.Save();
    canvas_->ApplyViewTransform(layer);
    DrawOutline(*object, layer, kPenHoverOutline, 0, kPenWhite);
    layer.Restore();
    PenCopyLayer(layer, display);
    // The marks go straight onto the display after the copy; drawn earlier, they would be
    // overwritten by it.
    if (node != nullptr) {
      display.Save();
      canvas_->ApplyViewTransform(display);
      DrawNodeMarks(*object, node, display, kPenBlue, 0);
      display.Restore();
    }
    canvas_->Flush(false);
    canvas_->SetDrawMode(1);
  }
  return false;
}

bool CDW_KoltToolUI_Draw::DoubleClick(int, int, std::uint32_t) { return false; }

bool CDW_KoltToolUI_Draw::ModifiersChanged(std::uint32_t modifiers) {
  // The limit of two tools keeps repeated modifier events from pushing the node tool again while
  // it is already on the stack.
  if (canvas_ == nullptr || (modifiers & kPenCommandMask) == 0 || canvas_->GetToolStack().size() >= 2) return false;
  canvas_->PushNodeTool();
  return true;
}

void CDW_KoltToolUI_Draw::MoveCurrentAnchor(double dx, double dy) {
  CDW_KoltPathList* list = DrawnList();
  if (list == nullptr || list->currentPath == nullptr) return;
  // Shift makes the step ten times as long, so Shift with the left arrow moves by -10.
  const double step = CDW_KoltControlMatUI::IsShiftDown() ? 10.0 : 1.0;
  list->MoveActiveNode(dx * step, dy * step);
  ShowDrawnPath();
}

bool CDW_KoltToolUI_Draw::ArrowLeft() {
  MoveCurrentAnchor(-1, 0);
  return true;
}
bool CDW_KoltToolUI_Draw::ArrowRight() {
  MoveCurrentAnchor(1, 0);
  return true;
}
bool CDW_KoltToolUI_Draw::ArrowUp() {
  MoveCurrentAnchor(0, -1);
  return true;
}
bool CDW_KoltToolUI_Draw::ArrowDown() {
  MoveCurrentAnchor(0, 1);
  return true;
}

void CDW_KoltToolUI_Draw::Suspend() {
  // Holds a reference while another tool is in use; Resume gives it back, so the two calls must be
  // paired.
  Retain();
  // Must be set before the drawing is finished for the switch, since Finish looks at it to decide
  // whether the rubber band stays. It is created even without an open path, so that Resume still
  // releases the reference.
  suspended_ = std::make_unique<SuspendedState>();
  suspended_->path = GetDrawnPath();
  if (suspended_->path != nullptr) {
    if (CDW_KoltPath* contour = suspended_->path->GetPathList()->PathAt(0)) contour->tailMarkFlags |= 1;
  }
}

void CDW_KoltToolUI_Draw::Resume() {
  // Without a matching Suspend there is no reference to release.
  if (!suspended_) return;
  CDW_KoltToolData* data = ToolData();
  // A set flag means the remembered path must not be taken up again; the flag is used up here.
  if (data != nullptr && data->resetFlag != 0) {
    data->resetFlag = 0;
    data->penObject = nullptr;
  } else if (data != nullptr && suspended_->path != nullptr) {
    CDW_KoltObject* path = suspended_->path;
    data->penObject = path;
    CDW_KoltPathList* list = path->GetPathList();
    if (CDW_KoltPath* contour = list->PathAt(0)) {
      contour->tailMarkFlags &= ~1;
      double h1[2], h2[2], end[2];
      if (list->ResumeLastSegment(h1, h2, end)) {
        // Repainted before the last curve is appended again, so that the rubber band is not
        // painted into the object layer.
        if (canvas_ != nullptr) canvas_->RedrawObjectLayer(canvas_->Layer(CDW_KoltControlMatUI::kObjectLayer), 255);
        list->AppendDrawnCurve(h1, h2, end);
      }
      // Ending the drawing had set the count to zero; raising it keeps the next release from
      // dropping the first segment.
      ++data->penState;
    }
  }
  suspended_.reset();
  // Comes last, because the tool may not outlive its last reference.
  Release();
}
