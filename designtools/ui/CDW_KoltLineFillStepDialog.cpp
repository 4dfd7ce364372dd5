/*
 * Keeps one undo step open during a modal dialog whose previews change the selected objects
 * directly. The constructor records their appearance before a derived class can alter it, Preview
 * in the derived class sets new values, and CloseWith either commits the step or undoes it. The
 * spacing helpers convert between the box and inches through unitFactor_, so SetUpSpacingBox has
 * to run before ShowSpacing or ReadSpacing.
 */
#include "designtools/ui/CDW_KoltLineFillStepDialog.h"

#include "designtools/ui/CDW_KoltDesignToolsUIHost.h"
#include "designtools/ui/CDW_KoltToolDialogSupport.h"
#include "document/CDW_KoltObject.h"
#include "document/ChangeCounter.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_ObjectSelection.h"
#include "document/undo/CDW_UndoAction_Kolt.h"
#include "framework/InterfaceBundle.h"

namespace {

// Searches depth first: an object's own record wins over its children's, and a null object or
// child counts as having none.
const TDW_ObjectRecord* LineFillStepFirstRecord(const CDW_KoltObject* object,
                                                const TDW_ObjectRecord* (CDW_KoltObject::*getter)() const) {
  if (object == nullptr) return nullptr;
  if (const TDW_ObjectRecord* record = (object->*getter)()) return record;
  for (const CDW_KoltObject* child : object->GetChildren())
    if (const TDW_ObjectRecord* record = LineFillStepFirstRecord(child, getter)) return record;
  return nullptr;
}

}  // namespace

CDW_KoltLineFillStepDialog::CDW_KoltLineFillStepDialog(CDW_KoltDesignToolsUIHost* host,
                                                       TDW_ObjectSelection* selection, int labelText,
                                                       const char* nibName, std::int32_t dialogId)
    : host_(host), selection_(selection), nibName_(nibName), dialogId_(dialogId) {
  ResetChangeCounter();
  // Without a host no step is made, and CloseWith then skips both the commit and the undo.
  if (host_ == nullptr) return;
  const CDW_String label(labelText);
  undoAction_ = host_->CreateUndoActionText(label.GetText(), 0);
  if (undoAction_ == nullptr) return;
  if (selection_ != nullptr) selection_->RecordAppearanceUndo(undoAction_);
  undoAction_->BeginPageSnapshot(0);
  undoAction_->StoreItemsAsCopy();
}

CDW_KoltLineFillStepDialog::~CDW_KoltLineFillStepDialog() { delete undoAction_; }

std::int32_t CDW_KoltLineFillStepDialog::Run(WindowRef parent) {
  return DoModal(GetMainNibRef(), nibName_, parent, dialogId_);
}

void CDW_KoltLineFillStepDialog::SetUpSpacingBox() {
  spacingBox.SetInputFilter(CDW_ControlEditBox::kFilterDecimal);
  spacingBox.InstallKeyFilter(this, 0xFFFF);
  spacingBox.AttachArrows(kMinimumSpacing, 99, 0.1);
  spacingBox.Stepped.Add(this, &CDW_KoltLineFillStepDialog::OnSpacingStepped);
  TDW_KoltPage* page = selection_ != nullptr ? selection_->GetPage() : nullptr;
  TDW_KoltDocument* document = page != nullptr ? page->GetDocument() : nullptr;
  std::int32_t unit = CDW_ControlEditBoxMeasure::kUnitInch;
  // An unknown unit falls back to a factor of 1, which shows inches unchanged.
  if (!ToolDialogUnitOf(document != nullptr ? document->units : 0, unit, unitFactor_)) unitFactor_ = 1.0;
  spacingBox.SetUnit(unit, false);
}

void CDW_KoltLineFillStepDialog::ShowSpacing(double inches) { spacingBox.SetDouble(inches * unitFactor_, 0, 3, true); }

CDW_KoltLineFillStepDialog::Reading CDW_KoltLineFillStepDialog::ReadSpacing(double& inches) {
  double number = 0;
  if (!ToolDialogReadNumber(spacingBox, number)) {
    // A box holding a unit suffix reads through the measure box's own conversion.
    if (spacingBox.GetWholeText().find_first_not_of(" \t") == std::string::npos) return Reading::kEmpty;
    if (!ToolDialogReadInches(spacingBox, unitFactor_, number)) return Reading::kRefused;
  } else {
    // unitFactor_ is units per inch: with 25.4, a typed 12.7 becomes 0.5.
    number /= unitFactor_;
  }
  // Compared with a hair of slack: 0.001 typed in inches must stay acceptable after the factor.
  if (!(number >= kMinimumSpacing * (1 - 1e-9))) return Reading::kRefused;
  // The negated test above also refuses NaN, which fails every ordered comparison. inches is
  // written only on this path, so a caller keeps its own value otherwise.
  inches = number;
  return Reading::kTaken;
}

const TDW_ObjectRecord* CDW_KoltLineFillStepDialog::FirstRecord(
    const TDW_ObjectRecord* (CDW_KoltObject::*getter)() const) const {
  if (selection_ == nullptr) return nullptr;
  for (const CDW_KoltObject* object : selection_->objects)
    if (const TDW_ObjectRecord* record = LineFillStepFirstRecord(object, getter)) return record;
  return nullptr;
}

void CDW_KoltLineFillStepDialog::CloseWith(std::int32_t code) {
  if (undoAction_ != nullptr) {
    if (code == kDialogResultOk) {
      ToolDialogCommitStep(host_, undoAction_, 0);
    } else {
      // The appearance items put back every attribute and effect a preview changed.
      undoAction_->Undo();
      delete undoAction_;
      // Cleared because the destructor deletes whatever step is still held.
      undoAction_ = nullptr;
    }
  }
  ToolDialogRefreshHost(host_);
  EndDialog(code);
}

bool CDW_KoltLineFillStepDialog::OnCommand(std::uint32_t id, EventRef* /*event*/) {
  switch (id) {
    case FourCC("bPrv"):
      Preview();
      return true;
    case FourCC("ok  "):
      // Preview runs again so that values typed but never previewed are applied before the commit;
      // a refusal leaves the dialog open with its step intact.
      if (Preview()) CloseWith(kDialogResultOk);
      return true;
    case FourCC("not!"):
      CloseWith(kDialogResultCancel);
      return true;
    default:
      return false;
  }
}

void CDW_KoltLineFillStepDialog::OnSpacingStepped(CDW_ControlEditBox* box) {
  // Reaches the derived class's override, so a step of the arrows is handled like leaving the box.
  if (box != nullptr) OnFocusChange(nullptr, box->GetControl());
}
