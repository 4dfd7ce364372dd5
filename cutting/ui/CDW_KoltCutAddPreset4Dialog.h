// The modal window "IDD_CUT_ADD_PRESET4": names the material preset built from the material
// controls, lets the user leave out single values, and on OK adds it as a user preset (or, after a
// question, replaces the user preset of that name) and saves the material presets. Main thread only.
#pragma once

#include <cstdint>

#include "framework/CDW_ControlButton.h"
#include "framework/CDW_ControlStaticText.h"
#include "cutting/ui/CDW_KoltAddPresetDialogBase.h"

class CDW_KoltCutMaterialPreset;
class CDW_KoltCutMaterialPresetManager;
class CDW_KoltCutter;
class TDW_KoltDocument;

class CDW_KoltCutAddPreset4Dialog : public CDW_KoltAddPresetDialogBase {
 public:
  static constexpr std::int32_t kDialogId = 2148;

  // Takes ownership of preset until it is added or replaces another; the rest is borrowed.
  CDW_KoltCutAddPreset4Dialog(TDW_KoltDocument* document, CDW_KoltCutter* cutter,
                              CDW_KoltCutMaterialPresetManager* manager, CDW_KoltCutMaterialPreset* preset);
  ~CDW_KoltCutAddPreset4Dialog() override;

  bool BindControls() override;
  bool InitControls() override { return true; }
  bool OnInitDialog() override;

  // The preset still owned (null once it went to the manager).
  const CDW_KoltCutMaterialPreset* GetPreset() const { return preset_; }

  CDW_ControlStaticText typeText;
  // Per group: check box and value text, in the order speed, force, holder, blade offset, overcut,
  // passes, quality, depths, pen-up, plunge and lift speed.
  static constexpr int kGroupCount = 11;
  CDW_ControlCheckBox checks[kGroupCount];
  CDW_ControlStaticText values[kGroupCount];

 private:
  void ShowPreset();
  // False leaves the dialog open.
  bool Apply() override;
  bool Offered(int group) const;

  TDW_KoltDocument* document_;
  CDW_KoltCutter* cutter_;
  CDW_KoltCutMaterialPresetManager* manager_;
  CDW_KoltCutMaterialPreset* preset_;
};
