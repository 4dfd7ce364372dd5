/*
 * Turns numbers typed into modal dialogs into position, rotation and size changes of the current
 * page's selection, as one undo step. The base constructor saves the selection's state, resets the
 * change counter and opens the step; commands then reach the derived Apply, and CloseWithResult
 * commits the step or restores the saved state. Apply works from values taken at opening, so
 * pressing it repeatedly does not compound. Lengths pass through unitFactor_, multiplied for
 * display and divided on reading. The chosen modes and some values outlive the dialogs in one
 * shared memory, and the window's runners own and delete each dialog.
 */
#include "workspace/commands/TransformDialogs.h"

#include <cmath>
#include <string>
#include <vector>

#include "base/CDW_String.h"
#include "designtools/ui/CDW_KoltToolDialogSupport.h"
#include "document/CDW_KoltObject.h"
#include "document/ChangeCounter.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_ObjectSelection.h"
#include "document/undo/CDW_UndoAction_Kolt.h"
#include "framework/ControlCreation.h"
#include "framework/InterfaceBundle.h"
#include "workspace/window/CDW_KoltWorkspaceUI.h"

namespace {

// Object bounds divided by this give inches, so an edge at 192 is stored as 2.
constexpr double kTransformUnitsPerInch = 96.0;
// This code and the cancel code serve both as incoming command ids and as the result handed to
// EndDialog and OnDialogClosed.
constexpr std::uint32_t kTransformOk = FourCC("ok  ");
constexpr std::uint32_t kTransformCancel = FourCC("not!");

// Remembered between two openings of the same dialog.
struct TransformMemory {
  // The modes are positions in the dialogs' mode lists, 0 or 1, and can go straight back into
  // SetSelection.
  std::int32_t moveMode = 0;
  std::int32_t scaleMode = 0;
  bool scaleKeep = false;
  std::int32_t rotateMode = 0;
  // Angle and skew are kept as typed, before Apply flips their sign for the selection.
  double rotateAngle = 0;
  double rotateSkew = 0;
};

// The static is built on first use and handed out by reference, so what a dialog writes here is
// seen by the next one opened.
TransformMemory& TransformRemembered() {
  static TransformMemory memory;
  return memory;
}

// The box's number in its own unit (a typed unit converted), outside any range it has; false for
// text that is no finite number.
bool TransformReadBox(CDW_ControlEditBoxMeasure& box, double& value) {
  // Works on the whole text because the unit may follow the number: parsing stops after the digits
  // and the rest goes to ParseUnit.
  const std::string text = box.GetWholeText();
  const char* start = text.c_str();
  while (*start == ' ' || *start == '\t') ++start;
  const char* end = nullptr;
  const double number = ParseClassicDouble(start, &end);
  // When nothing was parsed, end still equals start, which covers empty and blank text. The
  // caller's value stays untouched on every failing path.
  if (end == nullptr || end == start || !std::isfinite(number)) return false;
  double converted = number;
  // The result is tested for finiteness again because a conversion can overflow even when the
  // typed number was finite.
  if (!CDW_ControlEditBoxMeasure::Convert(number, CDW_ControlEditBoxMeasure::ParseUnit(end), box.GetUnit(),
                                          box.GetLastValue(), converted) ||
      !std::isfinite(converted))
    return false;
  value = converted;
  return true;
}

// The limits and the step count in the unit the box shows. They guide the arrows; TransformReadBox
// does not apply them to typed text.
void TransformSetUpBox(CDW_Dialog* dialog, CDW_ControlEditBox& box, std::uint32_t filter, double minimum,
                       double maximum, double step) {
  box.SetInputFilter(filter);
  box.InstallKeyFilter(dialog, 0xFFFF);
  box.AttachArrows(minimum, maximum, step);
}

// Spin steps of the move and scale boxes by the document's unit.
double TransformLengthStep(std::int32_t documentUnit) {
  // A missing document is passed in as 0 and so gets the default step of 0.25.
  switch (documentUnit) {
    case 1:
      return 1;
    case 2:
      return 0.5;
    default:
      return 0.25;
  }
}

// The null test matters: focus changes pass null for an absent control, and a box that is not
// bound would otherwise match it.
bool TransformIsBox(CDW_ControlEditBox& box, ControlRef first, ControlRef second) {
  return box.GetControl() != nullptr && (box.GetControl() == first || box.GetControl() == second);
}

}  // namespace

