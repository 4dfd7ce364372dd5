/*
 * Shows the bounds of the current page's selection in four edit boxes and turns typed values and
 * button presses into transforms of that selection. A finished edit runs through CommitPosition or
 * CommitSize, which read the box back into inches; these, and the nudge, align and rotate buttons,
 * make their change inside TransformStep, while mirroring is handed to the main window. The
 * selection is looked up afresh through the main window for each operation and is not kept. The
 * boxes, the unit factor and the remembered texts in shown_ must stay in step, so lengths are put
 * into the boxes through ShowLength, and the display unit has to be set before any length is shown
 * or read.
 */
#include "properties/CDW_KoltPropertiesSectionUI4PosSize.h"

#include <algorithm>
#include <cmath>

#include "document/ChangeCounter.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_ObjectSelection.h"
#include "document/undo/CDW_UndoAction_Kolt.h"
#include "framework/CDW_ControlSmallControls.h"
#include "framework/ControlCreation.h"
#include "framework/TDW_AppSettings.h"
#include "properties/CDW_KoltPropertiesOwner.h"

namespace {

// The array reference of five accepts only a literal of exactly four characters plus its
// terminator, so a code of the wrong length does not compile.
constexpr std::uint32_t PosSizeCode(const char (&text)[5]) { return FourCC(text); }
constexpr int kPosSizeDecimals = 3;
// Return, Enter and Tab all finish an edit.
constexpr std::uint32_t kPosSizeReportTab = 1;
// Rotate takes this signed: the clockwise button passes -45 and the counterclockwise button +45.
constexpr double kPosSizeRotateStep = 45.0;
// Typed lengths this close (inches) to the current ones change nothing.
constexpr double kSameLength = 1e-9;

// Share of the width (x) or height (y) between the left or top edge and the reference point.
double PosSizeShare(std::int32_t place) { return place == 0 ? 0.0 : place == 1 ? 0.5 : 1.0; }

}  // namespace

CDW_KoltPropertiesSectionUI4PosSize::CDW_KoltPropertiesSectionUI4PosSize(CDW_KoltPropertiesUI4* owner)
    : CDW_KoltPropertiesSectionUI4(owner), referencePoint_(this) {
  paneHeight_ = kPaneHeight;
}

CDW_KoltPropertiesSectionUI4PosSize::~CDW_KoltPropertiesSectionUI4PosSize() = default;

// ---- building the pane ----

bool CDW_KoltPropertiesSectionUI4PosSize::AttachControls() {
  // The codes of the buttons and check boxes appear again in the OnCommand table; a code changed
  // here but not there leaves its control bound but without effect.
  const struct {
    const char* code;
    CDW_Control* control;
    int helpTag;
  } kControls[] = {{"ePsx", &xBox_, 2106},          {"ePsy", &yBox_, 2107},
                   {"ePsw", &widthBox_, 2108},      {"ePsh", &heightBox_, 2109},
                   {"bNdl", &nudgeLeft_, 2110},     {"bNdr", &nudgeRight_, 2111},
                   {"bNdu", &nudgeUp_, 2112},       {"bNdd", &nudgeDown_, 2113},
                   {"sHLf", &alignLeft_, 2158},     {"sHCn", &alignCenterH_, 2159},
                   {"sHRt", &alignRight_, 2160},    {"sVTp", &alignTop_, 2161},
                   {"sVCn", &alignCenterV_, 2162},  {"sVBt", &alignBottom_, 2163},
                   {"bRcw", &rotateCw_, 2135},      {"bRcc", &rotateCcw_, 2136},
                   {"bFlh", &flipH_, 2119},         {"bFlv", &flipV_, 2120},
                   {"cRat", &keepRatioBox_, 2114},  {"cAlp", &alignToPageBox_, 2197},
                   {"uPsa", &referencePoint_, 2198}};
  for (const auto& c : kControls) {
    // The help tag needs the control reference, so it is set only once the binding has succeeded.
    // A control that fails to bind is skipped and does not stop the others.
    if (BindControl(CodeOf(c.code), *c.control)) SetControlHelpTag(this, c.control->GetControl(), c.helpTag);
  }
  return true;
}

