/*
 * Runs the general page of the engrave settings dialog: model, connection, port, presets,
 * engraving mode, resolution and a few switches. Optional controls depend on the cutter's
 * capability flags, read once at construction. OnInitDialog binds and fills the controls,
 * UpdateFromSettings shows the stored values, and OnCommand sends each control's code to its
 * handler. Preset values are edited by copying the current preset into the dialog's working
 * preset, changing one field there and notifying the dialog, while model and port choices go
 * straight to the cutter and its settings. The lists are tied to stored values by row, so the
 * tables that translate rows must be rebuilt together with the lists.
 */
#include "engrave/ui/CDW_KoltEngraveSettingsPane_General.h"

#include <string>

#include "base/CDW_FilePath.h"
#include "base/CDW_String.h"
#include "devices/drivers/CDW_KoltDevice.h"
#include "devices/transports/CDW_KoltCutter.h"
#include "engrave/models/CDW_KoltCutterSettings_QelEngraver.h"
#include "engrave/settings/CDW_KoltEngravePreset.h"
#include "engrave/settings/CDW_KoltEngravePresetManager.h"
#include "engrave/ui/CDW_KoltEngraveAddPresetDialog.h"
#include "engrave/ui/CDW_KoltEngraveSettingsDialog.h"
#include "framework/Alerts.h"
#include "framework/CDW_FileDialog.h"
#include "printcut/ui/PrintCutSmallDialogs.h"

namespace {

// The parameter type admits only literals of four characters plus the terminator, so a code of
// another length does not compile. Being constexpr, the result can also serve as a case label in
// OnCommand.
constexpr std::uint32_t GeneralPaneCode(const char (&text)[5]) { return FourCC(text); }

}  // namespace

const std::vector<CDW_KoltEngraveSettingsPane_General::ConnectionKind>&
CDW_KoltEngraveSettingsPane_General::ConnectionKinds() {
  return TDW_PortChoices::ConnectionKinds();
}

// Members are initialised in the order of their declaration, so cutter_ has to be declared before
// capabilities_, which reads it. Without a driver the cutter is null and the flags are 0, so no
// model, connection or port control is bound.
CDW_KoltEngraveSettingsPane_General::CDW_KoltEngraveSettingsPane_General(
    CDW_KoltEngraveSettingsDialog* dialog, TDW_KoltDocument* document, CDW_KoltDevice* driver)
    : CDW_KoltEngraveSettingsPane(dialog),
      driver_(driver),
      document_(document),
      cutter_(driver ? driver->cutter : nullptr),
      capabilities_(cutter_ ? cutter_->capabilityFlags : 0) {}

CDW_KoltEngraveSettingsPane_General::~CDW_KoltEngraveSettingsPane_General() = default;

// Null when there is no cutter or when its settings are of another type. Callers check for null
// before using the result.
CDW_KoltCutterSettings_QelEngraver* CDW_KoltEngraveSettingsPane_General::Settings() const {
  return cutter_ ? dynamic_cast<CDW_KoltCutterSettings_QelEngraver*>(cutter_->GetSettings()) : nullptr;
}

CDW_KoltEngravePreset* CDW_KoltEngraveSettingsPane_General::Current() const {
  return dialog_ ? dialog_->GetCurrentPreset() : nullptr;
}

// Binding comes first because InitControls fills and hides controls that must already be attached.
bool CDW_KoltEngraveSettingsPane_General::OnInitDialog() {
  BindControls();
  InitControls();
  return true;
}

// ---- binding and filling ----