void ResetTransformDialogMemory() { TransformRemembered() = TransformMemory(); }

// ---- common ----

CDW_KoltObjectTransformDialog::CDW_KoltObjectTransformDialog(CDW_KoltWorkspaceUI* owner, int labelText,
                                                             std::uint32_t applyCommand, std::uint32_t modeCommand)
    : owner_(owner), applyCommand_(applyCommand), modeCommand_(modeCommand) {
  // Without a page the dialog stays inert: Selection() answers null, no step is held, and the
  // Apply methods return at once. A page that is set also implies an owner that is set.
  page_ = owner_ != nullptr ? owner_->GetCurrentPage() : nullptr;
  if (page_ == nullptr) return;
  // The state must be saved before anything changes the selection, since Cancel and the rotate
  // dialog's Apply both go back to it. The counter is reset next, so that only changes made from
  // here on count towards keeping the step.
  page_->GetSelection().SaveTransformState();
  ResetChangeCounter();
  action_ = owner_->CreateUndoAction(labelText, 0);
  if (action_ != nullptr) action_->BeginPageSnapshot(0);
}

// Matters when the dialog goes away without CloseWithResult, which clears the pointer on both of
// its paths.
CDW_KoltObjectTransformDialog::~CDW_KoltObjectTransformDialog() { delete action_; }

TDW_ObjectSelection* CDW_KoltObjectTransformDialog::Selection() const {
  return page_ != nullptr ? &page_->GetSelection() : nullptr;
}

std::int32_t CDW_KoltObjectTransformDialog::DocumentBoxUnit() {
  const TDW_KoltDocument* document = page_ != nullptr ? page_->GetDocument() : nullptr;
  // Both outputs start as inches with a factor of 1 before the lookup. The factor is box units per
  // inch: at 2.54, a length of 2 inches shows as 5.08, and 5.08 typed reads back as 2.
  std::int32_t unit = CDW_ControlEditBoxMeasure::kUnitInch;
  unitFactor_ = 1.0;
  ToolDialogUnitOf(document != nullptr ? document->units : 0, unit, unitFactor_);
  return unit;
}

void CDW_KoltObjectTransformDialog::SelectionShown() {
  if (owner_ == nullptr) return;
  owner_->SelectionChanged(Selection(), false);
  owner_->RefreshCanvas(0);
}

// Answers true for the commands handled here and false for others, so that the caller can tell
// them apart.
bool CDW_KoltObjectTransformDialog::OnCommand(std::uint32_t id, EventRef* event) {
  (void)event;
  if (id == applyCommand_) {
    // A mode command of 0 means the dialog has none, as in the move dialog; the test below keeps
    // an id of 0 from matching it.
    Apply(true);
  } else if (modeCommand_ != 0 && id == modeCommand_) {
    ModeChanged();
  } else if (id == kTransformOk) {
    // No refresh is asked for because CloseWithResult redraws anyway. If the text cannot be read,
    // Apply changes nothing and the outcome rests on what earlier Applies did.
    Apply(false);
    CloseWithResult(kTransformOk);
  } else if (id == kTransformCancel) {
    CloseWithResult(kTransformCancel);
  } else {
    return false;
  }
  return true;
}

