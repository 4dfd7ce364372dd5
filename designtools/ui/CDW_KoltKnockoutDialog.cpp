/*
 * Builds a knockout object from the selection at a chosen offset, shows it on the canvas and, on
 * OK, swaps it for the selected objects. Preview and Apply both read the box and go through
 * RunKnockout, which leaves its outcome in result_. The undo step opened by the constructor
 * records the swap; it is committed with a placed knockout and otherwise undone or discarded.
 */
#include "designtools/ui/CDW_KoltKnockoutDialog.h"

#include "designtools/KnockoutUtility.h"
#include "designtools/ui/CDW_KoltDesignToolsUIHost.h"
#include "designtools/ui/CDW_KoltToolDialogSupport.h"
#include "document/CDW_KoltObject.h"
#include "document/ChangeCounter.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_ObjectSelection.h"
#include "document/undo/CDW_UndoAction_Kolt.h"
#include "framework/InterfaceBundle.h"

CDW_KoltKnockoutDialog::CDW_KoltKnockoutDialog(CDW_KoltDesignToolsUIHost* host, TDW_ObjectSelection* selection)
    : host_(host), selection_(selection) {
  ResetChangeCounter();
  if (host_ != nullptr) undoAction_ = host_->CreateUndoActionText(kStepLabel, 0);
  if (undoAction_ != nullptr) {
    undoAction_->BeginPageSnapshot(0);
    undoAction_->StoreItemsAsCopy();
  }
}

CDW_KoltKnockoutDialog::~CDW_KoltKnockoutDialog() {
  // DropResult calls the host, which is why the host has to be alive at this point.
  DropResult();
  delete undoAction_;
}

std::int32_t CDW_KoltKnockoutDialog::Run(WindowRef parent) {
  return DoModal(GetMainNibRef(), kNibName, parent, kDialogId);
}

bool CDW_KoltKnockoutDialog::BindControls() {
  BindControl(FourCC("eSpc"), offsetBox);
  return true;
}

bool CDW_KoltKnockoutDialog::InitControls() {
  offsetBox.SetInputFilter(CDW_ControlEditBox::kFilterSignedDecimal);
  offsetBox.InstallKeyFilter(this, 0xFFFF);
  TDW_KoltPage* page = selection_ != nullptr ? selection_->GetPage() : nullptr;
  TDW_KoltDocument* document = page != nullptr ? page->GetDocument() : nullptr;
  const std::int32_t kind = document != nullptr ? document->units : 0;
  std::int32_t unit = CDW_ControlEditBoxMeasure::kUnitInch;
  // An unknown unit gets the factor 1.0, so the number in the box then counts as inches.
  if (!ToolDialogUnitOf(kind, unit, unitFactor_)) unitFactor_ = 1.0;
  if (kind == 1) {
    offsetBox.AttachArrows(-20, 200, 1);
  } else if (kind == 2) {
    offsetBox.AttachArrows(-20, 20, 0.1);
  } else {
    offsetBox.AttachArrows(-10, 99, 0.05);
  }
  offsetBox.SetUnit(unit, false);
  // This reorders the selection's own list, and RunKnockout later hands the objects over in that
  // order.
  if (selection_ != nullptr) CDW_KoltObject::SortByOrderNumber(selection_->objects);
  return true;
}

bool CDW_KoltKnockoutDialog::OnInitDialog() {
  BindControls();
  InitControls();
  ShowOffset(2);
  return true;
}

// The offset is held in inches and scaled only for display: 0.5 with a factor of 2.54 shows as
// 1.27.
void CDW_KoltKnockoutDialog::ShowOffset(int decimals) { offsetBox.SetDouble(offset_ * unitFactor_, 0, decimals, true); }

bool CDW_KoltKnockoutDialog::ReadOffset() {
  double inches = 0;
  // False covers an unreadable box as well as an unchanged offset, so Apply also has to look at
  // result_.
  if (!ToolDialogReadInches(offsetBox, unitFactor_, inches) || inches == offset_) return false;
  offset_ = inches;
  return true;
}

void CDW_KoltKnockoutDialog::DropResult() {
  // The canvas lets go of the preview before it is deleted.
  if (host_ != nullptr) host_->ClearPreviewObjects(false);
  if (result_ != nullptr) result_->DeleteSelf();
  result_ = nullptr;
}

void CDW_KoltKnockoutDialog::RunKnockout(std::int32_t previewFlag) {
  // Dropping first leaves result_ null when there is no selection, which callers read as no
  // knockout.
  DropResult();
  if (selection_ == nullptr) return;
  CDW_KoltObjectUtilsKnockout knockout;
  knockout.AddObjects(selection_->objects, 0);
  TDW_KnockoutOptions options;
  options.offset = offset_;
  options.preview = previewFlag;
  result_ = knockout.Run(options);
}

void CDW_KoltKnockoutDialog::Preview() {
  // The answer is ignored because a preview is rebuilt even at the same offset.
  ReadOffset();
  RunKnockout(1);
  if (result_ == nullptr || host_ == nullptr) return;
  host_->AddPreviewObject(result_, kPreviewList);
  host_->RefreshCanvas(0);
}

void CDW_KoltKnockoutDialog::Apply() {
  const bool changed = ReadOffset();
  // An earlier preview at the same offset is reused; OK without a preview computes the knockout
  // here.
  if (changed || result_ == nullptr) RunKnockout(0);
  if (host_ != nullptr) host_->ClearPreviewObjects(false);
  TDW_KoltPage* page = selection_ != nullptr ? selection_->GetPage() : nullptr;
  if (result_ != nullptr && page != nullptr) {
    // A copy is needed because the selection is cleared before the loop runs over its former
    // objects.
    const std::vector<CDW_KoltObject*> sources = selection_->objects;
    selection_->Clear();
    for (CDW_KoltObject* source : sources) page->DeleteObject(source, undoAction_);
    CDW_KoltObject* result = result_;
    // The dialog gives up ownership here, or its destructor would delete an object that the page
    // now holds.
    result_ = nullptr;
    if (page->AddObject(result, 0, undoAction_)) {
      selection_->Add(result, false, false);
    } else {
      // The page did not take the object, so it is still ours to delete.
      result->DeleteSelf();
    }
    ToolDialogCommitStep(host_, undoAction_, 0);
  } else {
    // No knockout: the page, its selection and its history stay as they are.
    delete undoAction_;
    undoAction_ = nullptr;
  }
  ToolDialogRefreshHost(host_);
  EndDialog(kDialogResultOk);
}

bool CDW_KoltKnockoutDialog::OnCommand(std::uint32_t id, EventRef* /*event*/) {
  switch (id) {
    case FourCC("bPrv"):
      Preview();
      return true;
    case FourCC("ok  "):
      Apply();
      return true;
    case FourCC("not!"):
      DropResult();
      if (undoAction_ != nullptr) {
        undoAction_->Undo();
        delete undoAction_;
        // Nulled so that the destructor does not delete the step a second time.
        undoAction_ = nullptr;
      }
      ToolDialogRefreshHost(host_);
      EndDialog(kDialogResultCancel);
      return true;
    default:
      return false;
  }
}

bool CDW_KoltKnockoutDialog::OnFocusChange(ControlRef /*newControl*/, ControlRef previousControl) {
  if (previousControl == nullptr || previousControl != offsetBox.GetControl()) return false;
  double value = 0;
  // Only the text is tidied, for example 1.23456 to 1.235; offset_ changes later, in ReadOffset.
  if (ToolDialogReadNumber(offsetBox, value)) offsetBox.SetDouble(value, 0, 3, true);
  return true;
}