bool CDW_KoltEngraveSettingsPane_General::BindControls() {
  // Each optional group is bound only when its flag is set. Later code tests the same flags before
  // it shows stored values in these groups.
  if (capabilities_ & kCapModelList) BindModelControls();
  if (capabilities_ & kCapConnectionList) BindConnectionTypes();
  if (capabilities_ & kCapPortList) BindPortControls();
  BindControl(GeneralPaneCode("mTyp"), modeList_);
  BindControl(GeneralPaneCode("mDpi"), resolutionList_);
  BindControl(GeneralPaneCode("cMir"), mirrorBox_);
  BindControl(GeneralPaneCode("cInv"), invertBox_);
  BindControl(GeneralPaneCode("cImm"), immediateBox_);
  BindControl(GeneralPaneCode("cAct"), accAreaBox_);
  BindControl(GeneralPaneCode("cPrv"), previewBox_);
  BindControl(GeneralPaneCode("mPrs"), presetList_);
  BindControl(GeneralPaneCode("bAdd"), addButton_);
  BindControl(GeneralPaneCode("bRem"), removeButton_);
  BindControl(GeneralPaneCode("bOpn"), openButton_);
  addButton_.SetIconFile("addpreset.icns", 0);
  removeButton_.SetIconFile("removepreset.icns", 0);
  openButton_.SetIconFile("layer_folder_open.icns", 0);
  return true;
}

void CDW_KoltEngraveSettingsPane_General::BindModelControls() {
  BindControl(GeneralPaneCode("mMod"), modelList_);
  BindControl(GeneralPaneCode("bSet"), settingsButton_);
  settingsButton_.Show(false);
  modelList_.RemoveAll();
  // The list follows the order of FillModelList, and SelectCurrentModel and OnModelChanged use the
  // row directly as the model index. Sorting or filtering the names here would select the wrong
  // model.
  std::vector<std::string> names;
  if (cutter_) cutter_->FillModelList(names);
  for (const std::string& name : names) modelList_.AddItem(name.c_str());
  modelList_.EndUpdate();
}

void CDW_KoltEngraveSettingsPane_General::BindConnectionTypes() {
  BindControl(GeneralPaneCode("mCnT"), connectionList_);
  connectionList_.RemoveAll();
  // shownTypes_ runs parallel to the list: entry n is the port type of row n. Both are cleared and
  // filled together, since the offered kinds depend on the settings' mask and a row number alone
  // does not tell the type.
  shownTypes_.clear();
  CDW_KoltCutterSettings_QelEngraver* settings = Settings();
  for (const ConnectionKind& kind : TDW_PortChoices::KindsOffered(settings ? settings->portTypeMask : 0)) {
    connectionList_.AddItem(kind.text);
    shownTypes_.push_back(kind.portType);
  }
  connectionList_.EndUpdate();
}

void CDW_KoltEngraveSettingsPane_General::BindPortControls() {
  BindControl(GeneralPaneCode("mPrt"), portList_);
  BindControl(GeneralPaneCode("sPrt"), portLabel_);
  BindControl(GeneralPaneCode("ePrt"), addressBox_);
  // The address box shares its place in the pane's logic with the port list: ShowPortControls
  // shows one and hides the other, depending on the connection type.
  addressBox_.Show(false);
  BindControl(GeneralPaneCode("bRfh"), refreshButton_);
  refreshButton_.SetIconFile("reload.icns", 0);
}

bool CDW_KoltEngraveSettingsPane_General::InitControls() {
  previewBox_.Show(false);
  FillResolutionList();
  modeList_.RemoveAll();
  // The row is the MARK_MODE value itself, 0 to 3, so the four strings must keep consecutive IDs
  // in that order.
  for (int item = 0; item < 4; ++item) modeList_.AddItemById(kStringFirstMode + item);
  modeList_.EndUpdate();
  FillPresetList();
  presetList_.SetSelection(0);
  removeButton_.Show(false);
  return true;
}

// Fills the list for the current model and records in resolutionMap_ which RESOLUTION value each
// row stands for. The stored value is an index into the eight-item table, not the number shown.
void CDW_KoltEngraveSettingsPane_General::FillResolutionList() {
  static const char* const kCalvoItems[] = {"200", "250", "300", "500", "600", "1000"};
  // Values 3 and 6 are left out for this model. Row 3 shows "500" and stores 4, which is also the
  // value of "500" in the eight-item list. The two arrays must stay the same length and order.
  static const int kCalvoIndexes[] = {0, 1, 2, 4, 5, 7};
  static const char* const kItems[] = {"125", "250", "300", "380", "500", "600", "760", "1000"};
  resolutionList_.RemoveAll();
  resolutionMap_.clear();
  if (cutter_ && cutter_->GetModelIndex() == kCalvoModelIndex) {
    for (int item = 0; item < 6; ++item) {
      resolutionList_.AddItem(kCalvoItems[item]);
      resolutionMap_[item] = kCalvoIndexes[item];
    }
  } else {
    for (int item = 0; item < 8; ++item) {
      resolutionList_.AddItem(kItems[item]);
      resolutionMap_[item] = item;
    }
  }
  resolutionList_.EndUpdate();
}

