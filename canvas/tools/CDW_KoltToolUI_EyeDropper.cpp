/*
 * Picks the fill and stroke of the object under the pointer and gives them to the selected
 * objects. MouseDown runs the whole gesture: it starts the feedback, tracks the drag while Sample
 * refreshes preview_, then calls MouseUp to apply or Cancel to drop the pick. The copy helpers
 * report their changes through the global change counter, and Sample relies on it to decide
 * whether an undo step remains.
 */
#include "canvas/tools/CDW_KoltToolUI_EyeDropper.h"

#include "canvas/CDW_KoltControlMatUI.h"
#include "canvas/tools/CDW_KoltToolUI_StrokeSupport.h"
#include "document/CDW_KoltObject.h"
#include "document/ChangeCounter.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_ObjectSelection.h"
#include "document/undo/CDW_UndoAction_Kolt.h"
#include "framework/TDW_AppSettings.h"

CDW_KoltToolUI_EyeDropper::~CDW_KoltToolUI_EyeDropper() = default;

namespace {

// Sets a value through the object's setter only when it differs, so an unchanged pick counts as
// no change.
template <typename T, typename Getter, typename Setter>
void DropperCopy(const CDW_KoltObject& source, CDW_KoltObject& target, Getter get, Setter set) {
  T want{}, have{};
  (source.*get)(want);
  (target.*get)(have);
  // Doubles are compared exactly, so even a tiny difference is copied and counted.
  if (want != have) {
    (target.*set)(want);
    AddToChangeCounter(1);
  }
}

}  // namespace

// Answers whether this call changed anything, by comparing the counter with its value on entry
// rather than with zero, so earlier counts do not matter. The source may itself be selected and is
// skipped.
bool CDW_KoltToolUI_EyeDropper::CopyFill(const CDW_KoltObject& source, TDW_ObjectSelection& selection) {
  const std::int32_t before = GlobalChangeCounter;
  for (CDW_KoltObject* target : selection.objects) {
    if (target == nullptr || target == &source) continue;
    DropperCopy<std::int32_t>(source, *target, &CDW_KoltObject::GetFillType, &CDW_KoltObject::SetFillType);
    DropperCopy<std::uint32_t>(source, *target, &CDW_KoltObject::GetFillColor, &CDW_KoltObject::SetFillColor);
    DropperCopy<double>(source, *target, &CDW_KoltObject::GetFillAlpha, &CDW_KoltObject::SetFillAlpha);
  }
  return GlobalChangeCounter != before;
}

bool CDW_KoltToolUI_EyeDropper::CopyStroke(const CDW_KoltObject& source, TDW_ObjectSelection& selection) {
  const std::int32_t before = GlobalChangeCounter;
  for (CDW_KoltObject* target : selection.objects) {
    if (target == nullptr || target == &source) continue;
    DropperCopy<std::int32_t>(source, *target, &CDW_KoltObject::GetStrokeType, &CDW_KoltObject::SetStrokeType);
    DropperCopy<std::uint32_t>(source, *target, &CDW_KoltObject::GetStrokeColor, &CDW_KoltObject::SetStrokeColor);
    DropperCopy<double>(source, *target, &CDW_KoltObject::GetStrokeWidth, &CDW_KoltObject::SetStrokeWidth);
    DropperCopy<double>(source, *target, &CDW_KoltObject::GetStrokeAlpha, &CDW_KoltObject::SetStrokeAlpha);
    DropperCopy<std::int32_t>(source, *target, &CDW_KoltObject::GetStrokeCap, &CDW_KoltObject::SetStrokeCap);
    DropperCopy<std::int32_t>(source, *target, &CDW_KoltObject::GetStrokeJoin, &CDW_KoltObject::SetStrokeJoin);
    DropperCopy<double>(source, *target, &CDW_KoltObject::GetStrokeMiter, &CDW_KoltObject::SetStrokeMiter);
  }
  return GlobalChangeCounter != before;
}

