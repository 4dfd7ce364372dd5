/*
 * Turns the numbers in the edit boxes into extrusion settings held in inches, builds an extrusion
 * object from the page's selection and either shows it on the canvas or inserts it into the page.
 * Preview and OK take the same path: ReadSettings fills settings_ from the boxes, then
 * BuildExtrusion hands them to the maker. unitFactor_ links boxes and settings, so SetUnits has to
 * run before a value is shown or read. The undo step is opened by the constructor and handed to
 * ToolDialogFinish by Apply and Cancel.
 */
#include "designtools/ui/CDW_KoltFxExtrudeDialog.h"

#include <cmath>
#include <string>
#include <vector>

#include "designtools/ui/CDW_KoltDesignToolsUIHost.h"
#include "designtools/ui/CDW_KoltToolDialogSupport.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/ChangeCounter.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_ObjectSelection.h"
#include "document/undo/CDW_UndoActionItem_Kolt_Items.h"
#include "document/undo/CDW_UndoAction_Kolt.h"
#include "framework/ControlCreation.h"
#include "framework/InterfaceBundle.h"
#include "shapes/TDW_KoltSimplifyPreview.h"

namespace {

constexpr double kExtrudeDialogSimplifyTolerance = 0.2;

}  // namespace

CDW_KoltFxExtrudeDialog::CDW_KoltFxExtrudeDialog(CDW_KoltDesignToolsUIHost* host, TDW_KoltPage* page)
    : host_(host), page_(page) {
  ResetChangeCounter();
  undoAction_ = ToolDialogOpenStep(host_, page_, kStepText, 0);
  if (page_ != nullptr) page_->RenumberObjects();
}

CDW_KoltFxExtrudeDialog::~CDW_KoltFxExtrudeDialog() { delete undoAction_; }

std::int32_t CDW_KoltFxExtrudeDialog::Run(WindowRef parent) {
  return DoModal(GetMainNibRef(), kNibName, parent, kDialogId);
}

bool CDW_KoltFxExtrudeDialog::BindControls() {
  BindControl(FourCC("eAnx"), xBox);
  BindControl(FourCC("eAny"), yBox);
  BindControl(FourCC("eDep"), depthBox);
  BindControl(FourCC("eAnz"), zBox);
  BindControl(FourCC("cPrs"), perspectiveBox);
  BindControl(FourCC("cPrv"), previewBox);
  BindControl(FourCC("cRmf"), mergeBox);
  return true;
}

// The arrow ranges attached here are only starting values: ShowSettings runs last and, through
// SetUnits, replaces them with ranges for the document's unit. The filters match those ranges, as
// x and y may be negative and depth may not.
bool CDW_KoltFxExtrudeDialog::OnInitDialog() {
  BindControls();
  xBox.SetInputFilter(CDW_ControlEditBox::kFilterSignedDecimal);
  yBox.SetInputFilter(CDW_ControlEditBox::kFilterSignedDecimal);
  depthBox.SetInputFilter(CDW_ControlEditBox::kFilterDecimal);
  for (CDW_ControlEditBoxMeasure* box : {&xBox, &yBox, &depthBox}) {
    box->InstallKeyFilter(this, 0xFFFF);
    box->Stepped.Add(this, &CDW_KoltFxExtrudeDialog::OnBoxStepped);
  }
  xBox.AttachArrows(-20, 20, 0.5);
  yBox.AttachArrows(-20, 20, 0.5);
  depthBox.AttachArrows(0.1, 20, 0.5);
  ShowSettings();
  return true;
}