void CDW_KoltObjectTransformDialog::CloseWithResult(std::uint32_t code) {
  TDW_ObjectSelection* selection = Selection();
  // The change counter decides, not the button alone: OK with nothing changed takes the same path
  // as Cancel.
  if (code == kTransformOk && GetChangeCounter(false) != 0 && selection != nullptr) {
    selection->RecordTransformUndo(action_);
    // Runs while the step is still open, so that changes on other pages join it before the items
    // are stored and the snapshot ends.
    BeforeCommit();
    if (action_ != nullptr) {
      action_->StoreItems();
      action_->EndPageSnapshot(0);
      owner_->CommitUndoAction(action_);
      // The step now belongs to the owner; clearing the pointer keeps the destructor from deleting
      // it.
      action_ = nullptr;
    }
  } else {
    delete action_;
    action_ = nullptr;
    if (selection != nullptr) selection->RestoreTransformState();
  }
  // Ends the transform on both paths, and only after the restore above has used the saved state.
  if (selection != nullptr) selection->EndTransform();
  SelectionShown();
  EndDialog(static_cast<std::int32_t>(code));
  if (owner_ != nullptr) owner_->OnDialogClosed(code);
}

// ---- move ----

CDW_KoltObjectMoveDialog::CDW_KoltObjectMoveDialog(CDW_KoltWorkspaceUI* owner)
    : CDW_KoltObjectTransformDialog(owner, kStepText, FourCC("bOma"), 0) {}

bool CDW_KoltObjectMoveDialog::BindControls() {
  BindControl(FourCC("mOmt"), modeList);
  BindControl(FourCC("eOmx"), xBox);
  BindControl(FourCC("eOmy"), yBox);
  return true;
}

bool CDW_KoltObjectMoveDialog::InitControls() {
  modeList.RemoveAll();
  modeList.AddItemById(1190);
  modeList.AddItemById(1191);
  modeList.EndUpdate();
  modeList.SetSelection(0);
  return true;
}

bool CDW_KoltObjectMoveDialog::OnInitDialog() {
  BindControls();
  InitControls();
  const std::int32_t unit = DocumentBoxUnit();
  const TDW_KoltDocument* document = page_ != nullptr ? page_->GetDocument() : nullptr;
  // The step follows the document's unit, as the boxes do, so one arrow click is a round amount in
  // what the user sees.
  const double step = TransformLengthStep(document != nullptr ? document->units : 0);
  for (CDW_ControlEditBoxMeasure* box : {&xBox, &yBox}) {
    box->SetUnit(unit, false);
    TransformSetUpBox(this, *box, CDW_ControlEditBox::kFilterSignedDecimal, -1000, 1000, step);
  }
  // The opening corner is kept in inches. It fills the boxes here and is the base for relative
  // moves in Apply.
  if (TDW_ObjectSelection* selection = Selection()) selection->GetPosition(openLeft_, openTop_);
  xBox.SetDouble(openLeft_ * unitFactor_, 0, 3, true);
  yBox.SetDouble(openTop_ * unitFactor_, 0, 3, true);
  mode_ = 0;
  // mode_ may differ from the list until Apply, which reads the list again before using it.
  modeList.SetSelection(TransformRemembered().moveMode);
  return true;
}

bool CDW_KoltObjectMoveDialog::OnFocusChange(ControlRef newControl, ControlRef previousControl) {
  for (CDW_ControlEditBoxMeasure* box : {&xBox, &yBox}) {
    // Only the control losing focus counts. Its text is rewritten in the box's own unit with three
    // decimals; unreadable text stays as typed for the user to correct.
    if (!TransformIsBox(*box, previousControl, nullptr)) continue;
    double value = 0;
    if (TransformReadBox(*box, value)) box->SetDouble(value, 0, 3, true);
    return true;
  }
  (void)newControl;
  return false;
}

void CDW_KoltObjectMoveDialog::Apply(bool refresh) {
  TDW_ObjectSelection* selection = Selection();
  double x = 0, y = 0;
  // Both boxes must be readable before anything moves, so one bad entry never leads to a move
  // along a single axis.
  if (selection == nullptr || !TransformReadBox(xBox, x) || !TransformReadBox(yBox, y)) return;
  const double inchesX = x / unitFactor_, inchesY = y / unitFactor_;
  mode_ = modeList.GetSelection() == 1 ? 1 : 0;
  // Relative moves add to the opening corner, not the current one: from 2 inches, typing 0.5 gives
  // 2.5 however often Apply is pressed.
  if (mode_ == 1)
    selection->MoveTo(openLeft_ + inchesX, openTop_ + inchesY);
  else
    selection->MoveTo(inchesX, inchesY);
  if (refresh) {
    xBox.SetDouble(x, 0, 3, true);
    yBox.SetDouble(y, 0, 3, true);
    SelectionShown();
  }
  // Remembered as soon as a move is applied, so the mode persists even if the dialog is then
  // cancelled.
  TransformRemembered().moveMode = mode_;
}

