/*
 * Offsets the selected objects inward or outward by a chosen distance and previews the outcome on
 * the canvas. distance_, kept in inches, is the shared value: the slider and size box handlers
 * change it, bring the other control into line and call UpdatePreview, which has utility_ compute
 * results from BuildOptions. Apply computes them once more with simplify on, has the utility apply
 * them and commits the undo step opened in the constructor, while Cancel deletes that step.
 */
#include "designtools/ui/CDW_KoltPathOffsetDialog.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "designtools/ui/CDW_KoltDesignToolsUIHost.h"
#include "designtools/ui/CDW_KoltToolDialogSupport.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/ChangeCounter.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_ObjectSelection.h"
#include "document/undo/CDW_UndoAction_Kolt.h"
#include "framework/Alerts.h"
#include "framework/ControlCreation.h"
#include "framework/InterfaceBundle.h"

namespace {

constexpr double kOffsetDialogUnitsPerInch = 96.0;
// The slider's reach in 1/96 inch: 3 inches for the three known units.
constexpr int kOffsetDialogSliderMaximum = 288;
constexpr int kOffsetDialogSliderFallback = 20;
constexpr int kOffsetDialogAllAttributes = 0xFFFF;

}  // namespace

CDW_KoltPathOffsetDialog::CDW_KoltPathOffsetDialog(CDW_KoltDesignToolsUIHost* host, TDW_KoltPage* page)
    : page_(page), host_(host) {
  ResetChangeCounter();
  undoAction_ = ToolDialogOpenStep(host_, page_, kStepText, CDW_UndoAction_Kolt::kModeSnapshot);
  if (page_ != nullptr) page_->RenumberObjects();
}

CDW_KoltPathOffsetDialog::~CDW_KoltPathOffsetDialog() {
  delete undoAction_;
  undoAction_ = nullptr;
}

std::int32_t CDW_KoltPathOffsetDialog::Run(WindowRef parent) {
  return DoModal(GetMainNibRef(), kNibName, parent, kDialogId);
}

// List positions and join kinds differ: item 1 gives 1, item 2 gives 0, and item 0 or any other
// gives 2.
std::int32_t CDW_KoltPathOffsetDialog::JoinKindOfItem(std::int32_t item) {
  switch (item) {
    case 1:
      return 1;
    case 2:
      return 0;
    default:
      return 2;
  }
}

TDW_OffsetOptions CDW_KoltPathOffsetDialog::BuildOptions(bool simplify) {
  TDW_OffsetOptions options;
  options.joinKind = JoinKindOfItem(cornerIndex_);
  options.distance = distance_ * kOffsetDialogUnitsPerInch;
  // The direction is not kept in distance_; the box decides it here, so 0.25 inch gives 24 or,
  // when ticked, -24.
  if (insetBox.IsChecked()) options.distance = -options.distance;
  options.miterLimit = std::max(0.0, miterLimit_);
  options.simplify = simplify;
  return options;
}

bool CDW_KoltPathOffsetDialog::BindControls() {
  BindControl(FourCC("slSz"), sizeSlider);
  BindControl(FourCC("eSiz"), sizeBox);
  BindControl(FourCC("cIns"), insetBox);
  BindControl(FourCC("mTyp"), cornerList);
  BindControl(FourCC("sMit"), miterLabel);
  BindControl(FourCC("eMit"), miterBox);
  return true;
}

void CDW_KoltPathOffsetDialog::SetUpBox(CDW_ControlEditBox& box, double minimum, double maximum, double step) {
  box.SetInputFilter(CDW_ControlEditBox::kFilterDecimal);
  box.InstallKeyFilter(this, 0xFFFF);
  box.AttachArrows(minimum, maximum, step);
  box.Stepped.Add(this, &CDW_KoltPathOffsetDialog::OnBoxStepped);
}

bool CDW_KoltPathOffsetDialog::InitControls() {
  TDW_KoltDocument* document = page_ != nullptr ? page_->GetDocument() : nullptr;
  if (document == nullptr) return false;
  // A short range to start with; the known units replace it below with 0 to 288, which is 3 inches
  // at 96 to the inch.
  sizeSlider.SetRange(0, kOffsetDialogSliderFallback, false);
  cornerList.RemoveAll();
  for (int text : kCornerTexts) cornerList.AddItemById(text);
  cornerList.EndUpdate();
  double maximum = 10, step = 0.1;
  switch (document->units) {
    case 1:
      maximum = 200;
      step = 5;
      break;
    case 2:
      maximum = 20;
      step = 0.2;
      break;
    default:
      break;
  }
  if (document->units >= 0 && document->units <= 2) sizeSlider.SetRange(0, kOffsetDialogSliderMaximum, false);
  SetUpBox(sizeBox, 0.001, maximum, step);
  SetUpBox(miterBox, 0, 10, 1);
  return true;
}

