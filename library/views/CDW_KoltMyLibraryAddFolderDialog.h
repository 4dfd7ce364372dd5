// The add-folder sheet "IDD_MY_LIBRARY_ADD_FOLDER" (dialog id 2950) of the design tree: the user
// types the new folder's name, or ticks the link box and chooses a folder on disk to link. On
// 'ok  ' in the add form the folder is made inside the parent folder and its path is left for the
// caller; with the link chosen, the chosen folder's path is left instead and nothing is made. The
// rename form (mode 1) renames the parent folder itself. A typed name is one path component:
// "/", "." , ".." and NUL are refused with the dialog's alert. Main thread only.
#pragma once

#include <cstdint>

#include "base/CDW_FilePath.h"
#include "framework/CDW_ControlButton.h"
#include "framework/CDW_ControlEditBox.h"
#include "framework/CDW_ControlStaticText.h"
#include "framework/CDW_Dialog.h"

class CDW_KoltFileEntry;

class CDW_KoltMyLibraryAddFolderDialog : public CDW_Dialog {
 public:
  static constexpr std::int32_t kDialogId = 2950;
  static constexpr const char* kWindowName = "IDD_MY_LIBRARY_ADD_FOLDER";
  enum : std::int32_t { kModeAdd = 0, kModeRename = 1 };
  // Titles, and the alerts: no folder chosen, a name that is not one path component, a name in
  // use, a folder that could not be renamed or made.
  enum : int {
    kTitleRename = 1207,
    kTitleAdd = 1208,
    kAlertFileTitle = 10000,
    kAlertInputTitle = 10001,
    kAlertNoFolder = 3047,
    kAlertBadName = 3035,
    kAlertNameTaken = 3036,
    kAlertNotRenamed = 3037,
    kAlertNotMade = 3038,
  };

  // parent borrowed: the folder that gets the new folder (the folder renamed in kModeRename).
  CDW_KoltMyLibraryAddFolderDialog(CDW_KoltFileEntry* parent, std::int32_t mode);
  ~CDW_KoltMyLibraryAddFolderDialog() override;

  bool OnInitDialog() override;
  bool OnCommand(std::uint32_t id, EventRef* event) override;

  // Results after 'ok  '.
  const CDW_FilePath& GetNewPath() const { return newPath_; }
  const CDW_FilePath& GetLinkedPath() const { return linkedPath_; }
  bool IsLinkChosen() const { return linkChosen_; }

  CDW_ControlEditBox& NameField() { return nameField_; }
  CDW_ControlCheckBox& LinkBox() { return linkBox_; }
  CDW_ControlButton& ChooseButton() { return chooseButton_; }
  CDW_ControlStaticText& LinkedPathText() { return linkedPathText_; }

 private:
  void ChooseLinkedFolder();
  // Checks the fields and makes (or renames) the folder; false after an alert.
  bool Accept();
  bool AcceptLink();
  bool AcceptName();

  CDW_KoltFileEntry* parent_;
  std::int32_t mode_;
  CDW_FilePath newPath_;
  CDW_FilePath linkedPath_;
  bool linkChosen_ = false;
  CDW_ControlEditBox nameField_;
  CDW_ControlCheckBox linkBox_;
  CDW_ControlButton chooseButton_;
  CDW_ControlStaticText linkedPathText_;
};
