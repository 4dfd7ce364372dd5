/*
 * Collects a folder name or a folder to link and leaves the resulting path in newPath_. On OK,
 * Accept takes either the link branch or the name branch, and the dialog ends only if that branch
 * succeeds, so the user can correct the input after an alert. A chosen folder waits in linkedPath_
 * and becomes the result only once AcceptLink has checked it. Callers tell the two outcomes apart
 * by linkChosen_, which Accept clears at the start of each attempt.
 */
#include "library/views/CDW_KoltMyLibraryAddFolderDialog.h"

#include <string>

#include "base/CDW_String.h"
#include "framework/Alerts.h"
#include "framework/CDW_FileDialog.h"
#include "library/entries/CDW_KoltFileEntry.h"
#include "library/entries/CDW_KoltSvgFolderDialogs.h"

namespace {

constexpr std::uint32_t kAddFolderName = FourCC("eNam");
constexpr std::uint32_t kAddFolderLinkBox = FourCC("cLnk");
constexpr std::uint32_t kAddFolderChoose = FourCC("bLnk");
constexpr std::uint32_t kAddFolderLinkedPath = FourCC("sLnk");
constexpr std::uint32_t kAddFolderOk = FourCC("ok  ");
constexpr std::uint32_t kAddFolderCancel = FourCC("not!");

}  // namespace

CDW_KoltMyLibraryAddFolderDialog::CDW_KoltMyLibraryAddFolderDialog(CDW_KoltFileEntry* parent, std::int32_t mode)
    : parent_(parent), mode_(mode) {}

CDW_KoltMyLibraryAddFolderDialog::~CDW_KoltMyLibraryAddFolderDialog() = default;

bool CDW_KoltMyLibraryAddFolderDialog::OnInitDialog() {
  BindControl(kAddFolderName, nameField_);
  BindControl(kAddFolderLinkBox, linkBox_);
  BindControl(kAddFolderChoose, chooseButton_);
  BindControl(kAddFolderLinkedPath, linkedPathText_);
  SetTitleById(mode_ == kModeAdd ? kTitleAdd : kTitleRename);
  linkBox_.SetChecked(false, false);
  // Matches the unticked link box; from then on the link box command keeps the button's state in
  // step with the tick.
  chooseButton_.Enable(false);
  linkedPathText_.SetText("", false);
  if (mode_ == kModeRename) {
    // Renaming offers no link; the field starts with the current name.
    linkBox_.Show(false);
    chooseButton_.Show(false);
    linkedPathText_.Show(false);
    if (parent_) nameField_.SetTextString(parent_->GetName(), false);
  } else {
    nameField_.Clear(false);
  }
  return true;
}

// Cancelling the chooser leaves the earlier choice and its displayed path as they were.
void CDW_KoltMyLibraryAddFolderDialog::ChooseLinkedFolder() {
  TDW_FileDialogSettings settings;
  TDW_FileDialogResult result;
  CDW_FileDialog chooser = CDW_FileDialog::InitChooseFolder();
  if (!chooser.Run(settings, result, GetWindow()) || !result.hasPaths) return;
  linkedPath_ = result.first;
  linkedPathText_.SetText(linkedPath_.GetPosixText().c_str(), true);
}

// The path is tested when OK is pressed: it is empty if no folder was chosen, and a chosen folder
// may have disappeared from the disk since.
bool CDW_KoltMyLibraryAddFolderDialog::AcceptLink() {
  if (linkedPath_.GetPosixText().empty() || !linkedPath_.IsFolder()) {
    ErrorAlertById(GetWindow(), kAlertInputTitle, kAlertNoFolder);
    return false;
  }
  newPath_ = linkedPath_;
  linkChosen_ = true;
  return true;
}

// The name is checked before a path is built from it or the disk is touched. newPath_ is assigned
// only after the rename or creation has succeeded, so a refused attempt leaves it unchanged.
bool CDW_KoltMyLibraryAddFolderDialog::AcceptName() {
  CDW_String typed;
  nameField_.GetText(typed);
  const std::string name(typed.GetText() ? typed.GetText() : "");
  if (!IsKoltSingleNameComponent(name)) {
    ErrorAlertById(GetWindow(), kAlertInputTitle, kAlertBadName);
    return false;
  }
  if (!parent_ || parent_->GetPath().GetPosixText().empty()) {
    ErrorAlertById(GetWindow(), kAlertInputTitle, kAlertNoFolder);
    return false;
  }
  if (mode_ == kModeRename) {
    // The rename works on a copy of the path; the parent entry is not updated here, and the caller
    // learns the new location from newPath_.
    CDW_FilePath renamed = parent_->GetPath();
    if (!renamed.Rename(name.c_str())) {
      ErrorAlertById(GetWindow(), kAlertFileTitle, kAlertNotRenamed);
      return false;
    }
    newPath_ = renamed;
    return true;
  }
  CDW_FilePath folder;
  // The name is joined to the parent's path: "Roses" in "/Designs" gives "/Designs/Roses".
  if (!folder.SetToFolderItem(name.c_str(), parent_->GetPath())) {
    ErrorAlertById(GetWindow(), kAlertInputTitle, kAlertBadName);
    return false;
  }
  // An existing item of that name is never taken over as the new folder.
  if (folder.Exists()) {
    ErrorAlertById(GetWindow(), kAlertInputTitle, kAlertNameTaken);
    return false;
  }
  if (!folder.CreateFolder()) {
    ErrorAlertById(GetWindow(), kAlertFileTitle, kAlertNotMade);
    return false;
  }
  newPath_ = folder;
  return true;
}

bool CDW_KoltMyLibraryAddFolderDialog::Accept() {
  linkChosen_ = false;
  // With the link box ticked in add mode the typed name is not looked at.
  if (mode_ == kModeAdd && linkBox_.IsChecked()) return AcceptLink();
  return AcceptName();
}

bool CDW_KoltMyLibraryAddFolderDialog::OnCommand(std::uint32_t id, EventRef*) {
  switch (id) {
    case kAddFolderLinkBox:
      chooseButton_.Enable(linkBox_.IsChecked());
      return true;
    case kAddFolderChoose:
      ChooseLinkedFolder();
      return true;
    case kAddFolderOk:
      if (Accept()) EndDialog(kDialogResultOk);
      return true;
    case kAddFolderCancel:
      // Cancelling clears the result path and the link flag, but linkedPath_ still holds any
      // folder chosen earlier.
      newPath_ = CDW_FilePath();
      linkChosen_ = false;
      EndDialog(kDialogResultCancel);
      return true;
    default:
      return false;
  }
}
