// The Object, Arrange and Path menus of the main window on the current page's selection: grouping,
// visibility and locking, stacking order, flips, fitting to the mat, alignment and distribution,
// and the boolean and path operations. Each change is one undo step, either a whole-page snapshot
// or the transform items of the selected objects; a command that changes nothing leaves no step.
#include <functional>
#include <utility>

#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/ChangeCounter.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_ObjectSelection.h"
#include "document/undo/CDW_UndoAction_Kolt.h"
#include "framework/TDW_AppSettings.h"
#include "shapes/CDW_KoltObjectUtilsBoolOp.h"
#include "shapes/CDW_KoltObjectUtilsBreakApart.h"
#include "shapes/CDW_KoltObjectUtilsMerge.h"
#include "shapes/CDW_KoltObjectUtilsPath.h"
#include "shapes/SplitAtSelectedNodes.h"
#include "framework/Alerts.h"
#include "geometry/CDW_KoltPathList.h"
#include "workspace/window/CDW_KoltWorkspaceUI.h"

namespace {

// Undo labels of the commands.
constexpr int kArrangeGroupText = 4002;
constexpr int kArrangeUngroupText = 4003;
constexpr int kArrangeFlipHorizontalText = 4004;
constexpr int kArrangeFlipVerticalText = 4005;
constexpr int kArrangeFitText = 4006;
constexpr int kArrangeBreakApartText = 4007;
constexpr int kArrangeMergeText = 4008;
constexpr int kArrangeToFrontText = 4013;
constexpr int kArrangeForwardText = 4014;
constexpr int kArrangeBackwardText = 4015;
constexpr int kArrangeToBackText = 4016;
constexpr int kArrangeWeldText = 4017;
// "The shapes are too complex or too large to be combined. Nothing was changed."
constexpr int kArrangeRefusedText = 3247;
constexpr int kArrangeIntersectText = 4018;
constexpr int kArrangeExcludeText = 4019;
constexpr int kArrangeFrontMinusBackText = 4020;
constexpr int kArrangeBackMinusFrontText = 4021;
constexpr int kArrangeReverseText = 4022;
constexpr int kArrangeCloseText = 4023;
constexpr int kArrangeSeparateText = 4024;
constexpr int kArrangeConvertText = 4036;
// A literal text and not a resource number, so RemoveEffects makes its step with
// CreateUndoActionText.
constexpr const char* kArrangeEffectsText = "FX";
constexpr int kArrangeErrorTitle = 10000;
constexpr int kArrangeSeparateFailedText = 3129;
constexpr int kArrangeSeparateTooFewText = 3130;
// Shared by all the align and distribute commands.
constexpr int kArrangeMoveText = 4057;

// The fit to mat keeps this far inside the cutting area on every side (inches).
constexpr double kArrangeFitInset = 1.0 / 16.0;

// The two references belong to the program and not to a window, so a choice made in one workspace
// window holds in the others.
std::int32_t gArrangeAlignReference = CDW_KoltWorkspaceUI::kAlignToSelection;
// 0 shares out the mat, 1 the selection's own bounds, 2 the backmost selected object;
// ArrangeDistributeRect turns the number into a rectangle.
std::int32_t gArrangeDistributeReference = 0;

using ArrangeChange = std::function<void(TDW_KoltPage&)>;
using ArrangeSelectionChange = std::function<void(TDW_ObjectSelection&)>;

// Keeps the step when the change counter moved, otherwise deletes it; whether it was kept.
bool ArrangeFinishStep(CDW_KoltWorkspaceUI& window, CDW_UndoAction_Kolt* step, std::int32_t mode,
                       TDW_ObjectSelection* transformed) {
  // Meaningful only if the caller reset the counter just before its change; otherwise earlier
  // changes would keep an empty step.
  if (GetChangeCounter(false) == 0) {
    delete step;
    return false;
  }
  // Without a step the change itself stands and still counts, so the caller refreshes the display.
  if (step != nullptr) {
    // The transform items go in before StoreItems and the end of the snapshot complete the step.
    // After the commit the step is no longer touched here, whereas in the unchanged case it is
    // deleted above: callers must not use it after this function either way.
    if (transformed != nullptr) transformed->RecordTransformUndo(step);
    step->StoreItems();
    step->EndPageSnapshot(mode);
    window.CommitUndoAction(step);
  }
  return true;
}

// The change inside one whole-page snapshot step; whether something changed.
bool ArrangePageStep(CDW_KoltWorkspaceUI& window, TDW_KoltPage& page, int label, const ArrangeChange& change) {
  // Counter, step and snapshot come before the change, so that the counter measures this change
  // alone and the snapshot holds the page as it was.
  ResetChangeCounter();
  CDW_UndoAction_Kolt* step = window.CreateUndoAction(label, 0);
  if (step != nullptr) step->BeginPageSnapshot(CDW_UndoAction_Kolt::kModeSnapshot);
  change(page);
  return ArrangeFinishStep(window, step, CDW_UndoAction_Kolt::kModeSnapshot, nullptr);
}

// The change of the selected objects' geometry as one step of their transform items; canvas and
// layers are refreshed when something moved.
bool ArrangeTransformStep(CDW_KoltWorkspaceUI& window, int label, const ArrangeSelectionChange& change) {
  TDW_KoltPage* page = window.GetCurrentPage();
  if (page == nullptr) return false;
  TDW_ObjectSelection& selection = page->GetSelection();
  // An empty selection ends here, before a step is made, so the change functions can rely on at
  // least one entry.
  if (selection.Count() == 0) return false;
  ResetChangeCounter();
  CDW_UndoAction_Kolt* step = window.CreateUndoAction(label, 0);
  // Mode 0 and not kModeSnapshot: the step rests on the transform items that ArrangeFinishStep
  // records from the selection. The same mode is passed again when the step is finished.
  if (step != nullptr) step->BeginPageSnapshot(0);
  // The state is saved before the change and closed with EndTransform after it, also when nothing
  // moved; RecordTransformUndo needs both to have happened.
  selection.SaveTransformState();
  change(selection);
  selection.EndTransform();
  if (!ArrangeFinishStep(window, step, 0, &selection)) return false;
  window.RefreshCanvas(0);
  window.RefreshLayersPanel(false);
  return true;
}

// For commands that alter the selection itself: besides canvas and layers, the two menus and the
// properties panel depend on what is selected.
void ArrangeRefreshAll(CDW_KoltWorkspaceUI& window, TDW_KoltPage& page) {
  window.UpdateObjectMenu(true, &page.GetSelection());
  window.UpdatePathMenu(true, &page.GetSelection());
  window.RefreshCanvas(0);
  window.RefreshLayersPanel(false);
  window.RefreshPropertiesPanel();
}

// A page-snapshot command that resets the tools first; refreshes canvas and layers on a change.
void ArrangeOrderCommand(CDW_KoltWorkspaceUI& window, int label, bool (TDW_KoltPage::*operation)()) {
  TDW_KoltPage* page = window.GetCurrentPage();
  if (page == nullptr) return;
  // The tools are reset before the step begins, so whatever the reset does is not counted as part
  // of the command.
  window.ResetCanvasTools();
  // The operation's own bool is ignored; the change counter alone decides whether the step is kept
  // and the display refreshed.
  if (ArrangePageStep(window, *page, label, [operation](TDW_KoltPage& p) { (p.*operation)(); })) {
    window.RefreshCanvas(0);
    window.RefreshLayersPanel(false);
  }
}

// The utility on the selection inside one page step: renumbered, its input the selected objects,
// the selection cleared, then run. The result (when the run gives one) becomes the selection.
template <typename Utility>
void ArrangeUtilityCommand(CDW_KoltWorkspaceUI& window, int label,
                           const std::function<CDW_KoltObject*(Utility&)>& run) {
  TDW_KoltPage* page = window.GetCurrentPage();
  if (page == nullptr) return;
  window.ResetCanvasTools();
  // Lives outside the lambda only so that the lambda can fill it; it is used inside the step,
  // where the new selection is made.
  CDW_KoltObject* result = nullptr;
  const bool changed = ArrangePageStep(window, *page, label, [&](TDW_KoltPage& p) {
    // The order matters: objects are numbered before the utility takes them, and the utility takes
    // them before the selection is cleared, since it reads the selection's own list.
    p.RenumberObjects();
    Utility utility;
    utility.AddObjects(p.GetSelection().objects, 0);
    // Cleared before the run because the utility may replace the selected objects, and the
    // selection must not go on pointing at them.
    p.GetSelection().Clear();
    result = run(utility);
    // A result without a parent has not been placed on the page, so it is not selected. Utilities
    // that return null leave the selection empty.
    if (result != nullptr && result->GetParent() != nullptr) p.GetSelection().Add(result, false, false);
  });
  if (changed) ArrangeRefreshAll(window, *page);
}

// The boolean commands: replace the sources with the result, simplified as "auto_simplify" says.
// Shapes the geometry layer refuses leave the page as it was and say so, under the command's name.
void ArrangeBooleanCommand(CDW_KoltWorkspaceUI& window, int label,
                           CDW_KoltObject* (CDW_KoltObjectUtilsBoolOp::*operation)(unsigned)) {
  // Replace is set for all five boolean commands; the setting only adds the simplify bit. It is
  // read once per command, so a later change of the setting affects the next command only.
  unsigned flags = CDW_KoltObjectUtilsBoolOp::kBoolReplace;
  if (GetAppSettings().autoSimplify) flags |= CDW_KoltObjectUtilsBoolOp::kBoolSimplify;
  // Held outside because the utility exists only while the step runs; the lambda copies the reason
  // out before the utility is destroyed.
  std::int32_t reason = CDW_KoltObjectUtilsBase::kFailureNone;
  ArrangeUtilityCommand<CDW_KoltObjectUtilsBoolOp>(
      window, label, [operation, flags, &reason](CDW_KoltObjectUtilsBoolOp& utility) {
        CDW_KoltObject* result = (utility.*operation)(flags);
        reason = utility.GetFailureReason();
        return result;
      });
  // Shown after the step has been finished or dropped, so the message does not run in the middle
  // of an open step. The undo label also serves as the title.
  if (reason == CDW_KoltObjectUtilsBase::kFailureRefused)
    MessageBoxByIdMain(window.GetWindow(), label, kArrangeRefusedText);
}

// The rectangle (inches) the distribute commands share out; false when there is none. With the
// backmost reference the selection is put in tree order and its first object stays (flags bit 0).
bool ArrangeDistributeRect(CDW_KoltWorkspaceUI& window, TDW_ObjectSelection& selection, double rect[4],
                           int& flags) {
  // Cleared first, so that only the backmost reference hands a set bit to the operation.
  flags = 0;
  switch (gArrangeDistributeReference) {
    case 0: {
      const TDW_KoltDocument* document = window.GetDocument();
      // False makes ArrangeDistribute skip the operation; when nothing else moved the counter, no
      // step is left either.
      if (document == nullptr) return false;
      double width = 0, height = 0;
      // The oriented size follows the mat as it is turned, and the rectangle starts at the origin:
      // a mat of 12 by 24 gives 0, 0, 12, 24.
      document->GetMatSizeOriented(width, height);
      rect[0] = 0;
      rect[1] = 0;
      rect[2] = width;
      rect[3] = height;
      return true;
    }
    case 2: {
      // Sorted first so that entry 0 is the backmost object and not the one that was selected
      // first.
      selection.SortByTreeOrder();
      CDW_KoltObject* first = selection.At(0);
      if (first == nullptr) return false;
      // Brings the transforms up to date before the position and size are read from them.
      selection.RefreshTopLevelTransforms(0);
      double x = 0, y = 0, w = 0, h = 0;
      first->GetPosition(x, y);
      first->GetSize(w, h);
      // Position and size become edges: an object at 2, 3 that is 4 wide and 1 high gives 2, 3, 6,
      // 4.
      rect[0] = x;
      rect[1] = y;
      rect[2] = x + w;
      rect[3] = y + h;
      flags = 1;
      return true;
    }
    default:
      // Reached for reference 1, the only other value SelectDistributeMode lets through.
      selection.GetBoundsInUnits(rect, 0);
      return true;
  }
}

using ArrangeRectOperation = void (TDW_ObjectSelection::*)(double, double, double, double);
using ArrangeDistributeOperation = void (TDW_ObjectSelection::*)(double, double, double, double, int);

// The list's elements live only until the caller's statement ends. That is enough because the step
// calls the lambda at once; it must not be stored for later.
void ArrangeAlign(CDW_KoltWorkspaceUI& window, std::initializer_list<ArrangeRectOperation> operations) {
  ArrangeTransformStep(window, kArrangeMoveText, [operations](TDW_ObjectSelection& selection) {
    double rect[4];
    // Measured once, before the first operation, so that several operations in one call all work
    // against the same rectangle.
    selection.GetBoundsInUnits(rect, 0);
    for (ArrangeRectOperation operation : operations) (selection.*operation)(rect[0], rect[1], rect[2], rect[3]);
  });
}

void ArrangeDistribute(CDW_KoltWorkspaceUI& window, ArrangeDistributeOperation operation) {
  // The rectangle is found inside the step because the backmost reference sorts the selection and
  // refreshes its transforms.
  ArrangeTransformStep(window, kArrangeMoveText, [&window, operation](TDW_ObjectSelection& selection) {
    double rect[4];
    int flags = 0;
    if (ArrangeDistributeRect(window, selection, rect, flags))
      (selection.*operation)(rect[0], rect[1], rect[2], rect[3], flags);
  });
}

// The operation on every contour list in the objects' subtrees; the number of contours changed.
int ArrangeEachPathList(const std::vector<CDW_KoltObject*>& objects, int (CDW_KoltPathList::*operation)()) {
  int changed = 0;
  for (CDW_KoltObject* object : objects) {
    if (object == nullptr) continue;
    // An object may have both contours of its own and children, so both are visited. A group whose
    // two shapes report 2 and 1 changed contours gives 3.
    if (CDW_KoltPathList* paths = object->GetPathList()) changed += (paths->*operation)();
    changed += ArrangeEachPathList(object->GetChildren(), operation);
  }
  return changed;
}

}  // namespace