bool CDW_KoltPropertiesSectionUI4PosSize::PrepareControls() {
  const struct {
    CDW_ControlEditBoxMeasure* box;
    double minimum, maximum;
    void (CDW_KoltPropertiesSectionUI4PosSize::*listener)(CDW_ControlEditBox*);
  } kBoxes[] = {{&xBox_, -kPositionLimit, kPositionLimit, &CDW_KoltPropertiesSectionUI4PosSize::OnXEditCommitted},
                {&yBox_, -kPositionLimit, kPositionLimit, &CDW_KoltPropertiesSectionUI4PosSize::OnYEditCommitted},
                {&widthBox_, kSizeMinimum, kSizeLimit, &CDW_KoltPropertiesSectionUI4PosSize::OnWidthEditCommitted},
                {&heightBox_, kSizeMinimum, kSizeLimit, &CDW_KoltPropertiesSectionUI4PosSize::OnHeightEditCommitted}};
  for (const auto& b : kBoxes) {
    b.box->SetInputFilter(CDW_ControlEditBox::kFilterSignedDecimal);
    b.box->InstallKeyFilter(this, kPosSizeReportTab);
    b.box->SetDecimals(kPosSizeDecimals);
    // The listener ends in the same commit that OnFocusChange makes. When an edit is finished by
    // key and the box then loses the focus, both paths run; the second finds the text Unchanged
    // and adds no further undo step.
    b.box->Stepped.Add(this, b.listener);
  }
  AttachArrows();
  nudgeLeft_.SetIconFile("arrow_left.icns", PosSizeCode("iNdl"));
  nudgeRight_.SetIconFile("arrow_right.icns", PosSizeCode("iNdr"));
  nudgeUp_.SetIconFile("arrow_up.icns", PosSizeCode("iNdu"));
  nudgeDown_.SetIconFile("arrow_down.icns", PosSizeCode("iNdd"));
  const struct {
    CDW_ControlBevelButton* button;
    const char* icon;
  } kIcons[] = {{&alignLeft_, "halign_left.icns"},  {&alignCenterH_, "halign_center.icns"},
                {&alignRight_, "halign_right.icns"}, {&alignTop_, "valign_top.icns"},
                {&alignCenterV_, "valign_center.icns"}, {&alignBottom_, "valign_bottom.icns"},
                {&rotateCw_, "rotate_cw.icns"},     {&rotateCcw_, "rotate_ccw.icns"},
                {&flipH_, "flip_h.icns"},           {&flipV_, "flip_v.icns"}};
  for (const auto& i : kIcons) i.button->SetIconFile(i.icon, 0);
  return true;
}

// May be called any number of times, because boxes that already have their arrows are skipped.
// PrepareControls makes the first attempt and UpdateFromSelection repeats it at every refresh with
// a document, so a pane placed in its window late still gets them. The ranges are plain numbers in
// the shown unit and are not converted when the unit changes.
void CDW_KoltPropertiesSectionUI4PosSize::AttachArrows() {
  const struct {
    CDW_ControlEditBoxMeasure* box;
    double minimum, maximum;
  } kBoxes[] = {{&xBox_, -kPositionLimit, kPositionLimit},
                {&yBox_, -kPositionLimit, kPositionLimit},
                {&widthBox_, kSizeMinimum, kSizeLimit},
                {&heightBox_, kSizeMinimum, kSizeLimit}};
  for (const auto& b : kBoxes) {
    // The arrows are views of the box's window: a pane made before the side bar holds it gets
    // them once it is in the window.
    const bool made = b.box->GetArrows() && b.box->GetArrows()->GetControl();
    if (!made && b.box->GetControl() && GetControlOwner(b.box->GetControl()))
      b.box->AttachArrows(b.minimum, b.maximum, kArrowStep);
  }
}

// ---- commands ----