// ---- rotate ----

CDW_KoltObjectRotateDialog::CDW_KoltObjectRotateDialog(CDW_KoltWorkspaceUI* owner)
    : CDW_KoltObjectTransformDialog(owner, kStepText, FourCC("bOra"), FourCC("mOrt")) {}

bool CDW_KoltObjectRotateDialog::BindControls() {
  BindControl(FourCC("mOrt"), modeList);
  BindControl(FourCC("eOra"), angleBox);
  BindControl(FourCC("eOrs"), skewBox);
  BindControl(FourCC("sOrs"), skewLabel);
  return true;
}

bool CDW_KoltObjectRotateDialog::InitControls() {
  for (CDW_ControlEditBox* box : {&angleBox, &skewBox})
    TransformSetUpBox(this, *box, CDW_ControlEditBox::kFilterSignedDecimal, -360, 360, 5);
  modeList.RemoveAll();
  modeList.AddItemById(1021);
  modeList.AddItemById(1022);
  modeList.EndUpdate();
  modeList.SetSelection(0);
  return true;
}

bool CDW_KoltObjectRotateDialog::OnInitDialog() {
  BindControls();
  InitControls();
  if (TDW_ObjectSelection* selection = Selection()) {
    double x = 0, y = 0;
    // The centre is fixed as the reference point once, at opening; Apply does not set it again.
    selection->GetCenter(x, y);
    selection->SetReferencePoint(x, y);
  }
  const TransformMemory& memory = TransformRemembered();
  mode_ = memory.rotateMode;
  modeList.SetSelection(mode_);
  angleBox.SetDouble(memory.rotateAngle, 0, 2, true);
  skewBox.SetDouble(memory.rotateSkew, 0, 2, true);
  // The skew box and its label show in mode 1 only, matching the list entry just selected.
  skewBox.Show(mode_ == 1);
  skewLabel.Show(mode_ == 1);
  return true;
}

void CDW_KoltObjectRotateDialog::ModeChanged() {
  // Only the visible controls change here; the selection waits for the next Apply.
  mode_ = modeList.GetSelection() == 1 ? 1 : 0;
  skewBox.Show(mode_ == 1);
  skewLabel.Show(mode_ == 1);
}

void CDW_KoltObjectRotateDialog::Apply(bool refresh) {
  TDW_ObjectSelection* selection = Selection();
  double angle = 0, skew = 0;
  // Both numbers are read before the restore below, so unreadable text leaves the last applied
  // rotation in place.
  if (selection == nullptr || !ToolDialogReadNumber(angleBox, angle)) return;
  mode_ = modeList.GetSelection() == 1 ? 1 : 0;
  // The skew box is hidden in mode 0, so its text must not be able to block a plain rotation.
  if (mode_ == 1 && !ToolDialogReadNumber(skewBox, skew)) return;
  // Every Apply starts from the opening state, so that angles never add up.
  selection->RestoreTransformState();
  if (mode_ == 1) {
    // The rotate type is set after the restore and before turning, in both modes. The typed signs
    // are reversed for the selection.
    selection->SetRotateType(1);
    selection->RotateSkew(-angle, -skew);
  } else {
    selection->SetRotateType(0);
    selection->Rotate(-angle);
    // A plain turn copies its angle into the hidden skew box: after 30 in mode 0, switching to
    // mode 1 starts with 30 in both boxes.
    skewBox.SetDouble(angle, 0, 2, true);
    skew = angle;
  }
  if (refresh) SelectionShown();
  TransformMemory& memory = TransformRemembered();
  memory.rotateMode = mode_;
  memory.rotateAngle = angle;
  memory.rotateSkew = skew;
}

