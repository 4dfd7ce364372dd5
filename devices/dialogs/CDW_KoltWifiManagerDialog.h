// The Wi-Fi server window "IDD_WIFI_SERVER" (dialog ID 2955): starts and stops the mobile-link
// server through which the companion app sends cut jobs, and holds its two settings (start with
// the program, require the password) and the password. What the window shows is what is stored:
// the check boxes are saved when clicked, the password when the server starts, stops or the
// window closes. The server starts only with a password: a peer must pair before a job is cut.
// Main thread only.
#pragma once

#include <cstdint>

#include "framework/CDW_ControlButton.h"
#include "framework/CDW_ControlEditBox.h"
#include "framework/CDW_Dialog.h"

class CDW_LocalNetworkServer;

// What the window needs of the main window, which lies above the device dialogs.
class CDW_KoltWifiManagerOwner {
 public:
  virtual ~CDW_KoltWifiManagerOwner() = default;
  // Makes the mobile-link server and routes its events, starting it only when start is set.
  virtual bool StartLocalNetworkServer(bool start) = 0;
  virtual WindowRef GetMainWindowRef() = 0;
};

class CDW_KoltWifiManagerDialog : public CDW_Dialog {
 public:
  static constexpr std::int32_t kDialogId = 2955;
  // Titles of the start button while the server is stopped and while it runs.
  static constexpr int kTitleStart = 1120;
  static constexpr int kTitleRunning = 1121;
  // Shown when the server is to start without a password.
  static constexpr int kTitleAlert = 10000;
  static constexpr int kTextPasswordNeeded = 1122;

  explicit CDW_KoltWifiManagerDialog(CDW_KoltWifiManagerOwner* owner) : owner_(owner) {}
  ~CDW_KoltWifiManagerDialog() override = default;

  bool BindControls() override;
  bool InitControls() override { return true; }
  bool OnInitDialog() override;
  bool OnCommand(std::uint32_t id, EventRef* event) override;
  bool OnClose() override;

  // The stored settings and the server's state into the controls.
  void UpdateControls();
  // Stores the password, then starts the server; ends the window with 'ok  ' when it runs.
  void OnStartServer();
  // The check boxes and the password into the application settings, which are saved.
  bool StoreSettings();

  CDW_ControlEditBox& PasswordBox() { return password_; }
  CDW_ControlButton& StartButton() { return start_; }
  CDW_ControlCheckBox& AutoStartBox() { return autoStart_; }
  CDW_ControlCheckBox& PasswordRequiredBox() { return passwordRequired_; }

 private:
  static CDW_LocalNetworkServer* MobileLinkServer();

  CDW_ControlEditBox password_;
  CDW_ControlButton start_;
  CDW_ControlButton stop_;
  CDW_ControlCheckBox autoStart_;
  CDW_ControlCheckBox passwordRequired_;
  CDW_KoltWifiManagerOwner* owner_;  // not owned
  bool bound_ = false;
};