void CDW_KoltEngraveSettingsPane_General::FillPresetList() {
  presetList_.RemoveAll();
  std::vector<std::string> names;
  if (CDW_KoltCutterSettings_QelEngraver* settings = Settings()) settings->FillPresetList(names);
  for (const std::string& name : names) presetList_.AddItem(name.c_str());
  presetList_.EndUpdate();
}

// Searches the map backwards, from stored value to row. A value the model does not offer falls
// back to row 0: a preset with RESOLUTION 3 finds no entry in the six-item list. Only the display
// falls back; the preset keeps its value.
void CDW_KoltEngraveSettingsPane_General::SelectResolution(const CDW_KoltEngravePreset& preset) {
  int item = 0;
  for (const auto& [listIndex, resolution] : resolutionMap_) {
    if (resolution == preset.RESOLUTION) {
      item = listIndex;
      break;
    }
  }
  resolutionList_.SetSelection(item);
}

// The same stored value can sit on another row after a model change: 4 is row 4 in the eight-item
// list but row 3 in the six-item one. The selection is therefore worked out again after refilling.
void CDW_KoltEngraveSettingsPane_General::ReloadResolutionList() {
  FillResolutionList();
  if (CDW_KoltEngravePreset* preset = Current()) SelectResolution(*preset);
}

// Factory presets cannot be removed from here, so the button appears only when a current preset
// exists and is not marked as factory.
void CDW_KoltEngraveSettingsPane_General::ShowRemoveForCurrent() {
  CDW_KoltEngravePreset* preset = Current();
  removeButton_.Show(preset && !preset->isFactory);
}

// ---- showing the settings ----

void CDW_KoltEngraveSettingsPane_General::RequestPreviewRefresh() {
  if (dialog_) dialog_->RefreshPreview(0);
}

void CDW_KoltEngraveSettingsPane_General::ReloadForModel() {
  if (dialog_) dialog_->ReloadPanesForModel();
}

void CDW_KoltEngraveSettingsPane_General::SelectCurrentModel() {
  if (!cutter_) return;
  const int index = cutter_->GetModelIndex();
  // An index outside the filled list, including a negative one, selects the first row. The
  // cutter's own index is not changed by this.
  modelList_.SetSelection(index >= 0 && index < modelList_.GetCount() ? index : 0);
}