std::int32_t CDW_KoltWorkspaceUI::GetAlignReference() { return gArrangeAlignReference; }
std::int32_t CDW_KoltWorkspaceUI::GetDistributeReference() { return gArrangeDistributeReference; }

// ---- grouping, visibility and locking ----

void CDW_KoltWorkspaceUI::GroupSelection() {
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr) return;
  ResetCanvasTools();
  // Stays false if the page refuses to group, and the menu command below then goes off.
  bool grouped = false;
  // A group of one object is no group: nothing changes and no step is left.
  if (page->GetSelection().CountObjects(nullptr) < 2) {
    EnableCommand(objectMenu_, FourCC("mObu"), false);
    return;
  }
  // 'mObu' is the command UngroupSelection switches off when there is nothing to ungroup; here it
  // follows whether a group was made.
  ArrangePageStep(*this, *page, kArrangeGroupText, [&grouped](TDW_KoltPage& p) { grouped = p.GroupSelection(); });
  EnableCommand(objectMenu_, FourCC("mObu"), grouped);
  RefreshLayersPanel(false);
}

void CDW_KoltWorkspaceUI::UngroupSelection() {
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr) return;
  ResetCanvasTools();
  // Without a group in the selection the page (and its selection) stays as it is.
  if (!page->GetSelection().CanUngroup()) {
    EnableCommand(objectMenu_, FourCC("mObu"), false);
    return;
  }
  ArrangePageStep(*this, *page, kArrangeUngroupText, [](TDW_KoltPage& p) { p.UngroupSelection(); });
  // Off without asking the selection again, even if one of the released objects is itself a group.
  EnableCommand(objectMenu_, FourCC("mObu"), false);
  RefreshCanvas(0);
  RefreshLayersPanel(false);
}

