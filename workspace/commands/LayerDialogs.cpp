#include "workspace/commands/LayerDialogs.h"

#include <algorithm>
#include <unordered_set>

#include "document/CDW_KoltObject.h"
#include "document/ChangeCounter.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltDocumentUndoHooks.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_ObjectSelection.h"
#include "document/undo/CDW_UndoAction_Kolt.h"
#include "workspace/window/CDW_KoltWorkspaceUI.h"

// ---- layer properties -------------------------------------------------------------------------

CDW_KoltLayerPropertiesDialog::CDW_KoltLayerPropertiesDialog(CDW_KoltWorkspaceUI* window,
                                                             CDW_KoltObject* object)
    : window_(window), object_(object) {}

CDW_KoltLayerPropertiesDialog::~CDW_KoltLayerPropertiesDialog() = default;

bool CDW_KoltLayerPropertiesDialog::OnInitDialog() {
  BindControl(FourCC("eLpn"), nameBox_);
  BindControl(FourCC("bLpc"), colorButton_);
  BindControl(FourCC("cLps"), visibleBox_);
  BindControl(FourCC("cLpl"), lockedBox_);
  TDW_KoltPage* page = window_ != nullptr ? window_->GetCurrentPage() : nullptr;
  if (object_ == nullptr && page != nullptr && page->GetSelection().Count() == 1)
    object_ = page->GetSelection().At(0);
  if (object_ != nullptr) {
    nameBox_.SetTextString(object_->GetName(), false);
    colorButton_.SetColor(object_->GetLayerColor(), false);
    visibleBox_.SetChecked(object_->IsVisible(), false);
    lockedBox_.SetChecked(object_->IsLocked(), false);
  } else if (page != nullptr && page->GetSelection().Count() > 1) {
    nameBox_.SetText(kMixedName, false);
    nameBox_.Enable(false);
  } else {
    nameBox_.SetText("", false);
    nameBox_.Enable(false);
    visibleBox_.SetChecked(true, false);
  }
  return true;
}

bool CDW_KoltLayerPropertiesDialog::OnCommand(std::uint32_t id, EventRef* event) {
  (void)event;
  if (id == std::uint32_t(kDialogResultCancel)) return EndDialog(kDialogResultCancel);
  if (id != std::uint32_t(kDialogResultOk)) return false;
  if (window_ == nullptr || window_->GetDocument() == nullptr) return true;
  Apply();
  return EndDialog(kDialogResultOk);
}

void CDW_KoltLayerPropertiesDialog::Apply() {
  TDW_KoltPage* page = window_->GetCurrentPage();
  ResetChangeCounter();
  CDW_UndoAction_Kolt* step = window_->CreateUndoAction(kStepText, 0);
  const CDW_String name(nameBox_.GetWholeText().c_str());
  const std::uint32_t colour = colorButton_.GetColor();
  const bool visible = visibleBox_.IsChecked(), locked = lockedBox_.IsChecked();
  const TDW_UndoItemFactory& undo = GetUndoItemFactory();
  auto record = [&](CDW_KoltObject* object, std::int32_t mask) {
    if (kolt_undo::CanRecord(step) && undo.newEditObjectLayerAttributes != nullptr)
      kolt_undo::Append(step, undo.newEditObjectLayerAttributes(page, object, mask));
  };
  if (object_ != nullptr) {
    record(object_, kAllAttributes);
    if (step != nullptr) step->BeginPageSnapshot(0);
    if (!(name == object_->GetName())) {
      object_->SetName(name);
      ++GlobalChangeCounter;
    }
    object_->SetLayerColorRecursive(colour);
    object_->SetVisible(visible);
    object_->SetLocked(locked);
  } else if (page != nullptr) {
    const std::vector<CDW_KoltObject*> selected = page->GetSelection().objects;
    for (CDW_KoltObject* object : selected) record(object, kAllButName);
    if (step != nullptr) step->BeginPageSnapshot(0);
    for (CDW_KoltObject* object : selected) {
      object->SetLayerColorRecursive(colour);
      object->SetVisible(visible);
      object->SetLocked(locked);
    }
  }
  if (step != nullptr && GetChangeCounter(false) != 0) {
    step->StoreItems();
    step->EndPageSnapshot(0);
    window_->CommitUndoAction(step);
  } else {
    delete step;
  }
}

// ---- send to page -----------------------------------------------------------------------------

CDW_KoltSendLayerDialog::CDW_KoltSendLayerDialog(CDW_KoltWorkspaceUI* window) : window_(window) {
  if (window_ == nullptr) return;
  window_->ResetCanvasTools();
  ResetChangeCounter();
  step_ = window_->CreateUndoAction(kStepText, 0);
  if (step_ != nullptr) step_->BeginPageSnapshot(0);
}

CDW_KoltSendLayerDialog::~CDW_KoltSendLayerDialog() { delete step_; }