// Brings the controls in line with the cutter settings and the current preset. The connection part
// runs first because it sets currentPorts_ and currentType_, which RefreshPorts needs to fill the
// port list. Without a current preset the method stops after the port part.
void CDW_KoltEngraveSettingsPane_General::UpdateFromSettings() {
  RequestPreviewRefresh();
  CDW_KoltCutterSettings_QelEngraver* settings = Settings();
  if (capabilities_ & kCapModelList) SelectCurrentModel();
  if (settings && (capabilities_ & kCapConnectionList)) {
    const int item = FindConnectionType(settings->currentPortType);
    addressBox_.SetTextString(settings->ports[kPortTcp].path, true);
    ShowPortControls(settings->currentPortType);
    connectionList_.SetSelection(item);
  } else {
    // Without a choice of connection, or without settings, the pane shows the plain port list and
    // takes USB as the type.
    portLabel_.SetTextById(kStringPortLabel, true);
    addressBox_.Show(false);
    portList_.Show(true);
    currentPorts_ = &PortList(kPortUsb);
    currentType_ = kPortUsb;
  }
  if (settings && (capabilities_ & kCapPortList)) {
    RefreshPorts();
    addressBox_.SetTextString(settings->ports[kPortTcp].path, true);
  }
  CDW_KoltEngravePreset* preset = Current();
  if (!preset) return;
  modeList_.SetSelection(preset->MARK_MODE);
  if (preset->MARK_MODE == 1) {
    // The colour mode engraves no inverted image. Showing the preset must not change it: the
    // cleared value goes to the working preset like an edit.
    if (preset->INVERT && dialog_) {
      // The copy has to come before the change, as it would otherwise write the old INVERT value
      // back over the cleared one.
      if (CDW_KoltEngravePreset* working = dialog_->CopyCurrentToWorkingPreset()) {
        working->INVERT = false;
        dialog_->NotifySettingChanged();
        // The notification may change which preset is current, so the pointer is fetched again
        // before the remaining controls are filled from it.
        preset = Current();
        if (!preset) return;
      }
    }
    invertBox_.Show(false);
  } else {
    invertBox_.Show(true);
  }
  SelectCurrentPreset();
  SelectResolution(*preset);
  mirrorBox_.SetChecked(preset->MIRROR, true);
  invertBox_.SetChecked(preset->INVERT, true);
  immediateBox_.SetChecked(preset->IMMEDIATE, true);
  accAreaBox_.SetChecked(preset->USE_ACC_AREA, true);
  previewBox_.SetChecked(preset->PREVIEW, true);
  if (dialog_) {
    // Mode 3 has the stamp tab and mode 0 the raster tab; modes 1 and 2 have neither.
    // OnMarkModeChanged applies the same mapping and must be kept in step with it.
    if (preset->MARK_MODE == 3)
      dialog_->ShowStampTab();
    else if (preset->MARK_MODE == 0)
      dialog_->ShowRasterTab();
    else
      dialog_->RemoveModeTab();
  }
}

void CDW_KoltEngraveSettingsPane_General::SelectCurrentPreset() {
  CDW_KoltEngravePresetManager* manager = dialog_ ? dialog_->GetPresetManager() : nullptr;
  if (!manager) return;
  int index = 0;
  manager->GetCurrentPresetIndex(&index);
  // The selection is set only when it differs and the row exists, so an index beyond the filled
  // list leaves the shown row as it is.
  if (index < presetList_.GetCount() && presetList_.GetSelection() != index) presetList_.SetSelection(index);
  ShowRemoveForCurrent();
}

void CDW_KoltEngraveSettingsPane_General::SelectWorkingPreset() {
  if (!dialog_) return;
  CDW_KoltEngravePresetManager* manager = dialog_->GetPresetManager();
  if (!manager) return;
  // The preset list holds the factory presets first, then the working preset, then the user
  // presets. With 5 factory presets, rows 0 to 4 are factory, row 5 is the working preset and user
  // presets start at row 6.
  const int working = manager->GetFactoryPresetCount();
  if (presetList_.GetSelection() != working) presetList_.SetSelection(working);
  manager->SelectPresetByIndex(working);
  removeButton_.Show(false);
}

// ---- value handlers ----

void CDW_KoltEngraveSettingsPane_General::OnBoolChanged(CDW_ControlCheckBox& box,
                                                        bool CDW_KoltEngravePreset::*field, bool redraw) {
  // Shared by the check boxes; the field pointer tells which value is edited. The new state is
  // compared with the current preset, not the working one, so a command that changes nothing
  // returns before the copy and leaves the working preset untouched. Reversing the copy and the
  // write would lose the edit.
  CDW_KoltEngravePreset* preset = Current();
  CDW_KoltEngravePreset* working = dialog_ ? dialog_->GetWorkingPreset() : nullptr;
  if (!preset || !working) return;
  const bool value = box.IsChecked();
  if (preset->*field == value) return;
  // The working preset takes what the pane shows, then the edit.
  dialog_->CopyCurrentToWorkingPreset();
  working->*field = value;
  dialog_->NotifySettingChanged();
  if (redraw) dialog_->RedrawPreview(working);
}

