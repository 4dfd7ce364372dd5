// The modal window "IDD_CUT_ADD_BLADE_PRESET4": names the holder preset built from the holder
// controls and on OK adds it to the holder preset manager as a user preset, or after a question
// replaces the user preset of that name. Marking the manager changed and saving is the caller's.
// Main thread only.
#pragma once

#include <cstdint>

#include "framework/CDW_ControlDropList.h"
#include "framework/CDW_ControlStaticText.h"
#include "cutting/ui/CDW_KoltAddPresetDialogBase.h"

class CDW_KoltBladePreset;
class CDW_KoltBladePresetManager;
class CDW_KoltCutter;
class TDW_KoltDocument;

class CDW_KoltCutAddBladePreset4Dialog : public CDW_KoltAddPresetDialogBase {
 public:
  static constexpr std::int32_t kDialogId = 2986;

  // Takes ownership of preset until it is added or replaces another; the rest is borrowed.
  CDW_KoltCutAddBladePreset4Dialog(TDW_KoltDocument* document, CDW_KoltCutter* cutter,
                                   CDW_KoltBladePresetManager* manager, CDW_KoltBladePreset* preset);
  ~CDW_KoltCutAddBladePreset4Dialog() override;

  bool BindControls() override;
  bool InitControls() override;
  bool OnInitDialog() override;

  const CDW_KoltBladePreset* GetPreset() const { return preset_; }

  CDW_ControlStaticText typeLabel, typeText, offsetLabel, offsetText, overcutLabel, overcutText;
  CDW_ControlDropList typeList;

 private:
  void ShowPreset();
  bool Apply() override;

  TDW_KoltDocument* document_;
  CDW_KoltCutter* cutter_;
  CDW_KoltBladePresetManager* manager_;
  CDW_KoltBladePreset* preset_;
};