// For a kind ToolDialogUnitOf refuses, maximum stays 0 and the range calls are skipped. Inches get
// a limit of 100 and a step of 0.2, millimetres 1000 and 1, centimetres 1000 and 0.5; x and y run
// from minus the limit to the limit, depth from 0.
void CDW_KoltFxExtrudeDialog::SetUnits(std::int32_t unitKind) {
  std::int32_t unit = CDW_ControlEditBoxMeasure::kUnitInch;
  double maximum = 0, step = 0;
  if (ToolDialogUnitOf(unitKind, unit, unitFactor_)) {
    maximum = unitKind == 0 ? 100 : 1000;
    step = unitKind == 0 ? 0.2 : unitKind == 1 ? 1 : 0.5;
  }
  if (maximum > 0) {
    xBox.SetRange(-maximum, maximum, step);
    yBox.SetRange(-maximum, maximum, step);
    depthBox.SetRange(0, maximum, step);
  }
  for (CDW_ControlEditBoxMeasure* box : {&xBox, &yBox, &depthBox}) {
    box->SetUnit(unit, false);
    box->Redraw();
  }
}

// Every box has to be filled before the closing UpdatePreview, because that reads the settings
// back from the boxes and would otherwise overwrite settings_ with stale input.
void CDW_KoltFxExtrudeDialog::ShowSettings() {
  TDW_KoltDocument* document = page_ != nullptr ? page_->GetDocument() : nullptr;
  SetUnits(document != nullptr ? document->units : 0);
  // The sources' bounds in inches, as the maker reads them.
  double bounds[4] = {0, 0, 0, 0};
  if (page_ != nullptr && !page_->GetSelection().objects.empty()) page_->GetSelection().GetBoundsInUnits(bounds, 0);
  // Without a selection the rectangle is all zeros, and a bound that is infinite or not a number
  // becomes 0, so the maker gets finite numbers only.
  for (int i = 0; i < 4; ++i) settings_.referenceRect[i] = std::isfinite(bounds[i]) ? bounds[i] : 0;
  // Settings are in inches, so lengths are multiplied by the factor on the way out: with a factor
  // of 25.4, a depth of 2 shows as 50.8. thirdValue is no length and is shown unscaled.
  xBox.SetDouble(settings_.vectorX * unitFactor_, 0, 3, true);
  yBox.SetDouble(settings_.vectorY * unitFactor_, 0, 3, true);
  depthBox.SetDouble(settings_.depth * unitFactor_, 0, 3, true);
  zBox.SetDouble(settings_.thirdValue, 0, 2, true);
  perspectiveBox.SetChecked(settings_.perspective, true);
  mergeBox.SetChecked(settings_.subtractSources, true);
  previewBox.SetChecked(livePreview_, true);
  if (livePreview_) UpdatePreview();
}

// Reads all four boxes into locals first, so one bad box leaves settings_ as a whole untouched.
// The merge box is not read here; Apply takes it just before it builds.
bool CDW_KoltFxExtrudeDialog::ReadSettings(bool reformat) {
  double x = 0, y = 0, depth = 0, z = 0;
  if (!ToolDialogReadInches(xBox, unitFactor_, x) || !ToolDialogReadInches(yBox, unitFactor_, y) ||
      !ToolDialogReadInches(depthBox, unitFactor_, depth) || !ToolDialogReadNumber(zBox, z))
    return false;
  if (reformat) {
    xBox.SetDouble(x * unitFactor_, 0, 3, true);
    yBox.SetDouble(y * unitFactor_, 0, 3, true);
    depthBox.SetDouble(depth * unitFactor_, 0, 3, true);
  }
  settings_.vectorX = x;
  settings_.vectorY = y;
  settings_.thirdValue = z;
  settings_.depth = depth;
  settings_.perspective = perspectiveBox.IsChecked();
  return true;
}

CDW_KoltObject* CDW_KoltFxExtrudeDialog::BuildExtrusion() {
  if (page_ == nullptr) return nullptr;
  CDW_KoltFxExtrudeMaker maker;
  return maker.Build(page_->GetSelection().objects, settings_);
}