bool CDW_KoltPathOffsetDialog::OnInitDialog() {
  BindControls();
  // Without a document the setup fails, so the controls are not loaded and no preview is made.
  if (!InitControls()) return false;
  LoadControls();
  return true;
}

void CDW_KoltPathOffsetDialog::SetUnits(std::int32_t unitKind) {
  std::int32_t unit = CDW_ControlEditBoxMeasure::kUnitInch;
  ToolDialogUnitOf(unitKind, unit, unitFactor_);
  sizeBox.SetUnit(unit, false);
}

void CDW_KoltPathOffsetDialog::ShowMiterControls() {
  miterLabel.Show(cornerIndex_ == 0);
  miterBox.Show(cornerIndex_ == 0);
}

void CDW_KoltPathOffsetDialog::LoadControls() {
  TDW_KoltDocument* document = page_ != nullptr ? page_->GetDocument() : nullptr;
  // Sets unitFactor_, which the size box needs below, ahead of any value being shown.
  SetUnits(document != nullptr ? document->units : 0);
  if (page_ != nullptr) utility_.AddObjects(page_->GetSelection().objects, 0);
  distance_ = kOutsetDistance;
  sizeSlider.SetValue(static_cast<int>(distance_ * kOffsetDialogUnitsPerInch), true);
  sizeBox.SetDouble(distance_ * unitFactor_, 0, 2, true);
  cornerList.SetSelection(cornerIndex_);
  ShowMiterControls();
  miterBox.SetDouble(miterLimit_, 0, 2, true);
  // Last, because it needs the objects and the distance set above; the dialog thus opens with a
  // preview.
  UpdatePreview();
}

void CDW_KoltPathOffsetDialog::UpdatePreview() {
  // When the offset fails the previous preview stays on the canvas, as clearing comes only after
  // success.
  if (!utility_.MakeOffset(BuildOptions(false))) return;
  ++previewCount_;
  if (host_ == nullptr) return;
  host_->ClearPreviewObjects(true);
  // The canvas gets copies: the utility's results stay its own for Apply.
  for (const CDW_KoltObjectShape* result : utility_.GetResults()) {
    if (result == nullptr || result->GetPathList()->PathCount() == 0) continue;
    host_->AddPreviewObject(result->Clone(kCloneGeometry, kOffsetDialogAllAttributes), kPreviewList);
  }
  host_->RefreshCanvas(0);
}

bool CDW_KoltPathOffsetDialog::ReadNumber(CDW_ControlEditBox& box, double& value) {
  // The text must start with a number: the plain box would read other text as 0.
  const std::string text = box.GetWholeText();
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return false;
  const char* end = nullptr;
  // end marks where parsing stopped. If that is still the first character, no number was read, so
  // "abc" is refused here instead of becoming 0.
  ParseClassicDouble(text.c_str() + first, &end);
  if (end == nullptr || end == text.c_str() + first) return false;
  // Starts as NaN so that a box that writes nothing fails the finite test; value is changed only
  // after that test has passed.
  double read = std::nan("");
  box.GetDoubleChecked(read);
  if (!std::isfinite(read)) return false;
  value = read;
  return true;
}

void CDW_KoltPathOffsetDialog::SliderMoved() {
  const double distance = sizeSlider.GetValue() / kOffsetDialogUnitsPerInch;
  sizeBox.SetDouble(distance * unitFactor_, 0, 2, true);
  // The rebuild is skipped when the position gives the same distance, for example 24 / 96 = 0.25
  // again.
  if (distance == distance_) return;
  distance_ = distance;
  UpdatePreview();
}

void CDW_KoltPathOffsetDialog::InsetChanged() {
  // The direction changes, the distance the user typed stays: a box edited but not yet left is
  // read first, as leaving it would.
  double value = 0;
  if (ReadNumber(sizeBox, value)) distance_ = value / unitFactor_;
  sizeSlider.SetValue(static_cast<int>(kOffsetDialogUnitsPerInch * distance_), true);
  UpdatePreview();
}

