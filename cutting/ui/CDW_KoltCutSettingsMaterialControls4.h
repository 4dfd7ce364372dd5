// The material controls a cut-related dialog mixes in as a second base: the tool list, the combined
// material preset list with add and remove buttons, speed, pen-up speed and force sliders, the
// model's depth and speed lists, and the optional holder, blade offset, overcut, quality and passes
// groups. They show and edit the current tool record of the cutter's settings and keep the
// material preset selection in step with it: choosing a preset copies its values into the tool,
// editing a value by hand moves the selection to the custom preset. Edits stay in memory; the
// preset files are written when a user preset is added or removed. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/CDW_ControlButton.h"
#include "framework/CDW_ControlDropList.h"
#include "framework/CDW_ControlEditBoxMeasure.h"
#include "framework/CDW_ControlSmallControls.h"
#include "framework/CDW_ControlStaticText.h"

class CDW_Dialog;
class CDW_FilePath;
class CDW_KoltBladePreset;
class CDW_KoltBladePresetManager;
class CDW_KoltCutMaterialPreset;
class CDW_KoltCutMaterialPresetManager;
class CDW_KoltCutter;
class CDW_KoltCutterSettings;
class CDW_KoltCutterSettingsToolData;
class TDW_KoltDocument;

class CDW_KoltCutSettingsMaterialControls4 {
 public:
  // Bits of flags (the cutter's first capability word plus the binding bits).
  enum : std::uint32_t {
    kFlagHolder = 0x10,
    kFlagPasses = 0x20,
    kFlagForwardCommands = 0x40,
    kFlagBladeOffsetBox = 0x400,
    kFlagOvercutBox = 0x800,
    kFlagQuality = 1u << 22,
    kFlagBladeOffsetList = 1u << 23,
    kFlagOvercutList = 1u << 24,
    kFlagSpeedSlider = 1u << 25,
    kFlagForceSlider = 1u << 26,
    kFlagMultiTool = 1u << 30,
  };
  // Bits of flags2 (the cutter's second capability word).
  enum : std::uint32_t {
    kFlag2Depths = 0x01,
    kFlag2PlungeLift = 0x02,
    kFlag2UpSpeedList = 0x04,
    kFlag2SpeedList = 0x08,
    kFlag2UpSpeedSlider = 0x20,
  };
  static constexpr std::int32_t kAddPresetDialogId = 2148;
  static constexpr std::int32_t kAddBladePresetDialogId = 2986;

  // owner binds the controls and parents the add-preset dialogs; all three are borrowed.
  CDW_KoltCutSettingsMaterialControls4(CDW_Dialog* owner, TDW_KoltDocument* document, CDW_KoltCutter* cutter);
  CDW_KoltCutSettingsMaterialControls4(const CDW_KoltCutSettingsMaterialControls4&) = delete;
  CDW_KoltCutSettingsMaterialControls4& operator=(const CDW_KoltCutSettingsMaterialControls4&) = delete;
  virtual ~CDW_KoltCutSettingsMaterialControls4() = default;

  virtual bool BindControls();
  virtual bool InitControls();
  // True when the id is one of the group's commands.
  virtual bool OnCommand(std::uint32_t id);
  virtual bool OnDialogHookA() { return false; }
  // A typed blade offset or overcut is taken when its box loses the focus; false for other controls.
  virtual bool OnFocusChanged(ControlRef newFocus, ControlRef oldFocus);
  virtual bool OnDialogHookB() { return false; }
  virtual bool OnMeasureKey(CDW_ControlEditBox* box);
  // -1 when a user preset of that name exists and replace is false, else 1.
  virtual int AddMaterialPresetNamed(const char* name, int speed, int pressure, bool replace);
  virtual void OnAddMaterialPreset();
  virtual void OnRemoveMaterialPreset();
  virtual void OnAddHolderPreset();
  virtual void OnRemoveHolderPreset();
  virtual void OnRefreshHook() {}
  virtual void OnValuesChanged() {}
  virtual void SyncTools();
  virtual bool StoreToTool();
  virtual void OnMaterialSelected();
  virtual void OnSpeedSlider();
  virtual void OnUpSpeedSlider();
  virtual void OnPressureSlider();
  virtual void ShowSpeedsAndPressure(const CDW_KoltCutMaterialPreset* preset);
  virtual void ShowSpeed(const CDW_KoltCutMaterialPreset* preset);
  virtual void ShowUpSpeed(const CDW_KoltCutMaterialPreset* preset);
  virtual void ShowPressure(const CDW_KoltCutMaterialPreset* preset);
  virtual CDW_KoltCutMaterialPreset* SwitchToCustomPreset();
  virtual void FillMaterialList(CDW_KoltCutMaterialPresetManager* manager);
  virtual void EnableSliders(bool on);
  virtual void UpdateToolList();
  virtual void OnToolSelected();
  virtual void BindHolderControls();
  virtual void UpdateHolderModeControls();
  virtual void OnHolderSelected();
  virtual void OnHolderModeSelected();
  virtual void OnPenOptionChecked();
  virtual void FillBladePresetFromTool(CDW_KoltBladePreset* preset);
  virtual void BindBladeOffsetBox();
  virtual void ShowBladeOffsetBox(bool show);
  virtual void OnBladeOffsetIndexSelected();
  virtual void BindBladeOffsetList();
  virtual void BindOvercutList();
  virtual void BindOvercutBox();
  virtual void ShowOvercutBox(bool show);
  virtual void OnOvercutIndexSelected();
  virtual void BindQualityList();
  virtual void OnQualitySelected();
  virtual void BindPassesList();
  virtual void OnPassesSelected();
  // The measure-box unit of a document unit kind: 0 inch, 1 mm, 2 cm; anything else inch.
  virtual int SetUnitsKind(int kind);