void CDW_KoltEngraveSettingsPane_General::OnResolutionChanged() {
  CDW_KoltEngravePreset* preset = Current();
  CDW_KoltEngravePreset* working = dialog_ ? dialog_->GetWorkingPreset() : nullptr;
  if (!preset || !working) return;
  // Translates the row to the stored value; a selection without a map entry counts as 0. In the
  // six-item list, row 5 ("1000") gives 7.
  const auto found = resolutionMap_.find(resolutionList_.GetSelection());
  const int value = found == resolutionMap_.end() ? 0 : found->second;
  if (preset->RESOLUTION == value) return;
  // The working preset takes what the pane shows, then the edit.
  dialog_->CopyCurrentToWorkingPreset();
  working->RESOLUTION = value;
  dialog_->NotifySettingChanged();
}

void CDW_KoltEngraveSettingsPane_General::OnMirrorChanged() {
  OnBoolChanged(mirrorBox_, &CDW_KoltEngravePreset::MIRROR, true);
}

void CDW_KoltEngraveSettingsPane_General::OnInvertChanged() {
  OnBoolChanged(invertBox_, &CDW_KoltEngravePreset::INVERT, true);
}

void CDW_KoltEngraveSettingsPane_General::OnMarkModeChanged() {
  CDW_KoltEngravePreset* preset = Current();
  CDW_KoltEngravePreset* working = dialog_ ? dialog_->GetWorkingPreset() : nullptr;
  if (!preset || !working) return;
  const int mode = modeList_.GetSelection();
  // A negative selection means no row is chosen and must not reach the preset as a mode.
  if (mode < 0 || preset->MARK_MODE == mode) return;
  // The working preset takes what the pane shows, then the edit.
  dialog_->CopyCurrentToWorkingPreset();
  working->MARK_MODE = mode;
  dialog_->NotifySettingChanged();
  if (mode == 3)
    dialog_->ShowStampTab();
  else if (mode == 0)
    dialog_->ShowRasterTab();
  else
    dialog_->RemoveModeTab();
  // The panes are reloaded after the tab has been added or removed, so that the reload meets the
  // set of tabs that belongs to the new mode.
  dialog_->LoadPanes();
  dialog_->RedrawPreview(dialog_->GetWorkingPreset());
}

// ---- presets ----

void CDW_KoltEngraveSettingsPane_General::OnPresetChanged() {
  if (!dialog_) return;
  CDW_KoltEngravePresetManager* manager = dialog_->GetPresetManager();
  if (!manager) return;
  // Selecting a row makes that preset current in the manager. This must happen before the button
  // and the panes are refreshed, because they read the current preset.
  manager->SelectPresetByIndex(presetList_.GetSelection());
  ShowRemoveForCurrent();
  dialog_->LoadPanes();
}

void CDW_KoltEngraveSettingsPane_General::AddPreset() {
  CDW_KoltEngravePresetManager* manager = dialog_ ? dialog_->GetPresetManager() : nullptr;
  CDW_KoltEngravePreset* current = Current();
  if (!manager || !current) return;
  auto* preset = new CDW_KoltEngravePreset("", manager);
  // The new preset starts with the values of the current one and an empty name. If the dialog ends
  // with anything but OK, the list and its selection stay as they were.
  preset->Assign(*current);
  CDW_KoltEngraveAddPresetDialog add(manager, preset);
  if (add.DoModal(nullptr, "IDD_ENGRAVE_ADD_PRESET", GetWindow(), kAddPresetDialogId) != kDialogResultOk)
    return;
  int index = 0;
  manager->GetCurrentPresetIndex(&index);
  FillPresetList();
  presetList_.SetSelection(index);
  removeButton_.Show(true);
}

void CDW_KoltEngraveSettingsPane_General::RemovePreset() {
  CDW_KoltEngravePresetManager* manager = dialog_ ? dialog_->GetPresetManager() : nullptr;
  if (!manager) return;
  const int selected = presetList_.GetSelection();
  const int factory = manager->GetFactoryPresetCount();
  // Converts a list row to an index among the user presets, skipping the factory rows and the
  // working preset. With 5 factory presets, row 7 gives 7 - 5 - 1 = 1, the second user preset.
  // Factory rows and the working row give a negative index. When the manager refuses, nothing in
  // the pane changes.
  if (!manager->RemoveUserPreset(selected - factory - 1)) return;
  FillPresetList();
  // The row of the removed preset is gone or now belongs to another preset, so the selection moves
  // to the working preset's row.
  presetList_.SetSelection(factory);
  removeButton_.Show(false);
}

