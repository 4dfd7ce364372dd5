/*
 * Shows the stored gradients, passes a pick on to the gradient dialog and removes user presets
 * together with their files. A pick goes to the dialog's SelectPreset, which calls back into
 * EnableRemoveFor, so the remove button follows the picked preset.
 */
#include "designtools/ui/CDW_KoltGradientPresetsPane.h"

#include "designtools/TDW_GradientPresetList.h"
#include "designtools/ui/CDW_KoltGradientDialog.h"

bool CDW_KoltGradientPresetsPane::OnInitDialog() {
  BindControl(FourCC("uPts"), scrollView_);
  BindControl(FourCC("bRem"), removeButton_);
  // The preset view gets its scroll view before it is bound itself.
  presets_.SetScrollView(&scrollView_);
  BindControl(FourCC("uPtv"), presets_);
  removeButton_.Enable(false);
  return true;
}

bool CDW_KoltGradientPresetsPane::OnCommand(std::uint32_t id, EventRef* /*event*/) {
  if (id != FourCC("bRem")) return false;
  RemovePicked();
  return true;
}

void CDW_KoltGradientPresetsPane::OnPresetPicked(CDW_KoltGradientRecord* preset) {
  if (dialog_ != nullptr && preset != nullptr) dialog_->SelectPreset(preset);
}

void CDW_KoltGradientPresetsPane::EnableRemoveFor(const CDW_KoltGradientRecord* preset) {
  removeButton_.Enable(preset != nullptr && preset->GetBuiltIn() == 0);
}

// The button follows the selection the view reports afterwards, not the argument.
void CDW_KoltGradientPresetsPane::RefreshPresets(const CDW_KoltGradientRecord* chosen) {
  presets_.SetSelected(chosen);
  presets_.Refresh(true);
  EnableRemoveFor(presets_.GetSelected());
}

bool CDW_KoltGradientPresetsPane::RemovePicked() {
  CDW_KoltGradientRecord* preset = presets_.GetSelected();
  TDW_GradientPresetList* list = FindGradientPresetList(0);
  if (preset == nullptr || list == nullptr || preset->GetBuiltIn() != 0) return false;
  CDW_FilePath file = preset->GetFilePath();
  // The file goes first: unless it is deleted, the preset stays in the list.
  if (file.GetPosixText().empty() || !file.Exists() || !file.DeleteFile(false)) return false;
  list->RemoveById(preset->GetId());
  // The removed preset must not stay selected, so the selection is cleared.
  RefreshPresets(nullptr);
  return true;
}