bool CDW_KoltPropertiesSectionUI4PosSize::OnCommand(std::uint32_t id, EventRef*) {
  using S = CDW_KoltPropertiesSectionUI4PosSize;
  // The operations are member pointers to virtual methods, so a derived section's override is the
  // one that runs. The edit boxes and the reference point control have no entry here; their codes
  // fall through to false.
  const struct {
    const char* code;
    void (S::*operation)();
  } kCommands[] = {{"bNdl", &S::NudgeLeft},   {"bNdr", &S::NudgeRight},   {"bNdu", &S::NudgeUp},
                   {"bNdd", &S::NudgeDown},   {"sHLf", &S::AlignLeft},    {"sHCn", &S::AlignCenterH},
                   {"sHRt", &S::AlignRight},  {"sVTp", &S::AlignTop},     {"sVCn", &S::AlignCenterV},
                   {"sVBt", &S::AlignBottom}, {"bRcw", &S::RotateClockwise},
                   {"bRcc", &S::RotateCounterClockwise}, {"bFlh", &S::FlipHorizontal},
                   {"bFlv", &S::FlipVertical}, {"cRat", &S::OnKeepRatioChanged},
                   {"cAlp", &S::OnAlignToPageChanged}};
  for (const auto& c : kCommands) {
    if (CodeOf(c.code) == id) {
      (this->*c.operation)();
      // True means that the code was recognised, even when the operation had no selection to work
      // on or changed nothing.
      return true;
    }
  }
  return false;
}

// The control being left decides which box commits; the one gaining the focus is ignored. The
// result is false whether or not a value was committed.
bool CDW_KoltPropertiesSectionUI4PosSize::OnFocusChange(ControlRef, ControlRef previous) {
  if (!previous) return false;
  if (previous == xBox_.GetControl())
    CommitX();
  else if (previous == yBox_.GetControl())
    CommitY();
  else if (previous == widthBox_.GetControl())
    CommitWidth();
  else if (previous == heightBox_.GetControl())
    CommitHeight();
  return false;
}

void CDW_KoltPropertiesSectionUI4PosSize::OnWidthEditCommitted(CDW_ControlEditBox*) { CommitWidth(); }
void CDW_KoltPropertiesSectionUI4PosSize::OnHeightEditCommitted(CDW_ControlEditBox*) { CommitHeight(); }
void CDW_KoltPropertiesSectionUI4PosSize::OnXEditCommitted(CDW_ControlEditBox*) { CommitX(); }
void CDW_KoltPropertiesSectionUI4PosSize::OnYEditCommitted(CDW_ControlEditBox*) { CommitY(); }

// ---- units and showing ----

void CDW_KoltPropertiesSectionUI4PosSize::SetDisplayUnit(std::int32_t unit) {
  // The factor multiplies inches for showing and divides typed values on reading, so both
  // directions have to use the same one. 2 inches show as 50.8 with unit 1 and as 5.08 with unit
  // 2.
  if (unit == 1)
    unitFactor_ = 25.4;
  else if (unit == 2)
    unitFactor_ = 2.54;
  else if (unit == 0)
    unitFactor_ = 1.0;
  for (CDW_ControlEditBoxMeasure* box : {&xBox_, &yBox_, &widthBox_, &heightBox_})
    box->SetUnit(MeasureBoxUnit(unit), false);
}

void CDW_KoltPropertiesSectionUI4PosSize::UpdateUnits() {
  CDW_KoltPropertiesOwner* window = GetMainWindow();
  if (TDW_KoltDocument* document = window ? window->GetDocument() : nullptr) SetDisplayUnit(document->units);
}

// The text is read back after the box has formatted it, so shown_ holds exactly what the user
// sees. A width of one third of an inch shows as 0.333; comparing texts instead of numbers keeps a
// mere visit to the box from resizing the object to 0.333.
void CDW_KoltPropertiesSectionUI4PosSize::ShowLength(CDW_ControlEditBoxMeasure& box, double inches) {
  box.SetDouble(inches * unitFactor_, 0, kPosSizeDecimals, true);
  // This order (X, Y, width, height) gives the index into shown_ and is repeated in Unchanged and
  // Restore; all three must agree.
  const CDW_ControlEditBoxMeasure* boxes[4] = {&xBox_, &yBox_, &widthBox_, &heightBox_};
  for (int i = 0; i < 4; ++i)
    if (boxes[i] == &box) shown_[i] = box.GetWholeText();
}

bool CDW_KoltPropertiesSectionUI4PosSize::Unchanged(CDW_ControlEditBoxMeasure& box) const {
  const CDW_ControlEditBoxMeasure* boxes[4] = {&xBox_, &yBox_, &widthBox_, &heightBox_};
  // An empty remembered text never counts as unchanged. Such a box goes on to ReadLength, which
  // refuses it if it holds no number, and Restore then clears it.
  for (int i = 0; i < 4; ++i)
    if (boxes[i] == &box) return !shown_[i].empty() && shown_[i] == box.GetWholeText();
  return false;
}