// Leaves early when a box cannot be read or nothing is built, before the old preview is cleared,
// so the last good preview stays on the canvas.
void CDW_KoltFxExtrudeDialog::UpdatePreview() {
  if (!ReadSettings(true)) return;
  CDW_KoltObject* built = BuildExtrusion();
  if (built == nullptr) return;
  ++previewCount_;
  // With no host there is no canvas to take the object, so it is deleted here; the preview still
  // counts.
  if (host_ == nullptr) {
    built->DeleteSelf();
    return;
  }
  host_->ClearPreviewObjects(true);
  host_->AddPreviewObject(built, kPreviewList);
  host_->RefreshCanvas(2);
}

// The preview goes first, so it never shows together with the inserted object. When the settings
// cannot be read or the insertion fails, the dialog stays open with its undo step unfinished, and
// OK can be pressed again.
bool CDW_KoltFxExtrudeDialog::Apply() {
  if (host_ != nullptr) host_->ClearPreviewObjects(true);
  if (!ReadSettings(false)) return false;
  settings_.subtractSources = mergeBox.IsChecked();
  // A built object implies that page_ is not null, since BuildExtrusion returns null without a
  // page; the block relies on this. When nothing is built, the dialog still ends with OK.
  if (CDW_KoltObject* built = BuildExtrusion()) {
    TDW_KoltSimplifyPreview simplified;
    simplified.Build({built}, kExtrudeDialogSimplifyTolerance, true, nullptr);
    built->SetName(CDW_String("3D Extrude"));
    CDW_KoltObject* reference = page_->GetSelection().GetBackmostObject();
    // The root stands for "no backmost object" and selects AddObject below, as there is nothing to
    // insert behind.
    if (reference == nullptr) reference = page_->GetRoot();
    built->SetPageRecursive(page_);
    const bool inserted = reference == page_->GetRoot() ? page_->AddObject(built, 0, nullptr)
                                                        : page_->InsertObjectBehind(built, reference, 0);
    // An object the page did not take still belongs to this method and must be deleted. The undo
    // item follows only after a successful insertion, so the step never names an object that is
    // not on the page.
    if (!inserted) {
      built->DeleteSelf();
      return false;
    }
    if (undoAction_ != nullptr) undoAction_->AddItem(new CDW_UndoActionItem_Kolt_AddLayer(page_, built));
  }
  ToolDialogFinish(*this, host_, undoAction_, true, kDialogResultOk);
  return true;
}

void CDW_KoltFxExtrudeDialog::Cancel() {
  if (host_ != nullptr) host_->ClearPreviewObjects(true);
  ToolDialogFinish(*this, host_, undoAction_, false, kDialogResultCancel);
}

bool CDW_KoltFxExtrudeDialog::OnCommand(std::uint32_t id, EventRef* /*event*/) {
  switch (id) {
    case FourCC("cPrs"):
      if (livePreview_) UpdatePreview();
      return true;
    // The button draws a preview even while live preview is off; the other triggers check
    // livePreview_ first.
    case FourCC("bPrv"):
      UpdatePreview();
      return true;
    case FourCC("cPrv"):
      livePreview_ = previewBox.IsChecked();
      return true;
    case FourCC("not!"):
      Cancel();
      return true;
    case FourCC("ok  "):
      // The result is dropped on purpose: false only means that the dialog stays open, while the
      // command counts as handled either way.
      Apply();
      return true;
    default:
      return false;
  }
}

// An arrow click is treated as if the box had just lost the focus, so both ways of changing a
// value refresh the preview through one path.
void CDW_KoltFxExtrudeDialog::OnBoxStepped(CDW_ControlEditBox* box) {
  if (box != nullptr) OnFocusChange(nullptr, box->GetControl());
}

// Only the box being left is checked here, and only x, y and depth count. False is returned even
// after a preview.
bool CDW_KoltFxExtrudeDialog::OnFocusChange(ControlRef /*newControl*/, ControlRef previousControl) {
  if (previousControl == nullptr) return false;
  for (CDW_ControlEditBoxMeasure* box : {&xBox, &yBox, &depthBox}) {
    if (box->GetControl() != previousControl) continue;
    double value = 0;
    if (box->GetDoubleChecked(value) && std::isfinite(value) && livePreview_) UpdatePreview();
    return false;
  }
  return false;
}
