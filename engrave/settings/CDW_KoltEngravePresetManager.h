// The engrave presets of one engraver model in one combined list: the factory presets the model
// adds in code, the working preset the engrave settings dialog edits, and the user's presets read
// from ".GL" files of the model's folder; and which of them is current. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "base/CDW_FilePath.h"
#include "engrave/settings/CDW_KoltEngravePreset.h"

class CDW_KoltCutterSettings_Engrave;

class CDW_KoltEngravePresetManager {
 public:
  // The folder of the user presets inside the user data folder; one folder per model in it.
  static constexpr const char* kPresetFolderName = "Presets_QEL_Engrave";

  // The settings embed the manager and are borrowed; they may be null. The name is not used.
  CDW_KoltEngravePresetManager(const char* name, CDW_KoltCutterSettings_Engrave* settings);
  CDW_KoltEngravePresetManager(const CDW_KoltEngravePresetManager&) = delete;
  CDW_KoltEngravePresetManager& operator=(const CDW_KoltEngravePresetManager&) = delete;
  virtual ~CDW_KoltEngravePresetManager();

  // Destroys every factory and user preset; the working preset (values kept) becomes current.
  void Clear();

  // Loads the ".GL" files of the folder and of its sub-folders (not of links to folders) as user
  // presets, each folder's items in name order. The folder becomes the one new presets are written
  // into. False, with nothing changed, when the folder does not exist.
  bool LoadFolder(const CDW_FilePath& folder, bool clearFirst);

  // Takes the preset (isFactory off) into the user list, kept in descending name order ignoring
  // case, after presets of an equal name. False for null.
  bool InsertUserPreset(CDW_KoltEngravePreset* preset);
  // Takes the preset (isFactory on) to the end of the factory list; with makeDefault it becomes
  // current and the working preset takes its values. False for null.
  bool AddFactoryPreset(CDW_KoltEngravePreset* preset, bool makeDefault);
  // Destroys user preset index (0-based in the user list) and deletes its file when that file
  // lies in the model's folder; a current preset hands over to the working preset. False for an
  // index outside the list.
  bool RemoveUserPreset(int index);

  int GetFactoryPresetCount() const { return static_cast<int>(factory_.size()); }
  int GetUserPresetCount() const { return static_cast<int>(user_.size()); }

  // The current preset and its combined index: factory presets 0..F-1, the working preset F, user
  // presets F+1..F+U. Null and F+U when the current preset is in no list.
  CDW_KoltEngravePreset* GetCurrentPresetIndex(int* outIndex = nullptr) const;
  // A preset of the lists becomes current; any other pointer (null too) selects the working preset.
  void SelectPreset(CDW_KoltEngravePreset* preset);
  // Selects by combined index; an index outside the list selects the working preset.
  void SelectPresetByIndex(int index);
  // The preset at a combined index, null outside the list.
  CDW_KoltEngravePreset* GetPresetByIndex(int index) const;
  // The first user preset named so ignoring case, with its combined index; null when none.
  CDW_KoltEngravePreset* FindUserPresetByName(const char* name, int* outIndex = nullptr) const;

  CDW_KoltEngravePreset* GetWorkingPreset() { return &working_; }
  CDW_KoltCutterSettings_Engrave* GetSettings() const { return settings_; }
  const CDW_FilePath& GetFolder() const { return folder_; }

  // userDataFolder/Presets_QEL_Engrave/modelName: the folder a model's user presets live in.
  static CDW_FilePath ModelPresetFolder(const CDW_FilePath& userDataFolder, const char* modelName);

 private:
  void LoadFolderItems(const CDW_FilePath& folder);
  bool IsInPresetFolder(const CDW_FilePath& file) const;

  CDW_KoltEngravePreset* current_;
  CDW_KoltEngravePreset working_;
  std::vector<std::unique_ptr<CDW_KoltEngravePreset>> factory_;
  std::vector<std::unique_ptr<CDW_KoltEngravePreset>> user_;
  CDW_KoltCutterSettings_Engrave* settings_;
  CDW_FilePath folder_;
};
