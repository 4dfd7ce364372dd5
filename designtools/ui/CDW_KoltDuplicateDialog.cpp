/*
 * Turns the selection into a grid of copies, first as a canvas overlay and on OK as a change to
 * the page. Leaving a box and stepping its arrows both end in UpdatePreview, which reads the boxes
 * into settings_ and has the copies built afresh. Apply builds them once more for the page and
 * notes the outcome in made_, by which EndModal commits or drops the undo step opened in the
 * constructor. Spacing is held in inches and converted by unitFactor_ only at the boxes, so
 * SetUnits must run before a spacing is shown or read.
 */
#include "designtools/ui/CDW_KoltDuplicateDialog.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "designtools/ui/CDW_KoltDesignToolsUIHost.h"
#include "designtools/ui/CDW_KoltToolDialogSupport.h"
#include "document/CDW_KoltObject.h"
#include "document/ChangeCounter.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_ObjectSelection.h"
#include "document/undo/CDW_UndoAction_Kolt.h"
#include "framework/Alerts.h"
#include "framework/ControlCreation.h"
#include "framework/InterfaceBundle.h"

namespace {

// A whole number typed into a count box; false for an empty box, other text or one out of int.
bool DuplicateReadCount(CDW_ControlEditBox& box, long& value) {
  // Blanks around the number are ignored, blanks inside it are not: " 12 " gives 12, "1 2" fails
  // at the space. value is written only on success.
  const std::string text = box.GetWholeText();
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return false;
  const auto last = text.find_last_not_of(" \t");
  // Digits stop being added once this passes 1000000, so it never exceeds 10000009, which fits a
  // 32-bit long and is still far above kMaxPerSide.
  long number = 0;
  for (std::size_t i = first; i <= last; ++i) {
    const char c = text[i];
    // A minus is a sign only with something after it: "-5" gives -5 for the caller's range check
    // to refuse, while a lone "-" falls through to the digit test and fails here.
    if (i == first && c == '-' && last > first) continue;
    if (c < '0' || c > '9') return false;
    // Anything past the arrows' reach is refused the same way, however long.
    if (number <= 1000000) number = number * 10 + (c - '0');
  }
  value = text[first] == '-' ? -number : number;
  return true;
}

void DuplicateDeleteAll(std::vector<CDW_KoltObject*>& objects) {
  for (CDW_KoltObject* object : objects) object->DeleteSelf();
  objects.clear();
}

}  // namespace

CDW_KoltDuplicateDialog::CDW_KoltDuplicateDialog(CDW_KoltDesignToolsUIHost* host, TDW_KoltPage* page)
    : host_(host), page_(page) {
  ResetChangeCounter();
  undoAction_ = ToolDialogOpenStep(host_, page_, kStepText, 0);
}

CDW_KoltDuplicateDialog::~CDW_KoltDuplicateDialog() {
  delete undoAction_;
  undoAction_ = nullptr;
}

std::int32_t CDW_KoltDuplicateDialog::Run(WindowRef parent) {
  return DoModal(GetMainNibRef(), kNibName, parent, kDialogId);
}

bool CDW_KoltDuplicateDialog::BindControls() {
  BindControl(FourCC("eCol"), columnsBox);
  BindControl(FourCC("eRow"), rowsBox);
  BindControl(FourCC("eHsp"), horizontalBox);
  BindControl(FourCC("eVsp"), verticalBox);
  BindControl(FourCC("cGrp"), groupBox);
  return true;
}

void CDW_KoltDuplicateDialog::SetUpBox(CDW_ControlEditBox& box, std::uint32_t filter, double minimum,
                                       double maximum, double step) {
  box.SetInputFilter(filter);
  box.AttachArrows(minimum, maximum, step);
  box.InstallKeyFilter(this, 0xFFFF);
  box.Stepped.Add(this, &CDW_KoltDuplicateDialog::OnBoxStepped);
}