// ---- scale ----

CDW_KoltObjectScaleDialog::CDW_KoltObjectScaleDialog(CDW_KoltWorkspaceUI* owner)
    : CDW_KoltObjectTransformDialog(owner, kStepText, FourCC("bOsa"), FourCC("mOst")) {}

bool CDW_KoltObjectScaleDialog::BindControls() {
  BindControl(FourCC("mOst"), modeList);
  BindControl(FourCC("eOsw"), widthBox);
  BindControl(FourCC("eOsh"), heightBox);
  BindControl(FourCC("cOsp"), keepBox);
  BindControl(FourCC("cAll"), allPagesBox);
  BindControl(FourCC("cInd"), eachBox);
  return true;
}

bool CDW_KoltObjectScaleDialog::InitControls() {
  // The filter takes unsigned numbers. The arrows are left to SetBoxRanges because their range
  // depends on the mode.
  for (CDW_ControlEditBoxMeasure* box : {&widthBox, &heightBox}) {
    box->SetInputFilter(CDW_ControlEditBox::kFilterDecimal);
    box->InstallKeyFilter(this, 0xFFFF);
  }
  modeList.RemoveAll();
  modeList.AddItemById(1188);
  modeList.AddItemById(1189);
  modeList.EndUpdate();
  modeList.SetSelection(0);
  return true;
}

void CDW_KoltObjectScaleDialog::FillBounds(const TDW_ObjectSelection& selection) {
  // Replaces the bounds of whatever selection was measured before. ScaleEach reads its sizes and
  // corners from here, so this must run on a selection before it is resized.
  bounds_.clear();
  for (CDW_KoltObject* object : selection.objects) {
    const TDW_ObjectRect& r = object->GetBounds();
    bounds_[object] = {r.left / kTransformUnitsPerInch, r.top / kTransformUnitsPerInch,
                       r.right / kTransformUnitsPerInch, r.bottom / kTransformUnitsPerInch};
  }
}

void CDW_KoltObjectScaleDialog::SetBoxRanges() {
  const TDW_KoltDocument* document = page_ != nullptr ? page_->GetDocument() : nullptr;
  const double step = TransformLengthStep(document != nullptr ? document->units : 0);
  for (CDW_ControlEditBoxMeasure* box : {&widthBox, &heightBox}) {
    // Depends on mode_, so callers set the mode first. Percentages step by 5 from 1 to 1000;
    // lengths start at 0.1 and use the document's step.
    if (mode_ == 1)
      box->AttachArrows(1, 1000, 5);
    else
      box->AttachArrows(0.1, 1000, step);
  }
}

bool CDW_KoltObjectScaleDialog::OnInitDialog() {
  BindControls();
  InitControls();
  if (TDW_ObjectSelection* selection = Selection()) {
    FillBounds(*selection);
    selection->GetSize(openWidth_, openHeight_);
    selection->GetPosition(openLeft_, openTop_);
  }
  // The current size starts equal to the opening size, so the ratios used for other pages are 1
  // until an Apply changes it.
  currentWidth_ = openWidth_;
  currentHeight_ = openHeight_;
  const std::int32_t unit = DocumentBoxUnit();
  for (CDW_ControlEditBoxMeasure* box : {&widthBox, &heightBox}) box->SetUnit(unit, false);
  // The boxes are first filled as lengths in mode 0. If the remembered mode is 1, ModeChanged
  // below sees a difference and converts them to percentages; otherwise it returns at once.
  mode_ = 0;
  SetBoxRanges();
  widthBox.SetDouble(openWidth_ * unitFactor_, 0, 3, true);
  heightBox.SetDouble(openHeight_ * unitFactor_, 0, 3, true);
  modeList.SetSelection(TransformRemembered().scaleMode);
  ModeChanged();
  keepBox.SetChecked(TransformRemembered().scaleKeep, true);
  return true;
}