void CDW_KoltEngraveSettingsPane_General::OpenSettingsFile() {
  TDW_FileDialogSettings settings;
  settings.filters.AddAllFilesFilter(65535);
  TDW_FileDialogResult result;
  CDW_FileDialog chooser = CDW_FileDialog::InitOpen();
  // Cancelling the chooser ends quietly; the alert is kept for a file that was chosen but could
  // not be taken over.
  if (!chooser.Run(settings, result, GetWindow()) || !result.hasPaths) return;
  if (!OpenSettingsFileAt(result.first))
    ErrorAlertById(GetWindow(), CDW_KoltEngraveAddPresetDialog::kAlertTitle, 3392);
}

// Imports a settings file as a new user preset and makes it current. Reading and copying come
// first and the manager is touched last, so a failure on the way returns false with the preset
// list unchanged. The unique_ptr frees the preset on those early returns.
bool CDW_KoltEngraveSettingsPane_General::OpenSettingsFileAt(const CDW_FilePath& path) {
  CDW_KoltEngravePresetManager* manager = dialog_ ? dialog_->GetPresetManager() : nullptr;
  if (!manager) return false;
  // Read into a preset of its own: a file that is no laser settings text leaves every preset alone.
  auto preset = std::make_unique<CDW_KoltEngravePreset>("", manager);
  if (!ReadLaserSettings(*preset, path)) return false;

  // The copy goes into the model's folder, where the presets are loaded from next time, under a
  // name no other file there has.
  CDW_FilePath folder = manager->GetFolder();
  if (folder.GetPosixText().empty()) return false;
  if (!folder.IsFolder()) {
    // The parent is created first when it is missing, since the model's folder is placed inside
    // it.
    CDW_FilePath parent;
    if (folder.GetParentFolder(parent) && !parent.Exists() && !parent.CreateFolder()) return false;
    if (!folder.CreateFolder()) return false;
  }
  const std::string stem = path.GetFileNameText(true);
  std::string extension = path.GetExtensionText(true);
  CDW_String extensionText;
  // A file with another extension, or none, is stored as ".GL"; a matching one keeps its extension
  // as written.
  if (!path.GetExtension(extensionText) || !extensionText.EqualsText("GL", false)) extension = ".GL";
  CDW_FilePath copy;
  bool copied = false;
  std::string name;
  // Tries up to 100 names: for the stem "Logo" first "Logo", then "Logo 2", up to "Logo 100". A
  // name already taken is skipped, so an existing file is never chosen as the target.
  for (int attempt = 1; attempt <= 100 && !copied; ++attempt) {
    name = attempt == 1 ? stem : stem + " " + std::to_string(attempt);
    CDW_FilePath target;
    if (!target.SetToFolderItem((name + extension).c_str(), folder) || target.Exists()) continue;
    copied = path.CopyTo(folder, (name + extension).c_str(), false, &copy);
    // If the copy failed yet the target now exists, the search stops instead of going on to leave
    // further files under the next names.
    if (!copied && target.Exists()) return false;
  }
  if (!copied) return false;
  // The preset takes the name that was finally used, number included, and the path of the copy, so
  // it no longer refers to the file the user picked.
  preset->name.Set(name.c_str());
  preset->filePath = copy;
  // The pointer is released only here, after the last step that can return early, and is then
  // handed to the manager.
  CDW_KoltEngravePreset* added = preset.release();
  manager->InsertUserPreset(added);
  manager->SelectPreset(added);
  int index = 0;
  manager->GetCurrentPresetIndex(&index);
  FillPresetList();
  presetList_.SetSelection(index);
  removeButton_.Show(true);
  dialog_->LoadPanes();
  return true;
}

// ---- model ----

void CDW_KoltEngraveSettingsPane_General::OnModelChanged() {
  if (!cutter_ || !dialog_) return;
  modelIndex_ = modelList_.GetSelection();
  // The cutter must hold the new index before the paper check and the reload, because lists such
  // as the resolutions are filled by asking the cutter for its model.
  cutter_->SetModelIndex(modelIndex_);
  dialog_->CheckPaperForModel();
  ReloadForModel();
}