void CDW_KoltPropertiesSectionUI4PosSize::Restore(CDW_ControlEditBoxMeasure& box) {
  const CDW_ControlEditBoxMeasure* boxes[4] = {&xBox_, &yBox_, &widthBox_, &heightBox_};
  for (int i = 0; i < 4; ++i) {
    if (boxes[i] != &box) continue;
    // A box the section left empty stays empty.
    if (shown_[i].empty())
      box.Clear(true);
    else
      box.Reformat(true);
  }
}

void CDW_KoltPropertiesSectionUI4PosSize::ShowX(const double bounds[4]) {
  // The reference point counts 0 to 8 row by row, so the remainder by 3 is the column and the
  // quotient is the row: point 5 is column 2, row 1, the middle of the right edge. It is read from
  // the control's class, not from this pane's own control. With a left edge of 2, a right edge of
  // 6 and column 1, X shows 2 + 4 * 0.5 = 4.
  const std::int32_t column = CDW_KoltControlPropertiesPosition::GetReferencePoint() % 3;
  ShowLength(xBox_, bounds[0] + (bounds[2] - bounds[0]) * PosSizeShare(column));
}

void CDW_KoltPropertiesSectionUI4PosSize::ShowY(const double bounds[4]) {
  const std::int32_t row = CDW_KoltControlPropertiesPosition::GetReferencePoint() / 3;
  ShowLength(yBox_, bounds[1] + (bounds[3] - bounds[1]) * PosSizeShare(row));
}

// Refreshes only the axis that a nudge or an alignment can move. Without a selection the boxes
// keep their contents.
void CDW_KoltPropertiesSectionUI4PosSize::ShowMoved(bool horizontal) {
  TDW_ObjectSelection* selection = CurrentSelection();
  if (!selection) return;
  double bounds[4] = {0, 0, 0, 0};
  selection->GetBoundsInUnits(bounds, 0);
  if (horizontal)
    ShowX(bounds);
  else
    ShowY(bounds);
}

void CDW_KoltPropertiesSectionUI4PosSize::ShowAll(TDW_ObjectSelection& selection) {
  double bounds[4] = {0, 0, 0, 0};
  selection.GetBoundsInUnits(bounds, 0);
  ShowX(bounds);
  ShowY(bounds);
  // The size is the extent of the same bounds; one walk over the selection gives both.
  ShowLength(widthBox_, bounds[2] - bounds[0]);
  ShowLength(heightBox_, bounds[3] - bounds[1]);
}

void CDW_KoltPropertiesSectionUI4PosSize::EnableControls(bool enable) {
  for (CDW_Control* control : std::initializer_list<CDW_Control*>{
           &xBox_, &yBox_, &widthBox_, &heightBox_, &nudgeLeft_, &nudgeRight_, &nudgeUp_, &nudgeDown_,
           &alignLeft_, &alignCenterH_, &alignRight_, &alignTop_, &alignCenterV_, &alignBottom_, &rotateCw_,
           &rotateCcw_, &flipH_, &flipV_, &keepRatioBox_, &alignToPageBox_})
    control->Enable(enable);
}

// The pointer belongs to the current page and is valid only as long as that page and its selection
// are, so fetch it again for each operation instead of storing it. An empty selection gives null,
// which lets callers test for both cases at once.
TDW_ObjectSelection* CDW_KoltPropertiesSectionUI4PosSize::CurrentSelection() const {
  CDW_KoltPropertiesOwner* window = GetMainWindow();
  TDW_KoltPage* page = window ? window->GetCurrentPage() : nullptr;
  if (!page || page->GetSelection().Count() == 0) return nullptr;
  return &page->GetSelection();
}