void CDW_KoltToolUI_EyeDropper::Sample(double x, double y, bool apply) {
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr) return;
  const std::int32_t mode = GetAppSettings().dropperSample;
  // Each test excludes only the opposite mode, so a mode that is neither fill nor stroke takes
  // both.
  const bool takeFill = mode != TDW_AppSettings::kDropperStroke;
  const bool takeStroke = mode != TDW_AppSettings::kDropperFill;
  // The hit test gets its own selection, because the page's selection holds the targets and must
  // stay as it is.
  TDW_ObjectSelection scratch(nullptr);
  // Flag 4: the outline must lie under the point, not just the bounds.
  CDW_KoltObject* object = page->SelectAt(x, y, &scratch, false, 0, 0, 4);
  // Set on a miss too, so moving off an object clears the preview. Without apply, the document is
  // not touched.
  preview_ = object;
  if (object == nullptr || !apply) return;
  // Zeroed so that the commit sees this pick alone; the snapshot then has to precede both copies.
  // Picking from an object whose style the targets already have counts nothing, so no redraw
  // follows.
  ResetChangeCounter();
  CDW_UndoAction_Kolt* action = CreateUndoAction(kPickLabel);
  if (action != nullptr) action->BeginPageSnapshot(CDW_UndoAction_Kolt::kModeSnapshot);
  TDW_ObjectSelection& selection = page->GetSelection();
  if (takeFill) CopyFill(*object, selection);
  if (takeStroke) CopyStroke(*object, selection);
  if (CommitToolStepIfChanged(*this, action)) {
    RefreshCanvas();
    RefreshLayersList();
  }
}

void CDW_KoltToolUI_EyeDropper::SampleAtPointer(bool apply) {
  int vx = 0, vy = 0;
  canvas_->GetMouseInView(vx, vy);
  double x = 0, y = 0;
  // The offset is added in view pixels before the conversion, so it stays the same distance on
  // screen at any zoom.
  canvas_->ViewToDocument(vx, vy + kTipOffset, x, y);
  Sample(x, y, apply);
}

bool CDW_KoltToolUI_EyeDropper::MouseDown(int, int, std::uint32_t) {
  if (canvas_ == nullptr || GetCurrentPage() == nullptr) return true;
  int vx = 0, vy = 0;
  canvas_->GetMouseInView(vx, vy);
  double x = 0, y = 0;
  canvas_->ViewToDocument(vx, vy + kTipOffset, x, y);
  // The feedback kind has to be set before tracking, because MouseMoved and Cancel check it to
  // know that a pick is under way.
  canvas_->BeginFeedback(x, y, kDropperDrag, nullptr);
  Sample(x, y, false);
  if (!TrackToolDrag(*this, [this](int, int) { SampleAtPointer(false); }, false, vx, vy)) {
    Cancel();
    return false;
  }
  // The release is handled here, within the press. MouseUp ignores its arguments and reads the
  // pointer again.
  MouseUp(vx, vy, 0);
  return false;
}

bool CDW_KoltToolUI_EyeDropper::MouseUp(int, int, std::uint32_t) {
  if (canvas_ == nullptr || GetCurrentPage() == nullptr) return true;
  // The object under the pointer at release is applied, which may differ from the one first
  // pressed.
  SampleAtPointer(true);
  preview_ = nullptr;
  canvas_->EndFeedback(false);
  return true;
}

bool CDW_KoltToolUI_EyeDropper::MouseMoved(int, int, std::uint32_t) {
  if (canvas_ != nullptr && canvas_->GetFeedbackKind() == kDropperDrag) SampleAtPointer(false);
  return false;
}

bool CDW_KoltToolUI_EyeDropper::DoubleClick(int, int, std::uint32_t) { return false; }

bool CDW_KoltToolUI_EyeDropper::Cancel() {
  // Without a pick under way this answers false and leaves the feedback alone, as it may belong to
  // something else.
  if (canvas_ == nullptr || canvas_->GetFeedbackKind() != kDropperDrag) return false;
  preview_ = nullptr;
  canvas_->EndFeedback(false);
  return true;
}