void CDW_KoltEngraveSettingsPane_General::OnSettingsButton() {
  // The typed address is stored before the dialog closes. The button's own code serves as the
  // dialog's answer, so the caller can tell this exit from others.
  ValidateControls();
  if (dialog_) dialog_->CloseWithAnswer(std::int32_t(FourCC("bSet")));
}

// ---- ports ----

TDW_DevicePortList& CDW_KoltEngraveSettingsPane_General::PortList(std::int32_t portType) {
  return ports_.List(portType);
}

void CDW_KoltEngraveSettingsPane_General::EnumeratePorts(std::int32_t portType, bool force) {
  ports_.Enumerate(portType, force, GetWindow());
}

void CDW_KoltEngraveSettingsPane_General::ShowPortControls(std::int32_t portType) {
  // For TCP the address is typed, so the box takes the place of the list. Both branches set
  // currentPorts_ and currentType_ as a pair; FillPortList and StorePort rely on the two
  // describing the same type.
  if (portType == kPortTcp) {
    portLabel_.SetText("IP:", true);
    addressBox_.Show(true);
    portList_.Show(false);
    currentPorts_ = &PortList(kPortTcp);
    currentType_ = kPortTcp;
    return;
  }
  portLabel_.SetTextById(kStringPortLabel, true);
  addressBox_.Show(false);
  portList_.Show(true);
  currentPorts_ = &PortList(portType);
  currentType_ = portType;
}

void CDW_KoltEngraveSettingsPane_General::FillPortList() {
  if (!currentPorts_) return;
  portList_.RemoveAll();
  // Row 0 is the entry for no port, so the found ports start at row 1. PositionOf and At work with
  // these list rows, and row 0 is also selected when there are no settings.
  portList_.AddItemById(kStringNoPort);
  for (const std::string& label : ports_.Labels(currentType_)) portList_.AddItem(label.c_str());
  portList_.EndUpdate();
  CDW_KoltCutterSettings_QelEngraver* settings = Settings();
  portList_.SetSelection(settings ? ports_.PositionOf(currentType_, settings->GetCurrentPortRecord()) : 0);
}

void CDW_KoltEngraveSettingsPane_General::RefreshPorts() {
  CDW_KoltCutterSettings_QelEngraver* settings = Settings();
  if (!settings) return;
  // The refresh forces a new enumeration, while a change of connection type passes false.
  EnumeratePorts(settings->currentPortType, true);
  FillPortList();
}

// An unknown type gives row 0, so the result alone does not prove that the type is offered.
int CDW_KoltEngraveSettingsPane_General::FindConnectionType(std::int32_t portType) const {
  for (std::size_t item = 0; item < shownTypes_.size(); ++item)
    if (shownTypes_[item] == portType) return int(item);
  return 0;
}

void CDW_KoltEngraveSettingsPane_General::OnConnectionTypeChanged() {
  CDW_KoltCutterSettings_QelEngraver* settings = Settings();
  const int item = connectionList_.GetSelection();
  // The range check guards the lookup in shownTypes_ against an empty selection or a row without
  // an entry.
  if (!settings || item < 0 || item >= int(shownTypes_.size())) return;
  settings->currentPortType = shownTypes_[std::size_t(item)];
  ShowPortControls(settings->currentPortType);
  EnumeratePorts(settings->currentPortType, false);
  FillPortList();
}