void CDW_KoltObjectScaleDialog::ModeChanged() {
  const std::int32_t next = modeList.GetSelection() == 1 ? 1 : 0;
  if (next == mode_) return;
  double width = 0, height = 0;
  // The numbers are read before the boxes change unit, because the same text would mean something
  // else afterwards.
  const bool readable = TransformReadBox(widthBox, width) && TransformReadBox(heightBox, height);
  if (next == 0) {
    // Percentages of the opening size back to lengths in the document's unit.
    const std::int32_t unit = DocumentBoxUnit();
    for (CDW_ControlEditBoxMeasure* box : {&widthBox, &heightBox}) box->SetUnit(unit, false);
    mode_ = next;
    SetBoxRanges();
    // With an opening width of 4 inches and a factor of 1, 50 percent becomes 2. If either box is
    // unreadable, neither number is rewritten.
    if (readable) {
      widthBox.SetDouble(width / 100 * openWidth_ * unitFactor_, 0, 3, true);
      heightBox.SetDouble(height / 100 * openHeight_ * unitFactor_, 0, 3, true);
    }
    return;
  }
  // A straight line has no extent to take a percentage of: it shows 100.
  const double widthShare = readable && openWidth_ > 0 ? width / unitFactor_ / openWidth_ : 1;
  // Lengths go back to inches before they are divided by the opening size: 3 inches of an opening
  // 4 gives 0.75, shown as 75.
  double heightShare = readable && openHeight_ > 0 ? height / unitFactor_ / openHeight_ : 1;
  // With proportions kept, the width's share wins, so both boxes show the same percentage even if
  // the typed lengths did not agree.
  if (keepBox.IsChecked()) heightShare = widthShare;
  for (CDW_ControlEditBoxMeasure* box : {&widthBox, &heightBox})
    box->SetUnit(CDW_ControlEditBoxMeasure::kUnitPercent, false);
  mode_ = next;
  SetBoxRanges();
  widthBox.SetDouble(widthShare * 100, 0, 2, true);
  heightBox.SetDouble(heightShare * 100, 0, 2, true);
}

bool CDW_KoltObjectScaleDialog::OnFocusChange(ControlRef newControl, ControlRef previousControl) {
  (void)newControl;
  if (TransformIsBox(widthBox, previousControl, nullptr)) {
    BoxTyped(true);
    return true;
  }
  if (TransformIsBox(heightBox, previousControl, nullptr)) {
    BoxTyped(false);
    return true;
  }
  return false;
}

void CDW_KoltObjectScaleDialog::BoxTyped(bool typedWidth) {
  CDW_ControlEditBoxMeasure& typed = typedWidth ? widthBox : heightBox;
  CDW_ControlEditBoxMeasure& other = typedWidth ? heightBox : widthBox;
  double value = 0;
  if (!TransformReadBox(typed, value)) return;
  // Percentages are shown with two decimals, lengths with three.
  typed.SetDouble(value, 0, mode_ == 1 ? 2 : 3, true);
  // The link between the boxes uses the proportions of the whole selection, which do not describe
  // the single objects when each is sized by itself.
  if (!keepBox.IsChecked() || eachBox.IsChecked()) return;
  if (mode_ == 1) {
    // Equal percentages keep the proportions, so the value is copied as it is.
    other.SetDouble(value, 0, 2, true);
    return;
  }
  const double typedOpen = typedWidth ? openWidth_ : openHeight_;
  const double otherOpen = typedWidth ? openHeight_ : openWidth_;
  // Scales by the opening proportions: for a 4 by 2 selection, a typed width of 6 gives a height
  // of 3. When the typed side had no extent at opening there is no ratio, and the other box stays
  // as it is.
  if (typedOpen > 0) other.SetDouble(value / unitFactor_ * otherOpen / typedOpen * unitFactor_, 0, 3, true);
}