bool CDW_KoltDuplicateDialog::InitControls() {
  SetUpBox(columnsBox, CDW_ControlEditBox::kFilterDigits, 1, kMaxPerSide, 1);
  SetUpBox(rowsBox, CDW_ControlEditBox::kFilterDigits, 1, kMaxPerSide, 1);
  // The spacing boxes get their arrows with their unit.
  for (CDW_ControlEditBoxMeasure* box : {&horizontalBox, &verticalBox}) {
    box->SetInputFilter(CDW_ControlEditBox::kFilterSignedDecimal);
    box->InstallKeyFilter(this, 0xFFFF);
    box->Stepped.Add(this, &CDW_KoltDuplicateDialog::OnBoxStepped);
  }
  return true;
}

bool CDW_KoltDuplicateDialog::OnInitDialog() {
  // The order matters: filters and arrows go onto bound controls, and the values come last, after
  // SetUnits in LoadControls has given the spacing boxes their unit.
  BindControls();
  InitControls();
  LoadControls();
  return true;
}

void CDW_KoltDuplicateDialog::SetUnits(std::int32_t unitKind) {
  std::int32_t unit = CDW_ControlEditBoxMeasure::kUnitInch;
  double reach = 100, step = 0.2;
  // Any other kind shows inches.
  if (!ToolDialogUnitOf(unitKind, unit, unitFactor_)) unitFactor_ = 1.0;
  if (unitKind == 1) {
    reach = 400;
    step = 5;
  } else if (unitKind == 2) {
    reach = 200;
    step = 1;
  }
  for (CDW_ControlEditBoxMeasure* box : {&horizontalBox, &verticalBox}) {
    box->SetUnit(unit, false);
    // The reach runs both ways because a spacing may be negative. It counts in the shown unit, so
    // kind 1 goes from -400 to 400.
    box->AttachArrows(-reach, reach, step);
  }
}

void CDW_KoltDuplicateDialog::ShowSpacing() {
  horizontalBox.SetDouble(settings_.horizontalSpacing * unitFactor_, 0, 3, true);
  verticalBox.SetDouble(settings_.verticalSpacing * unitFactor_, 0, 3, true);
}

void CDW_KoltDuplicateDialog::LoadControls() {
  TDW_KoltDocument* document = page_ != nullptr ? page_->GetDocument() : nullptr;
  SetUnits(document != nullptr ? document->units : 0);
  columnsBox.SetInt(settings_.columns, true);
  rowsBox.SetInt(settings_.rows, true);
  ShowSpacing();
  groupBox.SetChecked(settings_.group, true);
}

// Both counts are checked before anything is stored, so a refused count leaves settings_ wholly as
// it was. Columns come first; with both wrong, only their alert appears.
bool CDW_KoltDuplicateDialog::ReadControls(bool rewrite) {
  long columns = 0, rows = 0;
  if (!DuplicateReadCount(columnsBox, columns) || columns < 1 || columns > kMaxPerSide) {
    ErrorAlertById(GetWindow(), kAlertTitle, kColumnsRefusedText, kMaxPerSide);
    return false;
  }
  if (!DuplicateReadCount(rowsBox, rows) || rows < 1 || rows > kMaxPerSide) {
    ErrorAlertById(GetWindow(), kAlertTitle, kRowsRefusedText, kMaxPerSide);
    return false;
  }
  settings_.columns = static_cast<std::int32_t>(columns);
  settings_.rows = static_cast<std::int32_t>(rows);
  // An empty or unreadable spacing keeps the value it had; the box holds a typed value to its range.
  for (auto [box, field] : {std::pair{&horizontalBox, &settings_.horizontalSpacing},
                            std::pair{&verticalBox, &settings_.verticalSpacing}}) {
    double value = 0;
    if (box->GetDoubleChecked(value) && std::isfinite(value)) *field = value / unitFactor_;
  }
  settings_.group = groupBox.IsChecked();
  // This also puts the kept value back into a box whose text was not taken.
  if (rewrite) ShowSpacing();
  return true;
}

std::vector<CDW_KoltObject*> CDW_KoltDuplicateDialog::SelectedObjects() const {
  // Returned by value, so the list Apply works from stays whole even if placing the copies changes
  // the page's selection.
  return page_ != nullptr ? page_->GetSelection().objects : std::vector<CDW_KoltObject*>();
}

