// The save cut window "IDD_CUT_SAVE" (dialog ID 2973): sends a job to a file instead of the
// machine. The user picks a folder and types a name (the laser driver adds ".engrave") and whether
// the job carries registration marks; on 'ok  ' the driver gets the path and the flag. A job file
// that exists already is replaced only when the user says so. The folder chosen last is offered
// again for the rest of the program's run. Main thread only.
#pragma once

#include <cstdint>

#include "base/CDW_FilePath.h"
#include "base/CDW_String.h"
#include "framework/CDW_ControlButton.h"
#include "framework/CDW_ControlEditBox.h"
#include "framework/CDW_ControlStaticText.h"
#include "framework/CDW_Dialog.h"

class CDW_KoltCutHost;
class CDW_KoltDevice;

class CDW_KoltCutterSaveCutDialog : public CDW_Dialog {
 public:
  static constexpr std::int32_t kDialogId = 2973;
  // Messages: no folder, no name, replace the existing file.
  enum : int { kAlertTitle = 10000, kAlertNoFolder = 3047, kAlertNoName = 3090, kAlertReplaceFile = 3393 };

  // Both borrowed; the main window may be null.
  CDW_KoltCutterSaveCutDialog(CDW_KoltCutHost* mainWindow, CDW_KoltDevice* driver);
  ~CDW_KoltCutterSaveCutDialog() override;

  bool BindControls() override;
  bool InitControls() override { return true; }
  bool OnInitDialog() override;
  bool OnCommand(std::uint32_t id, EventRef* event) override;

  virtual WindowRef GetAlertParent() { return GetWindow(); }
  virtual void EndWithResult(std::int32_t code);
  virtual void LoadValues();
  virtual bool Validate();
  // Chooses the folder with the folder dialog.
  void BrowseLocation();

  // The folder offered by the next dialog of this run (none at start).
  static CDW_FilePath& RememberedFolder();

  const CDW_FilePath& GetFolder() const { return folder_; }
  const CDW_String& GetName() const { return name_; }
  CDW_ControlStaticText& LocationText() { return location_; }
  CDW_ControlEditBox& NameBox() { return nameBox_; }
  CDW_ControlCheckBox& RegMarkBox() { return regMarks_; }

 private:
  // The files the send would write over; asks before any of them is replaced.
  bool ConfirmReplace(const CDW_FilePath& path);

  CDW_ControlButton browse_;
  CDW_ControlStaticText location_;
  CDW_ControlEditBox nameBox_;
  CDW_ControlCheckBox regMarks_;
  CDW_FilePath folder_;
  CDW_String name_;
  CDW_KoltDevice* driver_;
  CDW_KoltCutHost* mainWindow_;
};
