// The gradient dialog ("IDD_GRADIENT", dialog ID 2944): edits a private copy of a gradient in two
// tabs (settings: kind and colour stops; presets: pick or remove a stored gradient), shows it in a
// preview bar, stores it as a new user preset ('bAdd'), and on OK gives it to every selected object
// of the current page, laid across the union of their bounds, as one undo step (appearance items).
// Cancel changes neither the page nor the history; presets added or removed stay so.
//
// The side bar's fill section opens it (RunGradientDialog) with the gradient the selection shares;
// after OK the section's fill button shows the new gradient. Main thread only.
#pragma once

#include <cstdint>

#include "base/CDW_String.h"
#include "designtools/CDW_KoltGradientRecord.h"
#include "designtools/ui/CDW_KoltControlFillGradient.h"
#include "designtools/ui/CDW_KoltGradientPresetsPane.h"
#include "designtools/ui/CDW_KoltGradientSettingsPane.h"
#include "framework/CDW_ControlTab.h"
#include "framework/CDW_Dialog.h"

class CDW_KoltDesignToolsUIHost;

// What the gradient dialog needs of the fill section that opened it: its fill button shows the
// gradient given on OK.
class CDW_KoltGradientFillTarget {
 public:
  virtual ~CDW_KoltGradientFillTarget() = default;
  virtual void ShowGradient(const CDW_KoltGradient& gradient) = 0;
};

class CDW_KoltGradientDialog : public CDW_Dialog {
 public:
  static constexpr std::int32_t kDialogId = 2944;
  static constexpr const char* kNibName = "IDD_GRADIENT";
  static constexpr std::int32_t kSettingsPaneId = 4400;
  static constexpr std::int32_t kPresetsPaneId = 4401;
  static constexpr int kSettingsTitle = 1162;
  // 1163 titles the saved mat sizes, so the presets tab has a text of its own.
  static constexpr int kPresetsTitle = 3260;
  static constexpr int kStepLabel = 4068;
  // The name prompt of a new preset.
  static constexpr const char* kNamePromptNib = "IDD_RENAME";
  static constexpr std::int32_t kNamePromptId = 2162;
  static constexpr int kNamePromptTitle = 1118;
  static constexpr int kNamePromptLabel = 1119;
  // Name checks run for these kinds of ValidatePresetName; others pass.
  enum : std::int32_t { kCheckNew = 1, kCheckRename = 2 };
  // Alerts: title; a name left empty; a name a user preset has; a name that cannot be a file name;
  // a preset file that could not be written.
  static constexpr int kAlertTitle = 10000;
  static constexpr int kNameEmptyText = 3256;
  static constexpr int kNameTakenText = 3257;
  static constexpr int kNameNotFileText = 3258;
  static constexpr int kPresetNotSavedText = 3259;

  // The host (the main window) and the section are not owned; either may be null. The gradient is
  // copied (null: the default black-to-white linear gradient).
  CDW_KoltGradientDialog(CDW_KoltDesignToolsUIHost* workspace, const CDW_KoltGradient* gradient,
                         CDW_KoltGradientFillTarget* section);

  std::int32_t Run(WindowRef parent);

  bool OnInitDialog() override;
  bool OnCommand(std::uint32_t id, EventRef* event) override;

  // 'ok  ' applies the working gradient to the selection in one undo step when that changed
  // anything; then the dialog ends with the code.
  virtual void CloseWithResult(std::int32_t code);
  // Asks for a name and stores the working gradient as a new user preset in list 0 and as its
  // ".grad" file in the user's gradients folder; a file that cannot be written is reported.
  void AddPreset();
  // Refuses (after an alert on parent) an empty name, one a user preset of list 0 has (letter case
  // ignored, or one giving the same file), and one that is not a single file-name component.
  bool ValidatePresetName(const CDW_String& name, std::int32_t checkKind, WindowRef parent);
  // The working gradient becomes a copy of the preset.
  void SelectPreset(const CDW_KoltGradientRecord* preset);

  CDW_KoltGradientRecord& GetGradient() { return gradient_; }
  CDW_KoltGradientSettingsPane& SettingsPane() { return settings_; }
  CDW_KoltGradientPresetsPane& PresetsPane() { return presets_; }
  CDW_ControlTab& Tabs() { return tabs_; }
  CDW_KoltControlFillGradient& PreviewBar() { return previewBar_; }

 private:
  // The user's gradients folder (empty when the program has none).
  static CDW_FilePath PresetsFolder();
  void ApplyToSelection();

  CDW_KoltGradientRecord gradient_;
  CDW_KoltControlFillGradient previewBar_;
  CDW_KoltGradientSettingsPane settings_;
  CDW_KoltGradientPresetsPane presets_;
  CDW_ControlTab tabs_;
  CDW_KoltGradientFillTarget* section_;
  CDW_KoltDesignToolsUIHost* workspace_;
};

// Runs the dialog modally over parent on the selection of the host's current page; the dialog's
// answer code ('ok  ', 'not!', or -1 when it could not be shown).
std::int32_t RunGradientDialog(CDW_KoltDesignToolsUIHost* workspace, const CDW_KoltGradient* gradient,
                               CDW_KoltGradientFillTarget* section, WindowRef parent);
