/*
 * Turns the selection into a set of rotated copies, shown as overlays while the values change and
 * placed on the page on OK. One settings record feeds both: a change in a list or box runs
 * UpdatePreview, which reads the controls, rebuilds the copies and hands them to the host. Apply
 * reads the controls again, builds a fresh set and places it in the undo step that the constructor
 * opened. EndWithResult then settles that step, keeping it only if copies were made. Pivot offsets
 * are held in inches, and unitFactor_ converts them for display.
 */
#include "designtools/ui/CDW_KoltRotatedDuplicateDialog.h"

#include <cmath>
#include <utility>

#include "designtools/ui/CDW_KoltDesignToolsUIHost.h"
#include "designtools/ui/CDW_KoltToolDialogSupport.h"
#include "document/CDW_KoltObject.h"
#include "document/ChangeCounter.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_ObjectSelection.h"
#include "document/undo/CDW_UndoAction_Kolt.h"
#include "framework/Alerts.h"
#include "framework/InterfaceBundle.h"

CDW_KoltRotatedDuplicateDialog::CDW_KoltRotatedDuplicateDialog(CDW_KoltDesignToolsUIHost* host, TDW_KoltPage* page)
    : host_(host), page_(page) {
  ResetChangeCounter();
  undoAction_ = ToolDialogOpenStep(host_, page_, kStepText, 0);
}

CDW_KoltRotatedDuplicateDialog::~CDW_KoltRotatedDuplicateDialog() {
  delete undoAction_;
  undoAction_ = nullptr;
}

std::int32_t CDW_KoltRotatedDuplicateDialog::Run(WindowRef parent) {
  return DoModal(GetMainNibRef(), kNibName, parent, kDialogId);
}

bool CDW_KoltRotatedDuplicateDialog::BindControls() {
  BindControl(FourCC("eDup"), countBox);
  BindControl(FourCC("mDir"), directionList);
  BindControl(FourCC("mRot"), modeList);
  BindControl(FourCC("eDeg"), angleBox);
  BindControl(FourCC("eHsp"), horizontalBox);
  BindControl(FourCC("eVsp"), verticalBox);
  BindControl(FourCC("cGrp"), groupBox);
  return true;
}

bool CDW_KoltRotatedDuplicateDialog::InitControls() {
  modeList.RemoveAll();
  for (int text : kModeTexts) modeList.AddItemById(text);
  directionList.RemoveAll();
  for (int text : kDirectionTexts) directionList.AddItemById(text);
  // The ranges bound the arrows; typed text is checked in ReadControls. Those of the two offset
  // boxes are starting values that ApplyUnit replaces once a known document unit is found.
  const struct {
    CDW_ControlEditBox* box;
    std::uint32_t filter;
    double minimum, maximum, step;
  } boxes[] = {{&countBox, CDW_ControlEditBox::kFilterDigits, 1, kMaxCount, 1},
               {&angleBox, CDW_ControlEditBox::kFilterDecimal, 1, 360, 1},
               {&horizontalBox, CDW_ControlEditBox::kFilterSignedDecimal, -100, 100, 0.2},
               {&verticalBox, CDW_ControlEditBox::kFilterSignedDecimal, -100, 100, 0.2}};
  for (const auto& b : boxes) {
    b.box->SetInputFilter(b.filter);
    b.box->AttachArrows(b.minimum, b.maximum, b.step);
    b.box->InstallKeyFilter(this, 0xFFFF);
    // An arrow click refreshes the preview at once, while typed text waits until the box loses the
    // focus.
    b.box->Stepped.Add(this, &CDW_KoltRotatedDuplicateDialog::OnBoxStepped);
  }
  return true;
}

// The order matters: controls must be bound before they are set up, and the lists need their items
// before WriteControls selects one.
bool CDW_KoltRotatedDuplicateDialog::OnInitDialog() {
  BindControls();
  InitControls();
  WriteControls();
  return true;
}