void CDW_KoltPropertiesSectionUI4PosSize::UpdateFromSelection() {
  CDW_KoltPropertiesOwner* window = GetMainWindow();
  TDW_KoltDocument* document = window ? window->GetDocument() : nullptr;
  // Without a document nothing is touched, not even the enabled state of the controls.
  if (!document) return;
  AttachArrows();
  // Has to come before ShowAll, which multiplies by the factor set here and formats with the unit
  // given to the boxes.
  SetDisplayUnit(document->units);
  // The align menu commands change the setting too and refresh the panel.
  ShowAlignToPage();
  if (TDW_ObjectSelection* selection = CurrentSelection()) {
    ShowAll(*selection);
    keepRatioBox_.SetChecked(selection->GetCommonKeepAspectRatio(), true);
    EnableControls(true);
    return;
  }
  // The remembered texts go together with the box contents. If an old text stayed, Restore would
  // reformat the box instead of leaving it empty.
  for (int i = 0; i < 4; ++i) shown_[i].clear();
  for (CDW_ControlEditBoxMeasure* box : {&xBox_, &yBox_, &widthBox_, &heightBox_}) box->Clear(true);
  EnableControls(false);
}

// The light refresh for changes made on the canvas: it updates the factor and the four lengths but
// leaves the boxes' unit, the check boxes and the enabled state alone. With no document, or with a
// unit other than 1 or 2, the factor is 1. Without a selection the boxes keep their text.
void CDW_KoltPropertiesSectionUI4PosSize::RefreshGeometry() {
  CDW_KoltPropertiesOwner* window = GetMainWindow();
  TDW_KoltDocument* document = window ? window->GetDocument() : nullptr;
  const std::int32_t unit = document ? document->units : 0;
  unitFactor_ = unit == 1 ? 25.4 : unit == 2 ? 2.54 : 1.0;
  if (TDW_ObjectSelection* selection = CurrentSelection()) ShowAll(*selection);
}

// Width and height do not depend on the reference point, so they are left alone when only X and Y
// have to be shown for another point.
void CDW_KoltPropertiesSectionUI4PosSize::RefreshPositionFields() {
  TDW_ObjectSelection* selection = CurrentSelection();
  if (!selection) return;
  double bounds[4] = {0, 0, 0, 0};
  selection->GetBoundsInUnits(bounds, 0);
  ShowX(bounds);
  ShowY(bounds);
}

void CDW_KoltPropertiesSectionUI4PosSize::ShowAlignToPage() {
  CDW_KoltPropertiesOwner* window = GetMainWindow();
  alignToPageBox_.SetChecked(window && window->IsAlignToPage(), true);
}

// ---- reading the boxes ----

bool CDW_KoltPropertiesSectionUI4PosSize::ReadLength(CDW_ControlEditBoxMeasure& box, double limit, double& inches) {
  // Read here rather than through the arrows' range: a value typed far past it is refused, not
  // quietly replaced by the range's end.
  const std::string text = box.GetWholeText();
  const char* start = text.c_str();
  const char* end = nullptr;
  const double typed = ParseClassicDouble(start, &end);
  // An unmoved end pointer means that no number was found, which covers empty text. What follows
  // the number is parsed as a unit, so a length can be typed in a unit other than the shown one.
  if (end == start) return false;
  double value = 0;
  if (!CDW_ControlEditBoxMeasure::Convert(typed, CDW_ControlEditBoxMeasure::ParseUnit(end), box.GetUnit(),
                                          box.GetLastValue(), value))
    return false;
  // The limit is checked in the shown unit, before the division: 99999 is accepted in every unit
  // but stands for fewer inches in millimetres. The test on the factor also keeps the division
  // from meeting zero. In a millimetre box 50.8 gives 50.8 / 25.4 = 2 inches.
  if (!std::isfinite(value) || std::fabs(value) > limit || !(unitFactor_ > 0)) return false;
  inches = value / unitFactor_;
  return true;
}

bool CDW_KoltPropertiesSectionUI4PosSize::ReadX(double& value) {
  TDW_ObjectSelection* selection = CurrentSelection();
  double x = 0;
  if (!selection || !ReadLength(xBox_, kPositionLimit, x)) return false;
  double bounds[4] = {0, 0, 0, 0};
  selection->GetBoundsInUnits(bounds, 0);
  // The inverse of ShowX: the typed position belongs to the reference point, while SetX is given
  // the left edge. For a selection 4 wide with the centre column chosen, typing 5 gives 5 - 4 *
  // 0.5 = 3.
  value = x - (bounds[2] - bounds[0]) * PosSizeShare(CDW_KoltControlPropertiesPosition::GetReferencePoint() % 3);
  return true;
}

