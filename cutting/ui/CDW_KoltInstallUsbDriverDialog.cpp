/*
 * Offers a list of machine models and starts the driver installer for the chosen one. The list and
 * values_ are filled in step, so a selection index finds its model value: item 1 gives value 1,
 * the one value with an installer. The dialog ends on cancel or a successful launch.
 */
#include "cutting/ui/CDW_KoltInstallUsbDriverDialog.h"

#include "base/CDW_FilePath.h"
#include "framework/Alerts.h"

namespace {
constexpr int kInstallTitleId = 10000;
constexpr int kNoModelChosenId = 3137;
constexpr int kInstallerFailedId = 3138;
}  // namespace

bool CDW_KoltInstallUsbDriverDialog::OnInitDialog() {
  BindControl(FourCC("mMod"), model_);
  model_.RemoveAll();
  values_.clear();
  model_.AddItem("<Choose Model>");
  values_.push_back(0);
  model_.AddItem("QEL Varnel");
  values_.push_back(1);
  model_.EndUpdate();
  return true;
}

bool CDW_KoltInstallUsbDriverDialog::OnCommand(std::uint32_t id, EventRef*) {
  if (id == static_cast<std::uint32_t>(kDialogResultCancel)) {
    EndDialog(kDialogResultCancel);
    return true;
  }
  if (id == static_cast<std::uint32_t>(kDialogResultOk)) {
    Install();
    // Handled even when Install only showed an alert and left the dialog open.
    return true;
  }
  return false;
}

void CDW_KoltInstallUsbDriverDialog::Install() {
  const int index = model_.GetSelection();
  // Item 0 is the prompt entry, not a model.
  if (index < 1) {
    ErrorAlertById(GetWindow(), kInstallTitleId, kNoModelChosenId);
    return;
  }
  // An index past values_ gives 0, which matches no installer and ends in the failure alert.
  const std::int32_t value = index < static_cast<int>(values_.size()) ? values_[index] : 0;
  CDW_FilePath folder;
  CDW_FilePath installer;
  bool found = false;
  if (value == 1 && folder.SetToApplicationSiblingItem("Drivers", false))
    found = installer.SetToFolderItem("QELLaserDriver_Install.app", folder);
  if (found && LaunchInstaller(installer)) {
    EndDialog(kDialogResultOk);
    return;
  }
  ErrorAlertById(GetWindow(), kInstallTitleId, kInstallerFailedId);
}

bool CDW_KoltInstallUsbDriverDialog::LaunchInstaller(const CDW_FilePath& installer) {
  return installer.Exists() && installer.LaunchApplication();
}
