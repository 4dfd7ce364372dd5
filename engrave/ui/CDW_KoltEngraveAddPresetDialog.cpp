/*
 * Stores a preset under the typed name, either over the user preset that already has this name or
 * as a new one. SaveNewPreset checks the name, asks before replacing, writes the file and only
 * then changes the manager's presets, so a failed write leaves them as they were. The dialog owns
 * preset_ until the save succeeds; it is then set to null, and the destructor has nothing left to
 * delete.
 */
#include "engrave/ui/CDW_KoltEngraveAddPresetDialog.h"

#include <cstring>

#include "base/CDW_FilePath.h"
#include "base/CDW_String.h"
#include "engrave/models/CDW_KoltCutterSettings_Engrave.h"
#include "engrave/settings/CDW_KoltEngravePreset.h"
#include "engrave/settings/CDW_KoltEngravePresetManager.h"
#include "framework/Alerts.h"
#include "framework/TDW_AppData.h"

CDW_KoltEngraveAddPresetDialog::CDW_KoltEngraveAddPresetDialog(CDW_KoltEngravePresetManager* manager,
                                                               CDW_KoltEngravePreset* preset)
    : manager_(manager), preset_(preset) {}

CDW_KoltEngraveAddPresetDialog::~CDW_KoltEngraveAddPresetDialog() { delete preset_; }

bool CDW_KoltEngraveAddPresetDialog::OnInitDialog() {
  BindControl(FourCC("eNam"), nameBox);
  nameBox.Clear(true);
  return true;
}

bool CDW_KoltEngraveAddPresetDialog::IsPlainPresetName(const char* name, std::size_t length) {
  if (!name || length == 0 || length > kMaxNameBytes) return false;
  // A NUL inside the length would cut the name short wherever it is used as a C string, and a
  // slash would turn it into a path.
  if (std::memchr(name, '\0', length) || std::memchr(name, '/', length)) return false;
  const std::string text(name, length);
  return text != "." && text != "..";
}

bool CDW_KoltEngraveAddPresetDialog::PrepareFolder(CDW_FilePath& folder) {
  folder = manager_->GetFolder();
  if (folder.GetPosixText().empty()) {
    // Presets were never loaded from disk: the model's folder under the user data folder.
    TDW_AppData* data = GetAppData(0);
    CDW_KoltCutterSettings_Engrave* settings = manager_->GetSettings();
    if (!data || !settings || data->paths[kAppFolderEngravePresets].GetPosixText().empty()) return false;
    CDW_FilePath root = data->paths[kAppFolderEngravePresets];
    if (!root.Exists() && !root.CreateFolder()) return false;
    folder = JoinPresetPath(root, settings->modelName);
  }
  if (folder.IsFolder()) return true;
  CDW_FilePath parent;
  // The parent has to exist before the folder can be created in it.
  if (folder.GetParentFolder(parent) && !parent.Exists() && !parent.CreateFolder()) return false;
  return folder.CreateFolder();
}

bool CDW_KoltEngraveAddPresetDialog::SaveNewPreset() {
  if (!manager_ || !preset_) return false;
  char buffer[512];
  const int length = nameBox.GetTextBuffer(buffer, int(sizeof buffer));
  if (length <= 0 || !IsPlainPresetName(buffer, std::size_t(length))) {
    ErrorAlertById(GetWindow(), kAlertTitle, kAlertBadName);
    return false;
  }
  const CDW_String typed(buffer);
  // Set before the replace question; after a refusal the dialog keeps the preset, and the next try
  // overwrites the name.
  preset_->name = typed;

  if (CDW_KoltEngravePreset* existing = manager_->FindUserPresetByName(typed.GetText())) {
    if (StandardAlertFormat(
            GetWindow(), 520, "Replace Preset",
            "A preset with the name \"%s\" already exists. Do you want to overwrite the old preset?",
            typed.GetText()) != kAlertResultOk)
      return false;
    // The file first: a preset that cannot be written keeps its old values and file.
    CDW_FilePath target = existing->filePath;
    // A user preset without a file gets one derived from its stored name: "Cork" becomes "Cork.GL"
    // in the folder from PrepareFolder. A failure empties target, which the next check reports as
    // a failed write.
    if (target.GetPosixText().empty()) {
      CDW_FilePath folder;
      std::string fileName = existing->name.GetText();
      fileName += ".GL";
      if (!PrepareFolder(folder) || !target.SetToFolderItem(fileName.c_str(), folder))
        target = CDW_FilePath();
    }
    if (target.GetPosixText().empty() || !WriteLaserSettings(*preset_, target)) {
      ErrorAlertById(GetWindow(), kAlertTitle, kAlertWriteFailed);
      return false;
    }
    existing->Assign(*preset_);
    // Set after Assign, so the path just written stands whatever Assign copied.
    existing->filePath = target;
    existing->isFactory = false;  // still the user's preset, still deletable
    delete preset_;
    preset_ = nullptr;
    manager_->SelectPreset(existing);
    return true;
  }

  CDW_FilePath folder, file;
  std::string fileName = typed.GetText();
  fileName += ".GL";
  if (!PrepareFolder(folder) || !file.SetToFolderItem(fileName.c_str(), folder) ||
      !WriteLaserSettings(*preset_, file)) {
    ErrorAlertById(GetWindow(), kAlertTitle, kAlertWriteFailed);
    return false;
  }
  preset_->filePath = file;
  // Ownership passes to the manager: preset_ is cleared first, so the destructor cannot delete a
  // preset the manager holds.
  CDW_KoltEngravePreset* added = preset_;
  preset_ = nullptr;
  manager_->InsertUserPreset(added);
  manager_->SelectPreset(added);
  return true;
}
