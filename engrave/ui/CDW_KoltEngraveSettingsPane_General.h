// The General pane of the engrave settings dialog (nib window "IDD_ENGRAVE_SETTINGS_GENERAL_QEL",
// pane ID 2208): the engraver model, the preset with its add, remove and open buttons, the engrave
// mode, the resolution, four option boxes, and the connection (its kind, the port or IP address, a
// refresh button and a connection test). Engrave values are read from the current preset and
// written into the working preset; connection values into the current model's engraver settings,
// one port record per port type. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "devices/transports/TDW_DevicePort.h"
#include "devices/transports/TDW_PortChoices.h"
#include "engrave/ui/CDW_KoltEngraveSettingsPane.h"
#include "framework/CDW_ControlButton.h"
#include "framework/CDW_ControlDropList.h"
#include "framework/CDW_ControlEditBox.h"
#include "framework/CDW_ControlStaticText.h"

class CDW_KoltCutter;
class CDW_KoltCutterSettings_QelEngraver;
class CDW_KoltDevice;
class CDW_KoltEngravePreset;
class TDW_KoltDocument;

class CDW_KoltEngraveSettingsPane_General : public CDW_KoltEngraveSettingsPane {
 public:
  static constexpr std::int32_t kPaneId = 2208;
  static constexpr std::int32_t kAddPresetDialogId = 2214;
  static constexpr std::int32_t kTestConnectionDialogId = 2938;
  // Capability bits of the cutter that show control groups.
  enum : std::uint32_t { kCapModelList = 0x1, kCapPortList = 0x2, kCapConnectionList = 0x80000 };
  // The model index whose resolution table differs.
  static constexpr int kCalvoModelIndex = 12;
  // Strings: no port, the port label, the four mode items.
  enum : int { kStringNoPort = 1106, kStringPortLabel = 1358, kStringFirstMode = 1374 };

  using ConnectionKind = TDW_PortChoices::ConnectionKind;
  // The connection list in its fixed order.
  static const std::vector<ConnectionKind>& ConnectionKinds();

  CDW_KoltEngraveSettingsPane_General(CDW_KoltEngraveSettingsDialog* dialog, TDW_KoltDocument* document,
                                      CDW_KoltDevice* driver);
  ~CDW_KoltEngraveSettingsPane_General() override;

  bool BindControls() override;
  bool InitControls() override;
  bool OnInitDialog() override;
  bool OnCommand(std::uint32_t id, EventRef* event) override;

  void UpdateFromSettings() override;
  // Keeps a typed IP address (the box may not have reported its last change); true.
  bool ValidateControls() override;
  void ReloadForModel() override;

  // Refills the resolution list for the current model and selects the current preset's.
  void ReloadResolutionList();
  // Makes the working preset current and shows it in the preset list.
  void SelectWorkingPreset();
  // The preset list shows the current preset (the remove button with it), as every showing of the
  // settings does: the list names the preset whose values the panes show.
  void SelectCurrentPreset();

  // Preset commands ('bAdd', 'bRem', 'bOpn').
  void AddPreset();
  void RemovePreset();
  void OpenSettingsFile();
  // Reads a laser settings file into a new user preset, copied into the model's preset folder;
  // false, with nothing changed, when the file is no laser settings text or cannot be copied.
  bool OpenSettingsFileAt(const CDW_FilePath& path);

  // Ports.
  void EnumeratePorts(std::int32_t portType, bool force);
  void ShowPortControls(std::int32_t portType);
  void FillPortList();
  void RefreshPorts();
  bool StorePort();
  void SendTestJob();
  // The address box changed: with TCP/IP as the connection its text is stored at once.
  void OnAddressEdited();
  // Item index of a port type in the connection list, 0 when absent.
  int FindConnectionType(std::int32_t portType) const;
  // The port list of a type (any other type: the USB list).
  TDW_DevicePortList& PortList(std::int32_t portType);