void CDW_KoltWorkspaceUI::HideSelection() {
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr) return;
  ResetCanvasTools();
  // The flag is set before the selection is cleared, because it is applied through the selection's
  // list. Clearing then keeps later commands from acting on objects the user no longer sees.
  page->GetSelection().SetVisible(false);
  page->GetSelection().Clear();
  ArrangeRefreshAll(*this, *page);
}

void CDW_KoltWorkspaceUI::ShowAllObjects() {
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr) return;
  ResetCanvasTools();
  // Works on the whole page: HideSelection clears the selection, so the hidden objects cannot be
  // reached through it.
  page->SetAllVisible(true);
  RefreshCanvas(0);
  RefreshLayersPanel(false);
}

void CDW_KoltWorkspaceUI::LockSelection() {
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr) return;
  ResetCanvasTools();
  // The same order as in HideSelection: lock through the selection, then empty it.
  page->GetSelection().SetLocked(true);
  page->GetSelection().Clear();
  ArrangeRefreshAll(*this, *page);
}

void CDW_KoltWorkspaceUI::UnlockAllObjects() {
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr) return;
  ResetCanvasTools();
  // For the whole page, since locked objects have left the selection.
  page->SetAllLocked(false);
  RefreshCanvas(0);
  RefreshLayersPanel(false);
}