void CDW_KoltRotatedDuplicateDialog::ApplyUnit(std::int32_t unitKind) {
  std::int32_t unit = CDW_ControlEditBoxMeasure::kUnitInch;
  if (!ToolDialogUnitOf(unitKind, unit, unitFactor_)) {
    // Any other kind leaves factor and ranges as they are.
    for (CDW_ControlEditBoxMeasure* box : {&horizontalBox, &verticalBox})
      box->SetUnit(CDW_ControlEditBoxMeasure::kUnitInch, true);
    return;
  }
  // Reach and step are in the displayed unit: millimetres run from -400 to 400 by 5, centimetres
  // from -200 to 200 by 1, inches from -100 to 100 by 0.2.
  const double reach = unitKind == 1 ? 400 : unitKind == 2 ? 200 : 100;
  const double step = unitKind == 1 ? 5 : unitKind == 2 ? 1 : 0.2;
  for (CDW_ControlEditBoxMeasure* box : {&horizontalBox, &verticalBox}) {
    box->SetRange(-reach, reach, step);
    box->SetUnit(unit, true);
  }
}

std::vector<CDW_KoltObject*> CDW_KoltRotatedDuplicateDialog::SelectedObjects() const {
  return page_ != nullptr ? page_->GetSelection().objects : std::vector<CDW_KoltObject*>();
}

void CDW_KoltRotatedDuplicateDialog::ShowOffsets() {
  // With a factor of 25.4, for example, an offset of 2 inches is shown as 50.8.
  horizontalBox.SetDouble(settings_.pivotOffsetX * unitFactor_, 0, 3, true);
  verticalBox.SetDouble(settings_.pivotOffsetY * unitFactor_, 0, 3, true);
}

void CDW_KoltRotatedDuplicateDialog::WriteControls() {
  TDW_KoltDocument* document = page_ != nullptr ? page_->GetDocument() : nullptr;
  ApplyUnit(document != nullptr ? document->units : 0);
  double left = 0, top = 0, right = 0, bottom = 0;
  // A selection 4 high starts with a vertical offset of 3. Without bounds the offset keeps the
  // value the settings came with.
  if (GetUnionBounds(SelectedObjects(), left, top, right, bottom)) settings_.pivotOffsetY = 0.75 * (bottom - top);
  countBox.SetInt(settings_.count, true);
  directionList.SetSelection(settings_.direction != 0 ? 1 : 0);
  modeList.SetSelection(settings_.customAngle != 0 ? 1 : 0);
  angleBox.SetDouble(settings_.angle, 0, 2, true);
  angleBox.Enable(settings_.customAngle != 0);
  ShowOffsets();
  groupBox.SetChecked(settings_.group, true);
}

bool CDW_KoltRotatedDuplicateDialog::ReadControls(bool reformat) {
  double count = 0;
  // 2.5, 0 and 1001 are all refused. This test comes first, so a refused count leaves the settings
  // untouched and the cast below stays in range.
  if (!ToolDialogReadNumber(countBox, count) || count != std::floor(count) || count < 1 || count > kMaxCount) {
    ErrorAlertById(GetWindow(), kAlertTitle, kCountRefusedText, kMaxCount);
    return false;
  }
  settings_.count = static_cast<std::int32_t>(count);
  // The count must be stored before this call, because equal division derives the angle from it: 8
  // copies give 45 degrees.
  settings_.SetCustomAngle(modeList.GetSelection() == 1 ? 1 : 0);
  settings_.direction = directionList.GetSelection() == 1 ? 1 : 0;
  if (settings_.customAngle == 0) {
    angleBox.Enable(false);
    // In equal division the box is only a display of the derived angle, so its text is overwritten
    // rather than read.
    angleBox.SetDouble(settings_.angle, 0, 2, true);
  } else {
    angleBox.Enable(true);
    double angle = 0;
    if (ToolDialogReadNumber(angleBox, angle)) {
      // Whole turns above 360 are dropped (725 gives 5, 720 gives 360).
      if (angle > 360) {
        angle = std::fmod(angle, 360.0);
        if (angle == 0) angle = 360;
      }
      settings_.angle = angle;
    }
  }
  // An empty or unreadable offset keeps the value it had.
  for (auto [box, field] : {std::pair{&horizontalBox, &settings_.pivotOffsetX},
                            std::pair{&verticalBox, &settings_.pivotOffsetY}}) {
    double inches = 0;
    if (ToolDialogReadInches(*box, unitFactor_, inches)) *field = inches;
  }
  settings_.group = groupBox.IsChecked();
  if (reformat) ShowOffsets();
  return true;
}