bool CDW_KoltPropertiesSectionUI4PosSize::ReadY(double& value) {
  TDW_ObjectSelection* selection = CurrentSelection();
  double y = 0;
  if (!selection || !ReadLength(yBox_, kPositionLimit, y)) return false;
  double bounds[4] = {0, 0, 0, 0};
  selection->GetBoundsInUnits(bounds, 0);
  value = y - (bounds[3] - bounds[1]) * PosSizeShare(CDW_KoltControlPropertiesPosition::GetReferencePoint() / 3);
  return true;
}

bool CDW_KoltPropertiesSectionUI4PosSize::ReadWidth(double& value) {
  double width = 0;
  if (!ReadLength(widthBox_, kSizeLimit, width)) return false;
  // Zero and negative input pass ReadLength, which limits only the magnitude, and are raised here
  // rather than refused. Typing 1 in a millimetre box is about 0.039 inches and becomes 0.05,
  // which is 1.27 millimetres.
  value = std::max(width, kMinimumSize);
  return true;
}

bool CDW_KoltPropertiesSectionUI4PosSize::ReadHeight(double& value) {
  double height = 0;
  if (!ReadLength(heightBox_, kSizeLimit, height)) return false;
  value = std::max(height, kMinimumSize);
  return true;
}

// ---- the transform edits ----

bool CDW_KoltPropertiesSectionUI4PosSize::TransformStep(int labelId, const SelectionChange& change) {
  CDW_KoltPropertiesOwner* window = GetMainWindow();
  TDW_ObjectSelection* selection = CurrentSelection();
  if (!window || !selection) return false;
  // Counting must start at zero right before the change; a count left from earlier work would make
  // an edit that did nothing look like a real one.
  ResetChangeCounter();
  CDW_UndoAction_Kolt* step = window->CreateUndoAction(labelId, 0);
  if (step) step->BeginPageSnapshot(0);
  // The state is saved before the change runs and the transform is ended before the counter is
  // read. Code passed in as change therefore only alters the selection and does no saving, ending
  // or undo work of its own.
  selection->SaveTransformState();
  change(*selection);
  selection->EndTransform();
  if (GetChangeCounter(true) == 0) {
    // The step is owned here until it is committed, so the path without a change must delete it.
    delete step;
    return false;
  }
  if (step) {
    // The items are recorded and stored while the page snapshot is still open; the snapshot is
    // closed next, and the finished step is handed to the main window last. Do not use the step
    // after that.
    selection->RecordTransformUndo(step);
    step->StoreItems();
    step->EndPageSnapshot(0);
    window->CommitUndoAction(step);
  }
  return true;
}

void CDW_KoltPropertiesSectionUI4PosSize::CommitPosition(CDW_ControlEditBoxMeasure& box, bool horizontal) {
  // The selection is tested first because its bounds are read below without another check.
  // Untouched text ends here, before any parsing.
  if (!CurrentSelection() || Unchanged(box)) return;
  double edge = 0;
  double bounds[4] = {0, 0, 0, 0};
  CurrentSelection()->GetBoundsInUnits(bounds, 0);
  // The value it already has (typed as shown, before rounding) is no edit.
  if (!(horizontal ? ReadX(edge) : ReadY(edge)) || std::fabs(edge - bounds[horizontal ? 0 : 1]) < kSameLength) {
    Restore(box);
    return;
  }
  // The edge was worked out before the step began and is captured by value, so the change does not
  // depend on the box or on the reference point any more.
  const bool committed = TransformStep(kMoveText, [edge, horizontal](TDW_ObjectSelection& selection) {
    if (horizontal)
      selection.SetX(edge);
    else
      selection.SetY(edge);
  });
  if (!committed) {
    Restore(box);
    return;
  }
  if (CDW_KoltPropertiesOwner* window = GetMainWindow()) window->RefreshCanvas(0);
  // Comes last so that the boxes and shown_ take the values the selection really ended up with. A
  // focus loss right after this commit then finds the text Unchanged.
  UpdateFromSelection();
}