// ---- stacking order ----

void CDW_KoltWorkspaceUI::BringToFront() {
  // The four order commands differ only in the label and the page operation; with nothing to
  // reorder the counter stays at 0 and no step is left.
  ArrangeOrderCommand(*this, kArrangeToFrontText, &TDW_KoltPage::BringSelectionToFront);
}
void CDW_KoltWorkspaceUI::BringForward() {
  ArrangeOrderCommand(*this, kArrangeForwardText, &TDW_KoltPage::BringSelectionForward);
}
void CDW_KoltWorkspaceUI::SendBackward() {
  ArrangeOrderCommand(*this, kArrangeBackwardText, &TDW_KoltPage::SendSelectionBackward);
}
void CDW_KoltWorkspaceUI::SendToBack() {
  ArrangeOrderCommand(*this, kArrangeToBackText, &TDW_KoltPage::SendSelectionToBack);
}

// ---- flips and the fit to mat ----

void CDW_KoltWorkspaceUI::FlipSelectionHorizontal() {
  ArrangeTransformStep(*this, kArrangeFlipHorizontalText, [](TDW_ObjectSelection& selection) {
    double x = 0, y = 0;
    // The centre is taken from the whole selection, so several objects flip together about one
    // common axis and not each about its own.
    selection.GetCenter(x, y);
    selection.FlipHorizontal(true, x, y);
  });
}