void CDW_KoltObjectScaleDialog::ScaleEach(TDW_ObjectSelection& selection) {
  double width = 0, height = 0;
  if (!TransformReadBox(widthBox, width) || !TransformReadBox(heightBox, height)) return;
  const bool keep = keepBox.IsChecked();
  for (CDW_KoltObject* object : selection.objects) {
    // Sizes start from the stored opening bounds, not the object's current ones, so a second Apply
    // at 50 percent does not halve it again.
    const Bounds& b = bounds_[object];
    const double openWidth = b[2] - b[0], openHeight = b[3] - b[1];
    // A percentage gives each object its own target, while a length gives all of them the same: 50
    // percent turns widths of 2 and 4 into 1 and 2, but a typed 3 makes both 3.
    double targetWidth = mode_ == 1 ? width / 100 * openWidth : width / unitFactor_;
    double targetHeight = mode_ == 1 ? height / 100 * openHeight : height / unitFactor_;
    if (!(targetWidth > 0)) targetWidth = openWidth;
    if (!(targetHeight > 0)) targetHeight = openHeight;
    if (object->GetKeepAspectRatio() != keep) object->SetKeepAspectRatio(keep);
    object->SetSize(targetWidth, targetHeight);
    // Placed after the resize, so the object's top-left corner ends where it was at opening.
    object->SetPosition(b[0], b[1]);
  }
}

void CDW_KoltObjectScaleDialog::ShowCurrentSize() {
  if (mode_ == 1) {
    // A side without extent at opening shows 100, which also avoids dividing by zero.
    widthBox.SetDouble(openWidth_ > 0 ? currentWidth_ / openWidth_ * 100 : 100, 0, 2, true);
    heightBox.SetDouble(openHeight_ > 0 ? currentHeight_ / openHeight_ * 100 : 100, 0, 2, true);
  } else {
    widthBox.SetDouble(currentWidth_ * unitFactor_, 0, 3, true);
    heightBox.SetDouble(currentHeight_ * unitFactor_, 0, 3, true);
  }
}

void CDW_KoltObjectScaleDialog::Apply(bool refresh) {
  TDW_ObjectSelection* selection = Selection();
  if (selection == nullptr) return;
  mode_ = modeList.GetSelection() == 1 ? 1 : 0;
  // Sizing each object by itself returns early: the remembered mode, the kept-proportions flag and
  // the current size of the whole selection are not updated.
  if (eachBox.IsChecked()) {
    ScaleEach(*selection);
    if (refresh) SelectionShown();
    return;
  }
  double width = 0, height = 0;
  if (!TransformReadBox(widthBox, width) || !TransformReadBox(heightBox, height)) return;
  const bool keep = keepBox.IsChecked();
  // Targets derive from the opening size: 50 percent of 4 inches is 2 on every Apply.
  double targetWidth = mode_ == 1 ? width / 100 * openWidth_ : width / unitFactor_;
  double targetHeight = mode_ == 1 ? height / 100 * openHeight_ : height / unitFactor_;
  if (!(targetWidth > 0)) targetWidth = openWidth_;
  if (!(targetHeight > 0)) targetHeight = openHeight_;
  TransformMemory& memory = TransformRemembered();
  memory.scaleMode = mode_;
  memory.scaleKeep = keep;
  selection->SetKeepAspectRatio(keep);
  selection->SetSize(targetWidth, targetHeight, keep);
  // The resize may shift the corner, so the selection is put back at its opening position.
  selection->MoveTo(openLeft_, openTop_);
  // The resulting size is read back rather than assumed, since the resize also takes the
  // proportions flag. The boxes then show it, and BeforeCommit forms its ratios from it.
  selection->GetSize(currentWidth_, currentHeight_);
  ShowCurrentSize();
  if (refresh) SelectionShown();
}