  CDW_ControlDropList& ModelList() { return modelList_; }
  CDW_ControlDropList& ConnectionList() { return connectionList_; }
  CDW_ControlDropList& PortMenu() { return portList_; }
  CDW_ControlStaticText& PortLabel() { return portLabel_; }
  CDW_ControlEditBox& AddressBox() { return addressBox_; }
  CDW_ControlDropList& ModeList() { return modeList_; }
  CDW_ControlDropList& ResolutionList() { return resolutionList_; }
  CDW_ControlCheckBox& MirrorBox() { return mirrorBox_; }
  CDW_ControlCheckBox& InvertBox() { return invertBox_; }
  CDW_ControlCheckBox& ImmediateBox() { return immediateBox_; }
  CDW_ControlCheckBox& AccAreaBox() { return accAreaBox_; }
  CDW_ControlCheckBox& PreviewBox() { return previewBox_; }
  CDW_ControlDropList& PresetList() { return presetList_; }
  CDW_ControlButton& SettingsButton() { return settingsButton_; }
  CDW_ControlButton& RemoveButton() { return removeButton_; }
  const std::map<int, int>& ResolutionMap() const { return resolutionMap_; }
  const std::vector<std::int32_t>& ShownConnectionTypes() const { return shownTypes_; }
  TDW_DevicePortList* CurrentPortList() const { return currentPorts_; }

 protected:
  virtual void RequestPreviewRefresh();
  virtual void BindModelControls();
  virtual void OnModelChanged();
  virtual void OnPortChanged() { StorePort(); }
  virtual void BindPortControls();
  virtual void RefreshPortsHook() {}
  virtual void BindConnectionTypes();
  virtual void OnConnectionTypeChanged();
  virtual void SelectCurrentModel();
  virtual void OnSettingsButton();
  virtual void OnMarkModeChanged();
  virtual void OnMirrorChanged();
  virtual void OnInvertChanged();
  // Runs the connection test prompt; true when the user confirmed it.
  virtual bool RunTestConnectionPrompt();

 private:
  CDW_KoltCutterSettings_QelEngraver* Settings() const;
  CDW_KoltEngravePreset* Current() const;
  void FillResolutionList();
  void FillPresetList();
  void SelectResolution(const CDW_KoltEngravePreset& preset);
  void ShowRemoveForCurrent();
  void OnResolutionChanged();
  void OnPresetChanged();
  void OnBoolChanged(CDW_ControlCheckBox& box, bool CDW_KoltEngravePreset::*field, bool redraw);

  std::map<int, int> resolutionMap_;
  CDW_ControlDropList modelList_;
  CDW_ControlButton settingsButton_;
  CDW_ControlDropList connectionList_;
  CDW_ControlDropList portList_;
  CDW_ControlButton refreshButton_;
  CDW_ControlStaticText portLabel_;
  CDW_ControlEditBox addressBox_;
  CDW_ControlDropList modeList_;
  CDW_ControlDropList resolutionList_;
  CDW_ControlCheckBox mirrorBox_;
  CDW_ControlCheckBox invertBox_;
  CDW_ControlCheckBox immediateBox_;
  CDW_ControlCheckBox accAreaBox_;
  CDW_ControlCheckBox previewBox_;
  CDW_ControlDropList presetList_;
  CDW_ControlButton addButton_;
  CDW_ControlButton removeButton_;
  CDW_ControlButton openButton_;
  // One list per port type, and the one shown.
  TDW_PortChoices ports_;
  TDW_DevicePortList* currentPorts_ = nullptr;
  std::int32_t currentType_ = kPortUsb;
  CDW_KoltDevice* driver_;
  TDW_KoltDocument* document_;
  CDW_KoltCutter* cutter_;
  std::uint32_t capabilities_ = 0;
  std::int32_t modelIndex_ = 0;
  std::vector<std::int32_t> shownTypes_;
};