void CDW_KoltWorkspaceUI::FlipSelectionVertical() {
  ArrangeTransformStep(*this, kArrangeFlipVerticalText, [](TDW_ObjectSelection& selection) {
    double x = 0, y = 0;
    // The same common centre as for the horizontal flip.
    selection.GetCenter(x, y);
    selection.FlipVertical(true, x, y);
  });
}

void CDW_KoltWorkspaceUI::FitSelectionToMat() {
  const TDW_KoltDocument* document = GetDocument();
  if (document == nullptr) return;
  const bool vertical = document->orientation == 1;
  // All four edges move inwards by 0.0625: a cutting area from 0.5 to 11.5 becomes 0.5625 to
  // 11.4375.
  double left = document->GetCutAreaLeft() + kArrangeFitInset;
  double right = document->GetCutAreaRight() - kArrangeFitInset;
  double top = document->GetCutAreaTop() + kArrangeFitInset;
  double bottom = document->GetCutAreaBottom() - kArrangeFitInset;
  // The cutting area is given for the unturned mat while the sizes below are oriented, so the axes
  // are exchanged here: left 0.5625 and top 1.0625 become left 1.0625 and top 0.5625.
  if (vertical) {
    std::swap(left, top);
    std::swap(right, bottom);
  }
  double matWidth = 0, matHeight = 0, materialWidth = 0, materialHeight = 0;
  document->GetMatSizeOriented(matWidth, matHeight);
  document->GetMaterialSizeOriented(materialWidth, materialHeight);
  // Material narrower than the area takes the difference between mat and material off the right
  // edge, which keeps the margins: with a mat of 12, material of 8.5 and edges 0.5625 and 11.4375,
  // the right edge becomes 7.9375.
  if (right - left > materialWidth) right -= matWidth - materialWidth;
  // In height the vertical orientation gives way at the bottom, the other one at the top. With the
  // same numbers the top moves from 0.5625 to 4.0625 and the bottom stays at 11.4375.
  if (bottom - top > materialHeight) {
    if (vertical)
      bottom -= matHeight - materialHeight;
    else
      top += matHeight - materialHeight;
  }
  // An area with no extent left fits nothing.
  if (!(right > left) || !(bottom > top)) return;
  // Sized first and moved second: resizing may shift the corner, and the move then puts it exactly
  // at the area's top left. The edges are captured by value as they stand after the corrections
  // above.
  ArrangeTransformStep(*this, kArrangeFitText, [=](TDW_ObjectSelection& selection) {
    selection.SetSize(right - left, bottom - top, false);
    selection.MoveTo(left, top);
  });
}