bool CDW_KoltSendLayerDialog::OnInitDialog() {
  BindControl(FourCC("sSll"), whatText_);
  BindControl(FourCC("mSlp"), pageList_);
  BindControl(FourCC("cSlc"), copyBox_);
  TDW_KoltDocument* document = window_ != nullptr ? window_->GetDocument() : nullptr;
  TDW_KoltPage* current = window_ != nullptr ? window_->GetCurrentPage() : nullptr;
  if (current != nullptr) {
    const TDW_ObjectSelection& selection = current->GetSelection();
    if (selection.Count() == 1)
      whatText_.SetTextString(selection.At(0)->GetName(), false);
    else
      whatText_.SetText(kSeveralText, false);
  } else {
    whatText_.SetText("", false);
  }
  targets_.clear();
  pageList_.RemoveAll();
  for (int i = 0; document != nullptr && i < document->PageCount(); ++i) {
    TDW_KoltPage* page = document->PageAt(i);
    if (page == nullptr || page == current) continue;
    targets_.push_back(page);
    pageList_.AddItem(page->GetName().GetText());
  }
  if (!targets_.empty()) pageList_.SetSelection(0);
  return true;
}

bool CDW_KoltSendLayerDialog::OnCommand(std::uint32_t id, EventRef* event) {
  (void)event;
  if (id == std::uint32_t(kDialogResultCancel)) return EndDialog(kDialogResultCancel);
  if (id != std::uint32_t(kDialogResultOk)) return false;
  Send();
  return EndDialog(kDialogResultOk);
}

int CDW_KoltSendLayerDialog::SendSelectionToPage(TDW_KoltPage* from, TDW_KoltPage* to, bool copy,
                                                 CDW_UndoAction_Kolt* step) {
  if (from == nullptr || to == nullptr || from == to) return 0;
  TDW_ObjectSelection& selection = from->GetSelection();
  const std::vector<CDW_KoltObject*> selected = selection.objects;
  const std::unordered_set<const CDW_KoltObject*> listed(selected.begin(), selected.end());
  // A selected object inside another selected one travels with it.
  std::vector<CDW_KoltObject*> sending;
  for (CDW_KoltObject* object : selected) {
    bool inside = false;
    for (CDW_KoltObject* up = object != nullptr ? object->GetParent() : nullptr; up != nullptr && !inside;
         up = up->GetParent())
      inside = listed.count(up) != 0;
    if (object != nullptr && !inside) sending.push_back(object);
  }
  // The selection lists objects in the order they were picked; each one sent is added in front of
  // the last, so they go back to front as the page stacks them and the front stays in front.
  from->RenumberObjects();
  CDW_KoltObject::SortByOrderNumber(sending);
  int sent = 0;
  std::vector<CDW_KoltObject*> leaving;
  for (CDW_KoltObject* object : sending) {
    CDW_KoltObject* placed = object->Clone(copy ? kCloneGeometry : kCloneGeometry | kCloneKeepId, 0xFFFF);
    if (placed == nullptr) continue;
    if (!to->AddObject(placed, 0, step)) {
      placed->DeleteSelf();
      continue;
    }
    leaving.push_back(object);
    ++sent;
  }
  if (copy) return sent;
  // Deleting the originals one by one would forget, at each, the listed objects and chosen nodes
  // inside the one that goes (a member of a group path takes its group path along), and unite
  // what its page keeps: both once over the whole selection. What goes stays marked, as
  // forgetting leaves it; what stays listed is cleared as the selection's Clear clears it.
  std::unordered_set<const CDW_KoltObject*> going;
  for (const CDW_KoltObject* object : leaving) {
    const CDW_KoltObject* parent = object->GetParent();
    going.insert(parent != nullptr && parent->GetKind() == kKindGroupPath ? parent : object);
  }
  std::vector<CDW_KoltObject*> staying;
  for (CDW_KoltObject* object : selection.objects) {
    bool goes = false;
    for (const CDW_KoltObject* walk = object; walk != nullptr && !goes; walk = walk->GetParent())
      goes = going.count(walk) != 0;
    if (!goes) staying.push_back(object);
  }
  selection.objects.clear();
  selection.nodes.Clear();
  {
    TDW_ParentBoundsBatch batch;
    for (CDW_KoltObject* object : leaving) from->DeleteObject(object, step);
  }
  selection.objects.swap(staying);
  selection.Clear();
  return sent;
}

void CDW_KoltSendLayerDialog::Send() {
  TDW_KoltDocument* document = window_ != nullptr ? window_->GetDocument() : nullptr;
  TDW_KoltPage* current = window_ != nullptr ? window_->GetCurrentPage() : nullptr;
  const int index = pageList_.GetControl() != nullptr ? pageList_.GetSelection() : -1;
  if (document == nullptr || current == nullptr || index < 0 || index >= int(targets_.size())) return;
  TDW_KoltPage* target = targets_[std::size_t(index)];
  // The page may have gone while the dialog was open.
  if (document->IndexOfPage(target) < 0) return;
  const bool copy = copyBox_.GetControl() != nullptr && copyBox_.IsChecked();
  if (SendSelectionToPage(current, target, copy, step_) == 0) return;
  if (step_ != nullptr) {
    step_->StoreItems();
    step_->EndPageSnapshot(0);
    window_->CommitUndoAction(step_);
    step_ = nullptr;
  }
  if (!copy) {
    window_->UpdateObjectMenu(false, &current->GetSelection());
    window_->RefreshCanvas(0);
    // The current page's layers went: its list shows what stays.
    window_->RefreshLayersPanel(false);
  }
}
