/*
 * Edits the settings of the mobile-link server and starts or stops it. Opening the window fills
 * the controls from the application settings, and the commands write them back through one store
 * routine that works only while the controls are bound. Starting goes through the stored settings:
 * the password is saved first, then checked there, and the server is created if it does not exist
 * yet. Success is judged by whether the server runs afterwards.
 */
#include "devices/dialogs/CDW_KoltWifiManagerDialog.h"

#include "base/CDW_String.h"
#include "framework/Alerts.h"
#include "framework/TDW_AppSettings.h"
#include "network/CDW_LocalNetworkServer.h"

namespace {

// The parameter is an array of five characters, four letters and the terminator, so a code of
// another length does not compile.
constexpr std::uint32_t WifiCode(const char (&text)[5]) { return FourCC(text); }

}  // namespace

CDW_LocalNetworkServer* CDW_KoltWifiManagerDialog::MobileLinkServer() {
  return GetLocalNetworkServers().mobileLink.server.get();
}

bool CDW_KoltWifiManagerDialog::BindControls() {
  BindControl(WifiCode("ePas"), password_);
  BindControl(WifiCode("bDis"), start_);
  BindControl(WifiCode("bStp"), stop_);
  BindControl(WifiCode("cAut"), autoStart_);
  BindControl(WifiCode("cPas"), passwordRequired_);
  bound_ = true;
  return true;
}

bool CDW_KoltWifiManagerDialog::OnInitDialog() {
  BindControls();
  InitControls();
  const TDW_AppSettings& settings = GetAppSettings();
  // The password text is filled in here and not in UpdateControls, so refreshing the controls does
  // not overwrite what the user has typed.
  password_.SetText(settings.linkPassword.GetText(), false);
  UpdateControls();
  return true;
}

void CDW_KoltWifiManagerDialog::UpdateControls() {
  const TDW_AppSettings& settings = GetAppSettings();
  autoStart_.SetChecked(settings.autostartServer, true);
  passwordRequired_.SetChecked(settings.serverPass, true);
  password_.Enable(settings.serverPass);
  CDW_LocalNetworkServer* server = MobileLinkServer();
  start_.SetTitleById(server != nullptr && server->IsRunning() ? kTitleRunning : kTitleStart, true);
}

bool CDW_KoltWifiManagerDialog::StoreSettings() {
  // Before binding and after OnClose the controls do not stand for the settings, and storing them
  // would overwrite good values.
  if (!bound_) return false;
  TDW_AppSettings& settings = GetAppSettings();
  settings.autostartServer = autoStart_.IsChecked();
  settings.serverPass = passwordRequired_.IsChecked();
  // The three values are stored together, so a click on a check box also saves the password as
  // typed so far.
  CDW_String text;
  password_.GetText(text);
  settings.linkPassword = text;
  return settings.Save();
}

bool CDW_KoltWifiManagerDialog::OnCommand(std::uint32_t id, EventRef* event) {
  if (id == WifiCode("cPas")) {
    password_.Enable(passwordRequired_.IsChecked());
    StoreSettings();
    return true;
  }
  if (id == WifiCode("cAut")) {
    StoreSettings();
    return true;
  }
  if (id == WifiCode("bStp")) {
    if (CDW_LocalNetworkServer* server = MobileLinkServer()) server->Stop();
    start_.SetTitleById(kTitleStart, true);
    StoreSettings();
    return true;
  }
  if (id == WifiCode("bDis")) {
    OnStartServer();
    return true;
  }
  return CDW_Dialog::OnCommand(id, event);
}

void CDW_KoltWifiManagerDialog::OnStartServer() {
  // Has to come first, since the test below reads the password from the settings and not from the
  // edit box.
  StoreSettings();
  // Whatever the check box says, a job is cut only for a peer that paired with the password.
  if (GetAppSettings().linkPassword.IsEmpty()) {
    MessageBoxByIdMain(GetWindow(), kTitleAlert, kTextPasswordNeeded);
    start_.SetTitleById(kTitleStart, true);
    return;
  }
  if (MobileLinkServer() == nullptr && owner_ != nullptr) owner_->StartLocalNetworkServer(false);
  // Asked again because the owner may just have created the server; it is created unstarted, so
  // the Start call below does the starting.
  CDW_LocalNetworkServer* server = MobileLinkServer();
  if (server == nullptr) return;
  server->Start(owner_ != nullptr ? owner_->GetMainWindowRef() : nullptr, 2);
  if (server->IsRunning()) {
    EndDialog(kDialogResultOk);
    return;
  }
  start_.SetTitleById(kTitleStart, true);
}

bool CDW_KoltWifiManagerDialog::OnClose() {
  // Must precede the clearing of bound_, after which StoreSettings refuses to write.
  StoreSettings();
  bound_ = false;
  return CDW_Dialog::OnClose();
}