// ---- alignment and distribution ----

void CDW_KoltWorkspaceUI::AlignLeft() { ArrangeAlign(*this, {&TDW_ObjectSelection::AlignLeft}); }
void CDW_KoltWorkspaceUI::AlignRight() { ArrangeAlign(*this, {&TDW_ObjectSelection::AlignRight}); }
void CDW_KoltWorkspaceUI::AlignTop() { ArrangeAlign(*this, {&TDW_ObjectSelection::AlignTop}); }
void CDW_KoltWorkspaceUI::AlignBottom() { ArrangeAlign(*this, {&TDW_ObjectSelection::AlignBottom}); }
// Both centrings run in one step against the rectangle measured before the first, so a single undo
// takes back both.
void CDW_KoltWorkspaceUI::AlignCenters() {
  ArrangeAlign(*this, {&TDW_ObjectSelection::AlignCenterHorizontally, &TDW_ObjectSelection::AlignCenterVertically});
}
void CDW_KoltWorkspaceUI::AlignHorizontalCenters() {
  ArrangeAlign(*this, {&TDW_ObjectSelection::AlignCenterHorizontally});
}
void CDW_KoltWorkspaceUI::AlignVerticalCenters() {
  ArrangeAlign(*this, {&TDW_ObjectSelection::AlignCenterVertically});
}

void CDW_KoltWorkspaceUI::AlignToPage() {
  // Only the reference, the menu and the properties panel change; no object moves, so no undo step
  // is made.
  gArrangeAlignReference = kAlignToPage;
  UpdateAlignMenu();
  RefreshPropertiesPanel();
}

void CDW_KoltWorkspaceUI::AlignToSelection() {
  gArrangeAlignReference = kAlignToSelection;
  UpdateAlignMenu();
  RefreshPropertiesPanel();
}

void CDW_KoltWorkspaceUI::SelectDistributeMode(std::int32_t mode) {
  // Values outside 0 to 2 are ignored and the old choice stays; ArrangeDistributeRect would
  // otherwise treat them as the selection's bounds.
  if (mode < 0 || mode > 2) return;
  gArrangeDistributeReference = mode;
  UpdateDistributeMenu();
}

void CDW_KoltWorkspaceUI::DistributeLeft() { ArrangeDistribute(*this, &TDW_ObjectSelection::DistributeLeftEdges); }
void CDW_KoltWorkspaceUI::DistributeRight() { ArrangeDistribute(*this, &TDW_ObjectSelection::DistributeRightEdges); }
void CDW_KoltWorkspaceUI::DistributeHorizontalCenters() {
  // The selection's horizontal operations carry no axis in their names: DistributeCenters and
  // DistributeGaps here, DistributeVerticalCenters and DistributeVerticalGaps for the other
  // direction.
  ArrangeDistribute(*this, &TDW_ObjectSelection::DistributeCenters);
}
void CDW_KoltWorkspaceUI::DistributeHorizontally() { ArrangeDistribute(*this, &TDW_ObjectSelection::DistributeGaps); }
void CDW_KoltWorkspaceUI::DistributeTop() { ArrangeDistribute(*this, &TDW_ObjectSelection::DistributeTopEdges); }
void CDW_KoltWorkspaceUI::DistributeBottom() { ArrangeDistribute(*this, &TDW_ObjectSelection::DistributeBottomEdges); }
void CDW_KoltWorkspaceUI::DistributeVerticalCenters() {
  ArrangeDistribute(*this, &TDW_ObjectSelection::DistributeVerticalCenters);
}
void CDW_KoltWorkspaceUI::DistributeVertically() {
  ArrangeDistribute(*this, &TDW_ObjectSelection::DistributeVerticalGaps);
}

