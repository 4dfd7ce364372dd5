/*
 * Each section copies one setting into its control on refresh and writes it back when the control
 * reports a change. Neither opens an undo step or notifies the tool; the new value is just left in
 * the settings record.
 */
#include "canvas/footer/CDW_KoltFooterSectionUI_ToolModes.h"

#include "framework/TDW_AppSettings.h"

bool CDW_KoltFooterSectionUI_ToolCrop::BindControls() {
  BindControl(kSelectionBox, selection_);
  return true;
}

void CDW_KoltFooterSectionUI_ToolCrop::UpdateFromSettings() {
  selection_.SetChecked(GetAppSettings().cropSelection, true);
}

bool CDW_KoltFooterSectionUI_ToolCrop::OnCommand(std::uint32_t id, EventRef*) {
  if (id != kSelectionBox) return false;
  GetAppSettings().cropSelection = selection_.IsChecked();
  return true;
}

bool CDW_KoltFooterSectionUI_ToolEyeDropper::BindControls() {
  BindControl(kSampleList, sample_);
  return true;
}

bool CDW_KoltFooterSectionUI_ToolEyeDropper::InitControls() {
  sample_.RemoveAll();
  // The position is the stored value: 0 is fill and stroke, 1 fill, 2 stroke. Another order would
  // change what stored numbers mean, and a further item needs the upper bound in OnCommand raised.
  for (const char* item : {"Fill and Stroke", "Fill", "Stroke"}) sample_.AddItem(item);
  return true;
}

void CDW_KoltFooterSectionUI_ToolEyeDropper::UpdateFromSettings() {
  sample_.SetSelection(GetAppSettings().dropperSample);
}

bool CDW_KoltFooterSectionUI_ToolEyeDropper::OnCommand(std::uint32_t id, EventRef*) {
  if (id != kSampleList) return false;
  const int index = sample_.GetSelection();
  // No item chosen leaves the mode as it is.
  if (index >= 0 && index <= 2) GetAppSettings().dropperSample = index;
  return true;
}