void CDW_KoltRotatedDuplicateDialog::UpdatePreview() {
  // A refused count returns before the overlays are cleared, so the previous preview stays on the
  // canvas.
  if (!ReadControls(true) || host_ == nullptr) return;
  // The copies handed to the host are disposed of by this clear, so the dialog keeps no pointers
  // to them.
  host_->ClearPreviewObjects(true);
  std::vector<CDW_KoltObject*> copies;
  if (MakeRotatedDuplicates(SelectedObjects(), copies, settings_))
    for (CDW_KoltObject* copy : copies) host_->AddPreviewObject(copy, kPreviewList);
  host_->RefreshCanvas(0);
}

bool CDW_KoltRotatedDuplicateDialog::Apply() {
  if (host_ != nullptr) host_->ClearPreviewObjects(true);
  if (!ReadControls(false)) return false;
  const std::vector<CDW_KoltObject*> sources = SelectedObjects();
  std::vector<CDW_KoltObject*> copies;
  // If there is no page or nothing could be built, made_ stays false: the dialog still closes with
  // OK, but the undo step is discarded.
  made_ = page_ != nullptr && MakeRotatedDuplicates(sources, copies, settings_);
  if (made_) {
    ToolDialogPlaceCopies(*page_, sources, copies, undoAction_);
  }
  EndWithResult(kDialogResultOk);
  return true;
}

void CDW_KoltRotatedDuplicateDialog::EndWithResult(std::int32_t code) {
  ToolDialogFinish(*this, host_, undoAction_, code == kDialogResultOk && made_, code);
}

bool CDW_KoltRotatedDuplicateDialog::OnCommand(std::uint32_t id, EventRef* /*event*/) {
  // Handled commands answer true: the base must not act on a window this dialog has ended.
  switch (id) {
    case FourCC("mDir"):
    case FourCC("mRot"):
      UpdatePreview();
      return true;
    case FourCC("not!"):
      if (host_ != nullptr) host_->ClearPreviewObjects(true);
      EndWithResult(kDialogResultCancel);
      return true;
    case FourCC("ok  "):
      // The result can be ignored: after a refusal the dialog is still open, and the command
      // counts as handled either way.
      Apply();
      return true;
    default:
      return false;
  }
}

bool CDW_KoltRotatedDuplicateDialog::IsOwnBox(ControlRef control) const {
  if (control == nullptr) return false;
  // The casts to the common base give the list a single element type, since the boxes are of two
  // classes.
  for (const CDW_Control* box : {static_cast<const CDW_Control*>(&countBox), static_cast<const CDW_Control*>(&angleBox),
                                 static_cast<const CDW_Control*>(&horizontalBox),
                                 static_cast<const CDW_Control*>(&verticalBox)})
    if (box->GetControl() == control) return true;
  return false;
}

bool CDW_KoltRotatedDuplicateDialog::OnFocusChange(ControlRef /*newControl*/, ControlRef previousControl) {
  // Typed text is taken when its box loses the focus; other controls are left to the caller.
  if (!IsOwnBox(previousControl)) return false;
  UpdatePreview();
  return true;
}

// Which box was stepped does not matter, because the preview reads them all again.
void CDW_KoltRotatedDuplicateDialog::OnBoxStepped(CDW_ControlEditBox* /*box*/) { UpdatePreview(); }