void CDW_KoltPathOffsetDialog::CornerChanged() {
  // A negative index counts as item 0, and the choice is written back so the list shows it.
  const int item = std::max(0, cornerList.GetSelection());
  cornerList.SetSelection(item);
  const std::int32_t index = std::min(item, 2);
  const bool changed = index != cornerIndex_;
  cornerIndex_ = index;
  ShowMiterControls();
  if (changed) UpdatePreview();
}

void CDW_KoltPathOffsetDialog::SizeEdited() {
  double value = 0;
  // Unreadable text is left alone and the last good distance stays in force.
  if (!ReadNumber(sizeBox, value)) return;
  const double distance = value / unitFactor_;
  const bool changed = distance != distance_;
  distance_ = distance;
  // The slider holds whole steps of 1/96 inch: 0.13 inch is 12.48 and puts it at 12, while
  // distance_ keeps 0.13.
  sizeSlider.SetValue(static_cast<int>(distance_ * kOffsetDialogUnitsPerInch), true);
  sizeBox.SetDouble(distance_ * unitFactor_, 0, 3, true);
  if (changed) UpdatePreview();
}

void CDW_KoltPathOffsetDialog::MiterEdited() {
  double value = 0;
  if (!ReadNumber(miterBox, value) || value == miterLimit_) return;
  miterLimit_ = value;
  UpdatePreview();
}

bool CDW_KoltPathOffsetDialog::Apply() {
  double size = 0, miter = 0;
  // Both boxes are read again because one may have been edited without being left. If either does
  // not read, the dialog stays open and the page is not touched.
  if (!ReadNumber(sizeBox, size) || !ReadNumber(miterBox, miter)) return false;
  distance_ = size / unitFactor_;
  miterLimit_ = miter;
  // A failure keeps the undo step and the dialog, so the user can choose other values and try
  // again.
  if (!utility_.MakeOffset(BuildOptions(true))) {
    ErrorAlertById(GetWindow(), kAlertTitle, utility_.WasRefused() ? kRefusedText : kNothingLeftText);
    return false;
  }
  if (host_ != nullptr) host_->ClearPreviewObjects(true);
  if (page_ != nullptr) page_->GetSelection().Clear();
  // The commit has to come after this, or the step would close before the results are applied.
  utility_.ApplyResults();
  if (host_ != nullptr) host_->ClearPreviewObjects(true);
  ToolDialogCommitStep(host_, undoAction_, CDW_UndoAction_Kolt::kModeSnapshot);
  Finish(kDialogResultOk);
  return true;
}

void CDW_KoltPathOffsetDialog::Cancel() {
  if (host_ != nullptr) host_->ClearPreviewObjects(true);
  // The previews never reached the page: the step goes without being replayed.
  delete undoAction_;
  // Cleared so that the destructor does not delete the step a second time.
  undoAction_ = nullptr;
  Finish(kDialogResultCancel);
}

void CDW_KoltPathOffsetDialog::Finish(std::int32_t code) {
  ToolDialogRefreshHost(host_);
  EndDialog(code);
}

bool CDW_KoltPathOffsetDialog::OnCommand(std::uint32_t id, EventRef* /*event*/) {
  switch (id) {
    case FourCC("slSz"):
      SliderMoved();
      return true;
    case FourCC("cIns"):
      InsetChanged();
      return true;
    case FourCC("mTyp"):
      CornerChanged();
      return true;
    case FourCC("ok  "):
      Apply();
      return true;
    case FourCC("not!"):
      Cancel();
      return true;
    default:
      return false;
  }
}

bool CDW_KoltPathOffsetDialog::OnFocusChange(ControlRef /*newControl*/, ControlRef previousControl) {
  if (previousControl == nullptr) return false;
  if (previousControl == sizeBox.GetControl()) {
    SizeEdited();
    return true;
  }
  if (previousControl == miterBox.GetControl()) {
    MiterEdited();
    return true;
  }
  return false;
}

void CDW_KoltPathOffsetDialog::OnBoxStepped(CDW_ControlEditBox* box) {
  // A step of the arrows is taken in like a typed edit; a null box matches neither address.
  if (box == &sizeBox) SizeEdited();
  else if (box == &miterBox) MiterEdited();
}
