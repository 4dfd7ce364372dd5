// The presets tab of the gradient dialog: the presets of list 0 in a scrolling list; picking one
// copies it into the working gradient, and 'bRem' removes the picked user preset together with its
// ".grad" file (built-in presets and presets whose file cannot be deleted stay). Main thread only.
#pragma once

#include <cstdint>

#include "designtools/ui/CDW_KoltControlGradientPresets.h"
#include "framework/CDW_ControlButton.h"
#include "framework/CDW_ControlScrollView.h"
#include "framework/CDW_Dialog.h"

class CDW_KoltGradientDialog;
class CDW_KoltGradientRecord;

class CDW_KoltGradientPresetsPane : public CDW_Dialog {
 public:
  // The dialog is told of picks; not owned, may be null.
  explicit CDW_KoltGradientPresetsPane(CDW_KoltGradientDialog* dialog) : presets_(this), dialog_(dialog) {}

  // Binds the list and its scroll view; the remove button starts disabled.
  bool OnInitDialog() override;
  bool OnCommand(std::uint32_t id, EventRef* event) override;

  // Called by the list when the user picks a preset.
  void OnPresetPicked(CDW_KoltGradientRecord* preset);
  // Reloads the list; with none chosen the pick is cleared and the remove button disabled.
  void RefreshPresets(const CDW_KoltGradientRecord* chosen);
  // Enabled exactly for a user preset.
  void EnableRemoveFor(const CDW_KoltGradientRecord* preset);
  // The picked user preset's file deleted, then the preset; false when nothing was removed.
  bool RemovePicked();

  CDW_KoltControlGradientPresets& Presets() { return presets_; }
  CDW_ControlButton& RemoveButton() { return removeButton_; }

 private:
  CDW_KoltControlGradientPresets presets_;
  CDW_ControlScrollView scrollView_;
  CDW_ControlButton removeButton_;
  CDW_KoltGradientDialog* dialog_;
};