// The answer comes from a real run with the current settings, so it costs as much as building the
// grid. The copies are deleted whatever the answer.
bool CDW_KoltDuplicateDialog::CanDuplicate() {
  std::vector<CDW_KoltObject*> copies;
  const bool made = MakeDuplicates(SelectedObjects(), copies, settings_);
  DuplicateDeleteAll(copies);
  return made;
}

void CDW_KoltDuplicateDialog::ShowCopies() {
  if (host_ == nullptr) return;
  // The old grid goes first, or the new copies would pile up on top of it. Each new copy passes to
  // the canvas with AddPreviewObject, so nothing is deleted here. The refresh runs even without
  // new copies, so that the cleared ones vanish.
  host_->ClearPreviewObjects(true);
  std::vector<CDW_KoltObject*> copies;
  if (MakeDuplicates(SelectedObjects(), copies, settings_)) {
    ++previewCount_;
    for (CDW_KoltObject* copy : copies) host_->AddPreviewObject(copy, kPreviewList);
  }
  host_->RefreshCanvas(0);
}

void CDW_KoltDuplicateDialog::UpdatePreview() {
  if (!ReadControls(true)) return;
  if (settings_.CopyCount(SelectedObjects().size()) > kLiveCopyLimit) {
    // Copies of an older grid would mislead; the large grid waits for 'bPrv'.
    if (host_ != nullptr) {
      host_->ClearPreviewObjects(true);
      host_->RefreshCanvas(0);
    }
    return;
  }
  ShowCopies();
}

bool CDW_KoltDuplicateDialog::Apply() {
  if (host_ != nullptr) host_->ClearPreviewObjects(true);
  if (!ReadControls(false)) return false;
  const std::vector<CDW_KoltObject*> sources = SelectedObjects();
  std::vector<CDW_KoltObject*> copies;
  // Must be set before EndModal, which reads it. With no page, or when MakeDuplicates makes
  // nothing, it is false: the dialog still ends with OK, but its step is dropped.
  made_ = page_ != nullptr && MakeDuplicates(sources, copies, settings_);
  if (made_) {
    ToolDialogPlaceCopies(*page_, sources, copies, undoAction_);
    if (host_ != nullptr) host_->RefreshCanvas(0);
  }
  EndModal(kDialogResultOk);
  return true;
}

void CDW_KoltDuplicateDialog::EndModal(std::int32_t code) {
  ToolDialogFinish(*this, host_, undoAction_, code == kDialogResultOk && made_, code);
}

bool CDW_KoltDuplicateDialog::OnCommand(std::uint32_t id, EventRef* /*event*/) {
  switch (id) {
    case FourCC("ok  "):
      Apply();
      return true;
    case FourCC("not!"):
      if (host_ != nullptr) host_->ClearPreviewObjects(true);
      EndModal(kDialogResultCancel);
      return true;
    case FourCC("bPrv"):
      // Goes straight to ShowCopies, past the kLiveCopyLimit test in UpdatePreview.
      if (ReadControls(true)) ShowCopies();
      return true;
    case FourCC("cGrp"):
      // Grouping does not move any copy: the shown copies stay.
      settings_.group = groupBox.IsChecked();
      return true;
    default:
      return false;
  }
}

bool CDW_KoltDuplicateDialog::IsOwnBox(ControlRef control) const {
  // Without this test a null control would match a box whose own control is null.
  if (control == nullptr) return false;
  for (const CDW_Control* box : {static_cast<const CDW_Control*>(&columnsBox), static_cast<const CDW_Control*>(&rowsBox),
                                 static_cast<const CDW_Control*>(&horizontalBox),
                                 static_cast<const CDW_Control*>(&verticalBox)})
    if (box->GetControl() == control) return true;
  return false;
}

bool CDW_KoltDuplicateDialog::OnFocusChange(ControlRef newControl, ControlRef previousControl) {
  // Leaving a box, or entering one, shows the grid as it now stands.
  if (!IsOwnBox(previousControl) && !IsOwnBox(newControl)) return false;
  UpdatePreview();
  return true;
}

void CDW_KoltDuplicateDialog::OnBoxStepped(CDW_ControlEditBox* /*box*/) { UpdatePreview(); }