// Writes the chosen connection into the settings. For TCP the address box supplies the path; for
// other types the selected row is looked up among the enumerated ports. Returns false, with the
// settings unchanged, when there are no settings or the address cannot be read.
bool CDW_KoltEngraveSettingsPane_General::StorePort() {
  CDW_KoltCutterSettings_QelEngraver* settings = Settings();
  if (!settings) return false;
  if (settings->currentPortType == kPortTcp) {
    char address[512];
    if (addressBox_.GetTextBuffer(address, int(sizeof address)) < 0) return false;
    // Starting from the stored TCP record keeps its other fields; only the type and the path are
    // replaced.
    TDW_DevicePort record = settings->ports[kPortTcp];
    record.type = kPortTcp;
    record.path.Set(address);
    settings->SetCurrentPort(&record);
    return true;
  }
  const TDW_DevicePort* chosen = currentPorts_ ? ports_.At(currentType_, portList_.GetSelection()) : nullptr;
  if (chosen) {
    TDW_DevicePort record = *chosen;
    record.type = settings->currentPortType;
    settings->SetCurrentPort(&record);
  } else {
    // Without a matching port for the selected row, the current port is cleared instead of keeping
    // the earlier one.
    settings->SetCurrentPort(nullptr);
  }
  return true;
}

bool CDW_KoltEngraveSettingsPane_General::RunTestConnectionPrompt() {
  CDW_KoltTestConnectionDialog prompt;
  return prompt.DoModal(nullptr, "IDD_TEST_CONNECTION", nullptr, kTestConnectionDialogId) == kDialogResultOk;
}

void CDW_KoltEngraveSettingsPane_General::SendTestJob() {
  // The model is taken from the list only when it offers a choice of at least two; otherwise the
  // cutter keeps its index. Model and port are stored before the driver is called, so the test
  // runs with what the pane shows.
  if (cutter_ && modelList_.GetCount() >= 2) cutter_->SetModelIndex(modelList_.GetSelection());
  StorePort();
  if (driver_) driver_->TestConnection(document_);
}

// ---- commands ----

bool CDW_KoltEngraveSettingsPane_General::OnCommand(std::uint32_t id, EventRef*) {
  // The return value tells the caller whether the code was handled here; false leaves it open to
  // other handlers. Codes are compared with case sensitivity, so they must match those used for
  // binding exactly.
  switch (id) {
    case GeneralPaneCode("bAdd"):
      AddPreset();
      return true;
    case GeneralPaneCode("bOpn"):
      OpenSettingsFile();
      return true;
    case GeneralPaneCode("bRem"):
      RemovePreset();
      return true;
    case GeneralPaneCode("bRfh"):
      RefreshPorts();
      return true;
    case GeneralPaneCode("bSet"):
      OnSettingsButton();
      return true;
    case GeneralPaneCode("bTst"):
      if (RunTestConnectionPrompt()) SendTestJob();
      return true;
    case GeneralPaneCode("cAct"):
      OnBoolChanged(accAreaBox_, &CDW_KoltEngravePreset::USE_ACC_AREA, false);
      return true;
    case GeneralPaneCode("cImm"):
      OnBoolChanged(immediateBox_, &CDW_KoltEngravePreset::IMMEDIATE, false);
      return true;
    case GeneralPaneCode("cInv"):
      OnInvertChanged();
      return true;
    case GeneralPaneCode("cMir"):
      OnMirrorChanged();
      return true;
    case GeneralPaneCode("mCnT"):
      OnConnectionTypeChanged();
      return true;
    case GeneralPaneCode("mDpi"):
      OnResolutionChanged();
      return true;
    case GeneralPaneCode("mMod"):
      OnModelChanged();
      return true;
    case GeneralPaneCode("mPrs"):
      OnPresetChanged();
      return true;
    case GeneralPaneCode("mPrt"):
      OnPortChanged();
      return true;
    case GeneralPaneCode("mTyp"):
      OnMarkModeChanged();
      return true;
    case GeneralPaneCode("ePrt"):
      OnAddressEdited();
      return true;
    default:
      return false;
  }
}

void CDW_KoltEngraveSettingsPane_General::OnAddressEdited() {
  CDW_KoltCutterSettings_QelEngraver* settings = Settings();
  // The type check matters because StorePort would otherwise store the port list's selection,
  // which an edit of the address must not do.
  if (settings && settings->currentPortType == kPortTcp) StorePort();
}

// Stores the address once more, so that text typed without a following edit command still reaches
// the settings. The pane never blocks closing: the result is true whatever the address holds.
bool CDW_KoltEngraveSettingsPane_General::ValidateControls() {
  OnAddressEdited();
  return true;
}
