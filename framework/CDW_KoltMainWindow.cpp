/*
 * Handles the main window's start, its quit, About and Preferences commands, and its closing.
 * Other commands go to the base dialog, and closing takes the same path as the quit command.
 */
#include "framework/CDW_KoltMainWindow.h"

#include "framework/ApplicationFiles.h"
#include "framework/CDW_KoltOptionsDialog.h"
#include "framework/CDW_XAppAboutBox.h"
#include "framework/InterfaceBundle.h"
#include "framework/TDW_AppSettings.h"
#include "document/ObjectDrawing.h"

bool CDW_KoltMainWindow::OnInitDialog() {
  LoadCutterPresetsAtStart();
  GetAppSettings().firstRun = false;
  return true;
}

bool CDW_KoltMainWindow::OnCommand(std::uint32_t id, EventRef* event) {
  if (id == kHICommandQuit) return Quit();
  if (id == kHICommandAbout) return ShowAbout();
  if (id == kHICommandPreferences) return ShowPreferences();
  return CDW_Dialog::OnCommand(id, event);
}

bool CDW_KoltMainWindow::OnClose() {
  Quit();
  return true;
}

bool CDW_KoltMainWindow::Quit() {
  // Quitting can be asked for twice, by command and by closing, but saving and ending the loop run
  // once. The outcome of saving goes to settingsSaved_; the return value is true either way.
  if (!quitting_) {
    quitting_ = true;
    SaveCutterPresetsAtQuit();
    settingsSaved_ = SaveSettingsForQuit();
    QuitApplicationEventLoop();
  }
  return true;
}

bool CDW_KoltMainWindow::ShowAbout() {
  TDW_AboutConfig config;
  config.textOffset = 20;
  CDW_XAppAboutBox about(config);
  about.DoModal(GetMainNibRef(), "IDD_ABOUT", GetWindow(), 0);
  return true;
}

bool CDW_KoltMainWindow::ShowPreferences() {
  TDW_AppSettings& settings = GetAppSettings();
  CDW_KoltOptionsDialog dialog(this, settings, 0, -1);
  dialog.DoModal(GetMainNibRef(), "IDD_PREFS4", GetWindow(), kOptionsDialogId);
  // Drawing reads this preference from its own copy.
  SetFillClosedOnly(settings.fillClosedOnly);
  return true;
}
