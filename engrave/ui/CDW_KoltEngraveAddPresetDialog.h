// The add-preset window "IDD_ENGRAVE_ADD_PRESET" (dialog ID 2214): saves a preset under a typed name
// as a new user preset of the manager, or over the user preset of that name after asking. The name
// becomes the ".GL" file name in the model's preset folder, so it must be one plain file name. On
// 'ok  ' the new or replaced preset is current. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "cutting/ui/CDW_KoltAddPresetDialogBase.h"

class CDW_KoltEngravePreset;
class CDW_KoltEngravePresetManager;

class CDW_KoltEngraveAddPresetDialog : public CDW_KoltAddPresetDialogBase {
 public:
  static constexpr std::int32_t kDialogId = 2214;
  // Messages: empty or unusable name, failed write; the replace question's heading.
  enum : int { kAlertTitle = 10000, kAlertBadName = 3074, kAlertWriteFailed = 3391 };
  // Longest name in bytes: with ".GL" it still fits one file name.
  static constexpr std::size_t kMaxNameBytes = 250;

  // Takes the preset (normally a fresh preset of the manager holding the current settings); it goes
  // to the manager on success and is destroyed with the dialog otherwise.
  CDW_KoltEngraveAddPresetDialog(CDW_KoltEngravePresetManager* manager, CDW_KoltEngravePreset* preset);
  ~CDW_KoltEngraveAddPresetDialog() override;

  bool OnInitDialog() override;
  // Stores the preset; false leaves the window open.
  virtual bool SaveNewPreset();

  // True when the name can be a file name of its own: not empty, no "/", not "." or "..", at most
  // kMaxNameBytes bytes, no NUL within length bytes.
  static bool IsPlainPresetName(const char* name, std::size_t length);

  CDW_KoltEngravePreset* GetNewPreset() const { return preset_; }

 protected:
  bool Apply() override { return SaveNewPreset(); }

 private:
  // The model's folder, made when missing; false when there is none to make.
  bool PrepareFolder(CDW_FilePath& folder);

  CDW_KoltEngravePresetManager* manager_;
  CDW_KoltEngravePreset* preset_;
};