// Called by CloseWithResult only when OK is keeping a change, after the current page has been
// recorded, so the other pages share its undo step.
void CDW_KoltObjectScaleDialog::BeforeCommit() {
  if (!allPagesBox.IsChecked() || page_ == nullptr || page_->GetDocument() == nullptr) return;
  TDW_KoltDocument* document = page_->GetDocument();
  const bool keep = keepBox.IsChecked();
  const bool each = eachBox.IsChecked();
  // Other pages get the factor the current selection really grew by, not the typed numbers: 4
  // inches grown to 6 gives 1.5, so a selection 2 wide elsewhere becomes 3. A side without extent
  // counts as 1.
  const double ratioX = openWidth_ > 0 ? currentWidth_ / openWidth_ : 1;
  const double ratioY = openHeight_ > 0 ? currentHeight_ / openHeight_ : 1;
  for (int i = 0; i < document->PageCount(); ++i) {
    TDW_KoltPage* other = document->PageAt(i);
    if (other == nullptr || other == page_) continue;
    TDW_ObjectSelection& selection = other->GetSelection();
    // The page's own selection comes back afterwards: only its visible, unlocked top-level
    // objects are scaled, and what the user had selected there stays selected.
    const std::vector<CDW_KoltObject*> kept = selection.objects;
    other->SelectAll(true);
    if (selection.Count() > 0) {
      selection.SaveTransformState();
      if (each) {
        // The bounds of this page's objects replace the current page's, which are no longer needed
        // at this point. ScaleEach then reads the typed values again.
        FillBounds(selection);
        ScaleEach(selection);
      } else {
        double left = 0, top = 0, width = 0, height = 0;
        // The corner is taken before the resize and restored after it, so each page's objects stay
        // anchored at their own top left.
        selection.GetPosition(left, top);
        selection.GetSize(width, height);
        selection.SetSize(width * ratioX, height * ratioY, keep);
        selection.MoveTo(left, top);
      }
      selection.EndTransform();
      selection.RecordTransformUndo(action_);
    }
    selection.Clear();
    for (CDW_KoltObject* object : kept) selection.Add(object, false, false);
  }
}

// ---- the main window's commands and runners ----

namespace {

// The command's dialog on a page with a selection; the runner deletes it.
template <typename Dialog>
Dialog* NewTransformDialog(CDW_KoltWorkspaceUI& window) {
  TDW_KoltPage* page = window.GetCurrentPage();
  // Null means there is nothing to transform; the runners accept it and open no dialog.
  if (page == nullptr || page->GetSelection().Count() == 0) return nullptr;
  // Done before the dialog is built, because its constructor saves the selection's state straight
  // away.
  window.ResetCanvasTools();
  return new Dialog(&window);
}

}  // namespace

void CDW_KoltWorkspaceUI::ShowMove() { RunMoveDialog(NewTransformDialog<CDW_KoltObjectMoveDialog>(*this)); }
void CDW_KoltWorkspaceUI::ShowScale() { RunScaleDialog(NewTransformDialog<CDW_KoltObjectScaleDialog>(*this)); }
void CDW_KoltWorkspaceUI::ShowRotate() { RunRotateDialog(NewTransformDialog<CDW_KoltObjectRotateDialog>(*this)); }

// Takes ownership of the dialog, which must have been allocated with new; it is deleted once the
// modal run returns.
void CDW_KoltWorkspaceUI::RunMoveDialog(CDW_Dialog* dialog) {
  if (dialog == nullptr) return;
  RunDialogModal(*dialog, CDW_KoltObjectMoveDialog::kNibName, CDW_KoltObjectMoveDialog::kDialogId, GetWindow());
  delete dialog;
}

void CDW_KoltWorkspaceUI::RunScaleDialog(CDW_Dialog* dialog) {
  if (dialog == nullptr) return;
  RunDialogModal(*dialog, CDW_KoltObjectScaleDialog::kNibName, CDW_KoltObjectScaleDialog::kDialogId, GetWindow());
  delete dialog;
}

void CDW_KoltWorkspaceUI::RunRotateDialog(CDW_Dialog* dialog) {
  if (dialog == nullptr) return;
  RunDialogModal(*dialog, CDW_KoltObjectRotateDialog::kNibName, CDW_KoltObjectRotateDialog::kDialogId,
                 GetWindow());
  delete dialog;
}