  CDW_KoltCutterSettings* GetCutterSettings() const;
  CDW_KoltCutterSettingsToolData* GetCurrentTool() const;

  // Controls, bound by id to the owner's window.
  CDW_ControlStaticText toolLabel, speedText, upSpeedText, pressureText;
  CDW_ControlDropList toolList, materialList;
  CDW_ControlSlider speedSlider, upSpeedSlider, pressureSlider;
  CDW_ControlButton addButton, removeButton;
  CDW_ControlStaticText speedLabel, upSpeedLabel, pressureLabel, depthLabel1, depthLabel2;
  CDW_ControlDropList startDepthList, endDepthList, speedList, upSpeedList, plungeSpeedList, liftSpeedList;
  CDW_ControlDropList holderList, holderModeList;
  CDW_ControlCheckBox penOptionBox;
  CDW_ControlButton addHolderButton, removeHolderButton;
  CDW_ControlStaticText bladeOffsetLabel, overcutLabel, qualityLabel, passesLabel;
  CDW_ControlEditBoxMeasure bladeOffsetBox, overcutBox;
  CDW_ControlDropList bladeOffsetList, overcutList, qualityList, passesList;

  CDW_Dialog* ownerDialog;
  TDW_KoltDocument* document;
  CDW_KoltCutter* cutter;
  int speedRange[2] = {1, 1};
  int forceRange[2] = {1, 1};
  std::uint32_t flags = 0;
  std::uint32_t flags2 = 0;
  int selectedTool = 0;
  bool bound = false;
  bool updating = false;
  bool programmaticSelect = false;
  bool refreshing = false;
  bool singleTool = false;
  bool penMode = false;
  bool bladeMode = false;

 protected:
  bool Has(std::uint32_t bit) const { return (flags & bit) != 0; }
  bool Has2(std::uint32_t bit) const { return (flags2 & bit) != 0; }
  // The cutter's speed and force ranges; with a filter other than kFilterAll the material presets
  // are narrowed to that tool kind.
  void TakeCutterRanges(int materialFilter);
  // The speed and force label, slider and value text show when the cutter's capability bits ask.
  void ShowSlidersByCapability();
  CDW_KoltCutMaterialPresetManager* MaterialManager() const;
  CDW_KoltBladePresetManager* HolderManager() const;
  // The holder preset the tool uses: its own when it is the custom draw preset (which has no list
  // position), else the one at the holder list's position.
  CDW_KoltBladePreset* CurrentHolderPreset();
  // The tool takes the holder preset and the holder controls follow it.
  void ApplyHolderPreset(CDW_KoltBladePreset* preset);
  // Selects the custom material preset, typed as given, without taking values from the tool.
  void MoveMaterialToCustom(int type);
  void FillHolderModes(const CDW_KoltBladePreset* preset);
  void ApplyHolderMode(const CDW_KoltBladePreset* preset, int entry);
  void UpdateDepthLabels(int passes);
  void ShowBladeOffsetGroup(bool show);
  void ShowOvercutGroup(bool show);
  void SetupMeasureBox(CDW_ControlEditBoxMeasure& box);
  // Typed millimetres in device units, rounded; false when the box holds no number.
  bool ReadMeasureBox(CDW_ControlEditBoxMeasure& box, std::int32_t& deviceUnits);
  void ShowDeviceValue(CDW_ControlEditBoxMeasure& box, double deviceUnits);
  void RefillHolderList();
  // False without an application presets folder.
  static bool GetPresetsFolder(CDW_FilePath& out);
  static void FillDropList(CDW_ControlDropList& list, const std::vector<std::string>& items);
  static bool IsBound(const CDW_Control& control) { return control.GetControl() != nullptr; }
};