// ---- boolean and path operations ----

void CDW_KoltWorkspaceUI::WeldSelection() {
  ArrangeBooleanCommand(*this, kArrangeWeldText, &CDW_KoltObjectUtilsBoolOp::Union);
}
void CDW_KoltWorkspaceUI::IntersectSelection() {
  ArrangeBooleanCommand(*this, kArrangeIntersectText, &CDW_KoltObjectUtilsBoolOp::Intersect);
}
void CDW_KoltWorkspaceUI::ExcludeSelection() {
  ArrangeBooleanCommand(*this, kArrangeExcludeText, &CDW_KoltObjectUtilsBoolOp::Exclude);
}
void CDW_KoltWorkspaceUI::SubtractBackFromFront() {
  // The method names the part taken away first, the operation the part that stays first: taking
  // the back from the front is FrontMinusBack. The next command is the mirror case.
  ArrangeBooleanCommand(*this, kArrangeFrontMinusBackText, &CDW_KoltObjectUtilsBoolOp::FrontMinusBack);
}
void CDW_KoltWorkspaceUI::SubtractFrontFromBack() {
  ArrangeBooleanCommand(*this, kArrangeBackMinusFrontText, &CDW_KoltObjectUtilsBoolOp::BackMinusFront);
}

void CDW_KoltWorkspaceUI::BreakApartSelection() {
  ArrangeUtilityCommand<CDW_KoltObjectUtilsBreakApart>(*this, kArrangeBreakApartText,
                                                       [](CDW_KoltObjectUtilsBreakApart& utility) {
                                                         // The pieces are not reported back, so null is
                                                         // returned and the selection stays empty afterwards.
                                                         utility.Run(0);
                                                         return static_cast<CDW_KoltObject*>(nullptr);
                                                       });
}

void CDW_KoltWorkspaceUI::MergeSelection() {
  ArrangeUtilityCommand<CDW_KoltObjectUtilsMerge>(*this, kArrangeMergeText, [](CDW_KoltObjectUtilsMerge& utility) {
    // The merged object is returned and so becomes the selection, unlike with the break-apart and
    // convert commands.
    return static_cast<CDW_KoltObject*>(utility.Merge(CDW_KoltObjectUtilsMerge::kMergeReplace));
  });
}

void CDW_KoltWorkspaceUI::ConvertToPath() {
  ArrangeUtilityCommand<CDW_KoltObjectUtilsPath>(*this, kArrangeConvertText, [](CDW_KoltObjectUtilsPath& utility) {
    // As with BreakApartSelection, null leaves nothing selected.
    utility.Run(0);
    return static_cast<CDW_KoltObject*>(nullptr);
  });
}

// The path operations of the geometry layer do not count as changes of the document: what they
// changed is added to the counter so that the step is kept.
void CDW_KoltWorkspaceUI::ReverseSelectedPaths() {
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr) return;
  ResetCanvasTools();
  ArrangePageStep(*this, *page, kArrangeReverseText, [](TDW_KoltPage& p) {
    // Adding 0 when no contour was reversed leaves the counter unmoved, so the step is dropped; 3
    // reversed contours add 3 and it is kept.
    AddToChangeCounter(ArrangeEachPathList(p.GetSelection().objects, &CDW_KoltPathList::ReversePaths));
  });
}

