// The modal window "IDD_INSTALL_USB_DRIVER" (dialog ID 2922): the user picks the machine model and
// the dialog starts the USB driver installer that ships for it in the "Drivers" folder beside the
// program. The installer's path is made only from the program's own folder and fixed names, and it
// is handed to the desktop as one argument, never through a shell. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/CDW_ControlDropList.h"
#include "framework/CDW_Dialog.h"

class CDW_FilePath;

class CDW_KoltInstallUsbDriverDialog : public CDW_Dialog {
 public:
  static constexpr std::int32_t kDialogId = 2922;

  bool OnInitDialog() override;
  bool OnCommand(std::uint32_t id, EventRef* event) override;

  // Starts the installer of the chosen model and ends the dialog with 'ok  '; with no model chosen,
  // or when the installer cannot be started, an error alert and the dialog stays open.
  void Install();

  CDW_ControlDropList& Model() { return model_; }

 protected:
  // Starts the installer; false when it is missing or could not be started.
  virtual bool LaunchInstaller(const CDW_FilePath& installer);

 private:
  CDW_ControlDropList model_;
  std::vector<std::int32_t> values_;  // one per pop-up item
};