void CDW_KoltPropertiesSectionUI4PosSize::CommitSize(CDW_ControlEditBoxMeasure& box, bool horizontal) {
  if (!CurrentSelection() || Unchanged(box)) return;
  double size = 0, width = 0, height = 0;
  CurrentSelection()->GetSize(width, height);
  // Typing 2 over a shown 2.000 differs as text and gets past Unchanged, but it is caught here as
  // the same length, so no step is made. The box then gets its formatted text back.
  if (!(horizontal ? ReadWidth(size) : ReadHeight(size)) || std::fabs(size - (horizontal ? width : height)) < kSameLength) {
    Restore(box);
    return;
  }
  const bool keep = keepRatioBox_.IsChecked();
  const bool committed = TransformStep(kResizeText, [size, horizontal, keep](TDW_ObjectSelection& selection) {
    // Scaling moves the selection too: its top-left corner goes back where it was.
    double left = 0, top = 0;
    // The corner is read before scaling and restored within the same change, so resizing and
    // moving back undo together as one step. With proportions kept, the other dimension changes as
    // well, yet the corner still holds.
    selection.GetPosition(left, top);
    if (horizontal)
      selection.SetWidth(size, keep);
    else
      selection.SetHeight(size, keep);
    selection.MoveTo(left, top);
  });
  if (!committed) {
    Restore(box);
    return;
  }
  if (CDW_KoltPropertiesOwner* window = GetMainWindow()) {
    window->RefreshCanvas(0);
    window->RefreshLayersList(false);
  }
  UpdateFromSelection();
}

void CDW_KoltPropertiesSectionUI4PosSize::CommitX() { CommitPosition(xBox_, true); }
void CDW_KoltPropertiesSectionUI4PosSize::CommitY() { CommitPosition(yBox_, false); }
void CDW_KoltPropertiesSectionUI4PosSize::CommitWidth() { CommitSize(widthBox_, true); }
void CDW_KoltPropertiesSectionUI4PosSize::CommitHeight() { CommitSize(heightBox_, false); }

double CDW_KoltPropertiesSectionUI4PosSize::NudgeIncrement() const { return GetAppSettings().nudgeIncrement; }

void CDW_KoltPropertiesSectionUI4PosSize::Nudge(void (TDW_ObjectSelection::*operation)(double), bool horizontal) {
  // The distance is read from the application settings at each press, so a changed setting takes
  // effect at once. It is always passed as it stands; the direction lies in the chosen selection
  // method.
  const double d = NudgeIncrement();
  TransformStep(kMoveText, [operation, d](TDW_ObjectSelection& selection) { (selection.*operation)(d); });
  ShowMoved(horizontal);
  if (CDW_KoltPropertiesOwner* window = GetMainWindow()) window->RefreshCanvas(0);
}

void CDW_KoltPropertiesSectionUI4PosSize::NudgeLeft() { Nudge(&TDW_ObjectSelection::NudgeLeft, true); }
void CDW_KoltPropertiesSectionUI4PosSize::NudgeRight() { Nudge(&TDW_ObjectSelection::NudgeRight, true); }
void CDW_KoltPropertiesSectionUI4PosSize::NudgeUp() { Nudge(&TDW_ObjectSelection::NudgeUp, false); }
void CDW_KoltPropertiesSectionUI4PosSize::NudgeDown() { Nudge(&TDW_ObjectSelection::NudgeDown, false); }

// Fills rect as left, top, right, bottom. Without a document, or with align-to-page off, the
// selection's own bounds are the reference, so its objects are aligned within the area they
// already cover.
void CDW_KoltPropertiesSectionUI4PosSize::AlignReference(TDW_ObjectSelection& selection, double rect[4]) const {
  CDW_KoltPropertiesOwner* window = GetMainWindow();
  TDW_KoltDocument* document = window ? window->GetDocument() : nullptr;
  if (!document || !window->IsAlignToPage()) {
    selection.GetBoundsInUnits(rect, 0);
    return;
  }
  const double first = document->GetCutAreaLeft(), second = document->GetCutAreaRight(),
               third = document->GetCutAreaTop(), fourth = document->GetCutAreaBottom();
  // With orientation 1 the cut area's axes trade places. A cut area with left 1, right 11, top 2
  // and bottom 8 gives the rectangle 2, 1, 8, 11; otherwise it gives 1, 2, 11, 8.
  if (document->orientation == 1) {
    rect[0] = third;
    rect[1] = first;
    rect[2] = fourth;
    rect[3] = second;
  } else {
    rect[0] = first;
    rect[1] = third;
    rect[2] = second;
    rect[3] = fourth;
  }
}