void CDW_KoltWorkspaceUI::CloseSelectedPaths() {
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr) return;
  ResetCanvasTools();
  const bool changed = ArrangePageStep(*this, *page, kArrangeCloseText, [](TDW_KoltPage& p) {
    const int closed = ArrangeEachPathList(p.GetSelection().objects, &CDW_KoltPathList::CloseOpenPaths);
    // Rebuilt after the contours are closed, so that the effects are made from the closed shapes,
    // and still within the step.
    for (CDW_KoltObject* object : p.GetSelection().objects) object->RebuildEffects();
    AddToChangeCounter(closed);
  });
  if (changed) {
    RefreshCanvas(0);
    RefreshLayersPanel(false);
  }
}

void CDW_KoltWorkspaceUI::RemoveEffects() {
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr || page->GetSelection().Count() == 0) return;
  TDW_ObjectSelection& selection = page->GetSelection();
  ResetChangeCounter();
  CDW_UndoAction_Kolt* step = CreateUndoActionText(kArrangeEffectsText, 0);
  // The appearance must be recorded while the effects are still there; recorded after the loop,
  // undo would have nothing to bring back.
  selection.RecordAppearanceUndo(step);
  if (step != nullptr) step->BeginPageSnapshot(0);
  for (CDW_KoltObject* object : selection.objects) object->RemoveEffects(0xFFFF);
  // No transform record is passed: the appearance items recorded above carry this step.
  if (!ArrangeFinishStep(*this, step, 0, nullptr)) return;
  RefreshCanvas(0);
  RefreshLayersPanel(false);
}

void CDW_KoltWorkspaceUI::SeparatePaths() {
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr || page->GetSelection().Count() == 0) return;
  ResetCanvasTools();
  // Handles the step by hand and not through ArrangePageStep, because a failed object must be able
  // to abandon the whole command halfway.
  ResetChangeCounter();
  CDW_UndoAction_Kolt* step = CreateUndoAction(kArrangeSeparateText, 0);
  if (step != nullptr) step->BeginPageSnapshot(CDW_UndoAction_Kolt::kModeSnapshot);
  // Two passes make it all or nothing: the first only collects, with the pieces still off the
  // page, and the second replaces the sources once all of them have been split.
  std::vector<CDW_KoltObject*> sources;
  std::vector<CDW_KoltObject*> pieces;
  for (CDW_KoltObject* object : page->GetSelection().objects) {
    TDW_SplitResult result;
    const int code = SplitAtSelectedNodes(&result, object);
    if (code != kSplitOk) {
      // Nothing is placed: the pieces made so far go, and the page stays as it was.
      StandardAlertById(GetMainWindowRef(), kAlertFlagsError, kArrangeErrorTitle,
                        code == kSplitTooFewAnchors ? kArrangeSeparateTooFewText : kArrangeSeparateFailedText);
      // Pieces from objects already split are not on the page yet, so nothing else would delete
      // them. The step goes as well, and the selection has not been touched.
      for (CDW_KoltObject* piece : pieces) piece->DeleteSelf();
      delete step;
      return;
    }
    sources.push_back(object);
    // Either piece may be null; only real ones are collected.
    for (CDW_KoltObject* piece : {static_cast<CDW_KoltObject*>(result.piece1), static_cast<CDW_KoltObject*>(result.piece2)})
      if (piece != nullptr) pieces.push_back(piece);
  }
  // Reached when no split gave a piece; the sources are kept, since deleting them would leave
  // nothing in their place.
  if (pieces.empty()) {
    delete step;
    return;
  }
  // The selection is emptied before its objects are deleted, so it does not keep pointers to them;
  // the sources list carries them over.
  page->GetSelection().Clear();
  for (CDW_KoltObject* source : sources) page->DeleteObject(source, nullptr);
  // Placed without an undo step of their own, because the snapshot around the command covers them.
  // An answer of 0 means the page did not take the piece, so it is deleted here.
  for (CDW_KoltObject* piece : pieces)
    if (AddObject(piece, kPlaceNoUndo, 0, 0) == 0) piece->DeleteSelf();
  // Marks the change explicitly, so that the step is kept even if deleting and adding did not move
  // the counter.
  AddToChangeCounter(1);
  ArrangeFinishStep(*this, step, CDW_UndoAction_Kolt::kModeSnapshot, nullptr);
  RefreshCanvas(0);
  RefreshLayersPanel(false);
}