void CDW_KoltPropertiesSectionUI4PosSize::Align(AlignOperation operation, bool horizontal) {
  // The reference rectangle is worked out inside the step, after TransformStep has made sure that
  // there is a selection, and before the operation moves anything.
  TransformStep(kMoveText, [this, operation](TDW_ObjectSelection& selection) {
    double rect[4] = {0, 0, 0, 0};
    AlignReference(selection, rect);
    (selection.*operation)(rect[0], rect[1], rect[2], rect[3]);
  });
  ShowMoved(horizontal);
  if (CDW_KoltPropertiesOwner* window = GetMainWindow()) window->RefreshCanvas(0);
}

void CDW_KoltPropertiesSectionUI4PosSize::AlignLeft() { Align(&TDW_ObjectSelection::AlignLeft, true); }
void CDW_KoltPropertiesSectionUI4PosSize::AlignCenterH() {
  Align(&TDW_ObjectSelection::AlignCenterHorizontally, true);
}
void CDW_KoltPropertiesSectionUI4PosSize::AlignRight() { Align(&TDW_ObjectSelection::AlignRight, true); }
void CDW_KoltPropertiesSectionUI4PosSize::AlignTop() { Align(&TDW_ObjectSelection::AlignTop, false); }
void CDW_KoltPropertiesSectionUI4PosSize::AlignCenterV() {
  Align(&TDW_ObjectSelection::AlignCenterVertically, false);
}
void CDW_KoltPropertiesSectionUI4PosSize::AlignBottom() { Align(&TDW_ObjectSelection::AlignBottom, false); }

void CDW_KoltPropertiesSectionUI4PosSize::RotateBy(double angle) {
  TransformStep(kRotateText, [angle](TDW_ObjectSelection& selection) {
    // The centre is taken before turning and set as the pivot, so the selection turns about its
    // own middle and not about a reference point left by an earlier operation.
    double x = 0, y = 0;
    selection.GetCenter(x, y);
    selection.SetReferencePoint(x, y);
    selection.Rotate(angle);
  });
  // Turning can change the bounding box in both directions, so all four boxes are shown again, not
  // just one axis as after a nudge.
  if (TDW_ObjectSelection* selection = CurrentSelection()) ShowAll(*selection);
  if (CDW_KoltPropertiesOwner* window = GetMainWindow()) window->RefreshCanvas(0);
}

void CDW_KoltPropertiesSectionUI4PosSize::RotateClockwise() { RotateBy(-kPosSizeRotateStep); }
void CDW_KoltPropertiesSectionUI4PosSize::RotateCounterClockwise() { RotateBy(kPosSizeRotateStep); }

// Both mirror commands leave the whole edit to the main window; nothing here opens an undo step or
// refreshes the boxes.
void CDW_KoltPropertiesSectionUI4PosSize::FlipHorizontal() {
  if (CDW_KoltPropertiesOwner* window = GetMainWindow()) window->FlipSelectionHorizontal();
}

void CDW_KoltPropertiesSectionUI4PosSize::FlipVertical() {
  if (CDW_KoltPropertiesOwner* window = GetMainWindow()) window->FlipSelectionVertical();
}

void CDW_KoltPropertiesSectionUI4PosSize::OnKeepRatioChanged() {
  // Stores the choice on the selection without an undo step. UpdateFromSelection reads it back
  // from there, so the box follows the selected objects and is not a setting of the panel.
  if (TDW_ObjectSelection* selection = CurrentSelection()) selection->SetKeepAspectRatio(keepRatioBox_.IsChecked());
}

void CDW_KoltPropertiesSectionUI4PosSize::OnAlignToPageChanged() {
  CDW_KoltPropertiesOwner* window = GetMainWindow();
  if (!window) return;
  if (alignToPageBox_.IsChecked())
    window->AlignToPage();
  else
    window->AlignToSelection();
  // The setting lives in the main window and the align menu shows it too, so the menu is updated
  // after the switch. ShowAlignToPage covers the opposite direction, from the setting to this box.
  window->UpdateAlignMenu();
}
